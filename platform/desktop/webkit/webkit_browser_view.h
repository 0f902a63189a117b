// One web page inside an engine window: a borderless form (a popup GTK window
// made an X child of the engine window, as engine windows become controls)
// holding a WebKitWebView on a GtkLayout, so that the page may reach beyond the
// form. What WebKit reports goes to the listener (view_signals.cpp); the
// document commands with their dialogs are in view_document_commands.cpp.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/browser_views.h"

namespace ixo::platform {

class WebKitBrowserViews;

class WebKitBrowserView : public BrowserView {
 public:
  WebKitBrowserView(WebKitBrowserViews& views, WindowId parent, BrowserViewListener& listener);
  ~WebKitBrowserView() override;

  WindowId Handle() override;
  bool Covers(Point screen_position) override;
  Rect FormBounds() override { return form_bounds_; }
  void SetFormBounds(Rect bounds) override;
  void PlacePage(Rect within_form) override;
  void SetVisible(bool visible) override;
  void SetBackground(uint32_t colour) override;
  void Repaint() override;
  void Navigate(const std::string& url, const std::string& frame, bool no_history, bool no_cache) override;
  bool Busy() override { return load_state_.busy; }
  std::string LocationUrl() override;
  void GoBack() override;
  void GoForward() override;
  void GoHome() override;
  void GoSearch() override;
  void Stop() override;
  void Refresh() override;
  void SetSilent(bool silent) override { silent_ = silent; }
  void SetOffline(bool offline) override;
  void Print() override;
  void PageSetup() override;
  void SaveAs() override;
  void ShowProperties() override;
  bool HasDocument() override;
  void RunScript(const std::string& code, ScriptWorld world, std::function<void(PageAnswer)> answered) override;
  void SetZoom(int32_t level) override;

  WebKitWebView* web_view() const { return web_view_; }
  WebKitBrowserViews& views() const { return views_; }

  // Calls the listener the way the message loop does; false when the view
  // was destroyed meanwhile (the caller then touches nothing of it).
  bool Notify(const std::function<void(BrowserViewListener&)>& call);
  void NotifyDownloadBegin();
  void NotifyDownloadComplete();

  // Runs UTF-8 code in the page's main frame in a world (null: the page's
  // own); answered gets the value (null after an error), never after the view
  // is destroyed.
  void Evaluate(const std::string& code, const char* world, std::function<void(JSCValue*)> answered);

  // What the page watch script last reported: the tag of the element under
  // the pointer and of the focused element ("" for none).
  const std::string& pointer_tag() const { return pointer_tag_; }
  const std::string& focus_tag() const { return focus_tag_; }
  void OnPageWatchReport(const std::string& report);

  // The state the signal handlers keep (view_signals.cpp).
  struct LoadState {
    bool busy = false;
    bool failed = false;          // the load being finished failed: no document complete
    bool new_window_allowed = false;  // the listener already allowed the window that "create" asks for
    bool no_history = false;      // the page being loaded stays out of back and forward
    std::string requested_uri;    // what Navigate asked for, UTF-8
    std::string shown_uri;        // the page last committed, UTF-8: WebKit's own address moves on at a request
    std::string status_text;      // the last status text told, script text
  };
  LoadState& load() { return load_state_; }
  bool silent() const { return silent_; }
  // Back and forward items of pages loaded with no_history: going back or forward skips them.
  void KeepOutOfHistory(WebKitBackForwardListItem* item);

 private:
  friend void ConnectViewSignals(WebKitBrowserView& view);
  // The nearest back (-1) or forward (+1) item that is not out of history.
  WebKitBackForwardListItem* HistoryItem(int direction);

  WebKitBrowserViews& views_;
  BrowserViewListener& listener_;
  WindowId parent_;
  GtkWidget* form_ = nullptr;
  GtkWidget* layout_ = nullptr;
  WebKitWebView* web_view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  GtkCssProvider* background_css_ = nullptr;
  GCancellable* cancellable_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Rect form_bounds_;
  bool visible_ = false;
  bool silent_ = false;
  LoadState load_state_;
  std::string home_uri_;  // the first page, UTF-8
  std::string pointer_tag_;
  std::string focus_tag_;
  std::set<WebKitBackForwardListItem*> out_of_history_;  // each holds a reference

  // Printing keeps its page setup and settings for the next print.
  GtkPageSetup* page_setup_ = nullptr;
  GtkPrintSettings* print_settings_ = nullptr;
  WebKitPrintOperation* print_operation_ = nullptr;  // the last one, alive until printed
};

// Connects WebKit's signals of the view to its listener (view_signals.cpp).
void ConnectViewSignals(WebKitBrowserView& view);

}  // namespace ixo::platform
