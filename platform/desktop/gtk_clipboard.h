// The desktop's clipboard through GTK (the CLIPBOARD selection): text crosses as
// UTF-8 and is script text (Windows-1252) on the engine's side; pictures cross
// as whatever image formats GTK offers and reads (PNG, BMP, ...). What the
// engine put there is handed to a clipboard manager when the engine ends, where
// the desktop runs one, so that it outlives the engine.
#pragma once

#include "platform/clipboard.h"

namespace ixo::platform {

class DesktopClipboard : public Clipboard {
 public:
  ~DesktopClipboard() override;
  void Clear() override;
  bool HoldsText() override;
  bool HoldsPicture() override;
  std::optional<std::string> Text() override;
  void SetText(std::string_view text) override;
  std::optional<ClipboardPicture> Picture() override;
  void SetPicture(const ClipboardPicture& picture) override;

 private:
  bool owned_ = false;  // this engine put something there
};

}  // namespace ixo::platform
