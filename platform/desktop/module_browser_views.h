// The desktop host's browser views: the browser module (browser_module.h) is
// opened at the first Create and does the work from then on. Until then the
// right-click mode is kept here, and the questions that need no web engine are
// answered by the toolkit. The module stays loaded to the end of the program
// (a web engine cannot be unloaded safely).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/browser_views.h"
#include "platform/desktop/browser_module.h"

namespace ixo::platform {

class ModuleBrowserViews : public BrowserViews {
 public:
  // Opens kBrowserModuleName in module_folder when first needed.
  ModuleBrowserViews(std::filesystem::path module_folder, BrowserModuleHost host);
  ~ModuleBrowserViews() override;

  std::unique_ptr<BrowserView> Create(WindowId parent, BrowserViewListener& listener, std::string& why) override;
  int32_t ScrollBarWidth() override;
  void SetRightClickMode(RightClickMode mode) override;
  bool OpenSettings(std::string_view which) override;

  // Whether the module has been opened.
  bool Loaded() const { return views_ != nullptr; }

 private:
  // Opens the module; false, saying why, when it or the web engine is missing.
  bool Load(std::string& why);

  std::filesystem::path module_folder_;
  BrowserModuleHost host_;
  std::unique_ptr<BrowserViews> views_;
  std::string load_error_;  // why the first attempt failed: later ones fail alike
  RightClickMode right_click_mode_ = -1;
};

// The folder of the file (program or module) that holds this code.
std::filesystem::path FolderOfThisModule();

}  // namespace ixo::platform
