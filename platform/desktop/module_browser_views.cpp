// Opening the browser module on first use (module_browser_views.h).
#include "platform/desktop/module_browser_views.h"

#include <dlfcn.h>

#include <utility>

#include "platform/desktop/desktop_settings_programs.h"

namespace ixo::platform {

ModuleBrowserViews::ModuleBrowserViews(std::filesystem::path module_folder, BrowserModuleHost host)
    : module_folder_(std::move(module_folder)), host_(std::move(host)) {}

ModuleBrowserViews::~ModuleBrowserViews() = default;

// Once views_ exists every call succeeds at once; otherwise the module is opened, its entry symbol
// is looked up and called with host_, and any failure is stored in load_error_ before returning
// false.
bool ModuleBrowserViews::Load(std::string& why) {
  if (views_) return true;
  // A first failure is final: later calls give the same reason in why without trying dlopen again.
  if (!load_error_.empty()) {
    why = load_error_;
    return false;
  }
  const std::filesystem::path file = module_folder_ / kBrowserModuleName;
  // Never closed: the web engine's threads and processes outlive any view.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* error = dlerror();
    // dlerror may return null; the file path then stands in as the reason.
    load_error_ = std::string("the web browser cannot be loaded: ") + (error ? error : file.string());
    why = load_error_;
    return false;
  }
  auto open = reinterpret_cast<OpenBrowserViewsFunction>(dlsym(module, kOpenBrowserViewsSymbol));
  if (!open) {
    const char* error = dlerror();
    load_error_ = std::string("the web browser module is not usable: ") + (error ? error : kOpenBrowserViewsSymbol);
    why = load_error_;
    return false;
  }
  std::string open_error;
  // The object returned by the module's open function is owned by views_ from here on.
  views_.reset(open(host_, open_error));
  if (!views_) {
    load_error_ = "the web browser cannot start: " + open_error;
    why = load_error_;
    return false;
  }
  // A mode set before the module was opened is handed on now, so the views follow it.
  views_->SetRightClickMode(right_click_mode_);
  return true;
}

std::unique_ptr<BrowserView> ModuleBrowserViews::Create(WindowId parent, BrowserViewListener& listener,
                                                        std::string& why) {
  // Each Create first opens the module if needed; when that fails, nullptr is returned with why
  // filled.
  if (!Load(why)) return nullptr;
  return views_->Create(parent, listener, why);
}

int32_t ModuleBrowserViews::ScrollBarWidth() { return GtkScrollBarWidth(); }

void ModuleBrowserViews::SetRightClickMode(RightClickMode mode) {
  // Kept here as well, so that a later Load can apply it to views opened afterwards.
  right_click_mode_ = mode;
  if (views_) views_->SetRightClickMode(mode);
}

bool ModuleBrowserViews::OpenSettings(std::string_view which) { return OpenDesktopSettings(which); }

std::filesystem::path FolderOfThisModule() {
  Dl_info info{};
  // dladdr on this function's own address finds the file that holds this code; empty path when it
  // cannot.
  if (!dladdr(reinterpret_cast<const void*>(&FolderOfThisModule), &info) || !info.dli_fname) return {};
  std::error_code error;
  std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
  // When canonical fails, the name reported by dladdr is used as it stands.
  if (error) file = info.dli_fname;
  return file.parent_path();
}

}  // namespace ixo::platform
