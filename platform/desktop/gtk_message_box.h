// The engine's message box on the desktop: a modal dialog above every window,
// titled with the application's title.
#pragma once

#include "platform/application.h"
#include "platform/message_box.h"

namespace ixo::platform {

class GtkMessageBox : public MessageBox {
 public:
  explicit GtkMessageBox(const Application& application) : application_(application) {}
  int Show(std::string_view text, unsigned style) override;
  int ShowWithCaption(std::string_view text, std::string_view caption, unsigned style) override;

 private:
  const Application& application_;
};

}  // namespace ixo::platform
