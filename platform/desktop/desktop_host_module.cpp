// The entry point of the desktop host module (desktop_host_module.h).
#include "platform/desktop/desktop_host_module.h"

#include <memory>
#include <utility>

#include "platform/desktop/gtk_clipboard.h"
#include "platform/desktop/gtk_desktop.h"
#include "platform/desktop/gtk_file_dialogs.h"
#include "platform/desktop/gtk_message_box.h"
#include "platform/desktop/module_browser_views.h"
#include "platform/desktop/x11_foreign_windows.h"

namespace ixo::platform {

namespace {

// Fills the host's public service pointers from one GtkDesktop, which serves most of them itself,
// and from members for the rest.
class GtkDesktopHost : public DesktopHost {
 public:
  explicit GtkDesktopHost(std::unique_ptr<GtkDesktop> desktop)
      : desktop_(std::move(desktop)), message_box_(*desktop_) {
    GtkDesktop* desktop_services = desktop_.get();
    message_box = &message_box_;
    application = desktop_services;
    window_system = desktop_services;
    timers = desktop_services;
    input = desktop_services;
    frames = desktop_services;
    stacking = desktop_services;
    shapes = desktop_services;
    monitors = desktop_services;
    status_icons = desktop_services;
    app_bars = desktop_services;
    clipboard = &clipboard_;
    file_dialogs = &file_dialogs_;
    foreign_windows = &foreign_windows_;
    descriptors = desktop_services;
    browsers = &browsers_;
  }

 private:
  // Declared first, so the members initialised from *desktop_ after it (message box, foreign
  // windows, browser dispatch) see a constructed desktop, and it is destroyed last.
  std::unique_ptr<GtkDesktop> desktop_;
  GtkMessageBox message_box_;
  DesktopClipboard clipboard_;
  GtkFileDialogs file_dialogs_;
  X11ForeignWindows foreign_windows_{*desktop_};
  // The browser module lies beside this one.
  ModuleBrowserViews browsers_{FolderOfThisModule(),
                               {.dispatch = [desktop = desktop_.get()](const std::function<void()>& call) {
                                 // Every notification from the browser module goes through the
                                 // desktop's Dispatch, so it runs like a message-loop call.
                                 desktop->Dispatch(call);
                               }}};
};

}  // namespace

}  // namespace ixo::platform

// Exported with C linkage and default visibility so that a loader can find it under
// kOpenDesktopHostSymbol.
extern "C" __attribute__((visibility("default"))) ixo::platform::DesktopHost* ixo_open_desktop_host(std::string& why) {
  ixo::Expected<std::unique_ptr<ixo::platform::GtkDesktop>> opened = ixo::platform::GtkDesktop::Open();
  // When the display cannot be opened, why gets the reason and the caller gets null.
  if (!opened) {
    why = opened.error();
    return nullptr;
  }
  // The opened desktop moves into the host, which the caller then owns.
  return new ixo::platform::GtkDesktopHost(*std::move(opened));
}
