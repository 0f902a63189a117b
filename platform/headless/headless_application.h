/*
 * An Application for running without a window system: the message loop and waiting return at once,
 * and the title, a termination request and only the default icon's width and height are stored for
 * callers to read back.
 */
#pragma once

#include <string>

#include "platform/application.h"

namespace ixo::platform {

class HeadlessApplication : public Application {
 public:
  void SetListener(ApplicationListener*) override {}
  void RunMessageLoop() override {}
  void WaitForMessages() override {}
  void RequestTerminate() override { terminate_requested_ = true; }
  bool TerminateRequested() const override { return terminate_requested_; }
  void SetTitle(std::string_view title) override { title_ = title; }
  std::string Title() const override { return title_; }
  void SetDefaultIcon(PixelView icon) override { default_icon_size_ = {icon.width, icon.height}; }
  Size default_icon_size() const { return default_icon_size_; }

 private:
  bool terminate_requested_ = false;
  std::string title_{kDefaultApplicationTitle};
  Size default_icon_size_;
};

}  // namespace ixo::platform
