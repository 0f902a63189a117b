// The desktop's browser views on WebKitGTK: one web context (network, cache,
// downloads, the "ixo" scheme) and one set of settings shared by every view,
// the program-wide input filter, and the list of views it looks through.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/browser_views.h"
#include "platform/desktop/browser_module.h"

namespace ixo::platform {

class InputFilter;
class WebKitBrowserView;

class WebKitBrowserViews : public BrowserViews {
 public:
  explicit WebKitBrowserViews(BrowserModuleHost host);
  ~WebKitBrowserViews() override;

  std::unique_ptr<BrowserView> Create(WindowId parent, BrowserViewListener& listener, std::string& why) override;
  int32_t ScrollBarWidth() override;
  void SetRightClickMode(RightClickMode mode) override { right_click_mode_ = mode; }
  bool OpenSettings(std::string_view which) override;

  // For the views and the input filter.
  WebKitWebContext* context() const { return context_; }
  WebKitSettings* settings() const { return settings_; }
  RightClickMode right_click_mode() const { return right_click_mode_; }
  void Dispatch(const std::function<void()>& call) { host_.dispatch(call); }
  // Offline: every network load fails (the views share one network session).
  void SetOffline(bool offline);
  // The views from the first created to the last.
  const std::vector<WebKitBrowserView*>& views() const { return views_; }
  WebKitBrowserView* ViewOf(WebKitWebView* web_view) const;
  void Forget(WebKitBrowserView* view);

 private:
  BrowserModuleHost host_;
  WebKitWebContext* context_ = nullptr;
  WebKitSettings* settings_ = nullptr;
  std::vector<WebKitBrowserView*> views_;
  std::unique_ptr<InputFilter> input_filter_;
  RightClickMode right_click_mode_ = -1;
  // A loopback port bound but never listening: offline, every load goes to it
  // as its proxy and is refused at once.
  int refusing_socket_ = -1;
  std::string refusing_proxy_;
};

}  // namespace ixo::platform
