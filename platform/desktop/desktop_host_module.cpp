// The entry point of the desktop host module (desktop_host_module.h).
#include "platform/desktop/desktop_host_module.h"

#include "platform/desktop/gtk_message_box.h"

extern "C" __attribute__((visibility("default"))) ixo::platform::DesktopHost* ixo_open_desktop_host(std::string& why) {
  using namespace ixo::platform;
  ixo::Expected<std::unique_ptr<GtkDesktop>> opened = GtkDesktop::Open();
  if (!opened) {
    why = opened.error();
    return nullptr;
  }
  return new DesktopHost{*std::move(opened), std::make_unique<GtkMessageBox>()};
}
