// The view's form, its page and the commands that need no dialog (webkit_browser_view.h).
#include "platform/desktop/webkit/webkit_browser_view.h"

#include <gdk/gdkx.h>
#include <libsoup/soup.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/charset.h"
#include "platform/desktop/device_pixels.h"
#include "platform/desktop/webkit/page_scripts.h"
#include "platform/desktop/webkit/webkit_browser_views.h"

namespace ixo::platform {

namespace {

// A script's run: what to call with its value, and whether the view is gone.
struct PendingScript {
  // The script's own reference to the view's cancellable, which outlives the view and is checked
  // when the answer comes.
  GCancellable* cancellable = nullptr;
  // Called with the script's value, or null when it failed; it is not called once the view is
  // gone.
  std::function<void(JSCValue*)> answered;
};

// Ownership of the pending run passes to the unique_ptr, so it is freed on every path. Errors are
// dropped and leave the value null.
void OnScriptEvaluated(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingScript> pending(static_cast<PendingScript*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (error) g_error_free(error);
  if (!g_cancellable_is_cancelled(pending->cancellable)) pending->answered(value);
  // The value is released after the call, so a callback that keeps it must take its own reference.
  if (value) g_object_unref(value);
  g_object_unref(pending->cancellable);
}

// A zoom level step is 15 % of the normal size, down to a quarter of it.
double ZoomFactor(int32_t level) { return std::max(1.0 + 0.15 * (static_cast<double>(level) - 2), 0.25); }

// The colour's low byte is red, then green, then blue. For example, 0x336699 gives red 0x99/255 =
// 0.6, green 0.4 and blue 0.2.
GdkRGBA ColourOf(uint32_t colour) {
  return {.red = (colour & 0xFF) / 255.0,
          .green = ((colour >> 8) & 0xFF) / 255.0,
          .blue = ((colour >> 16) & 0xFF) / 255.0,
          .alpha = 1.0};
}

}  // namespace

// The content manager and its page watch script come first because they are given to the web view
// at construction. The form is a popup when there is a parent and a top-level window otherwise.
// The layout holds the page at an offset set by PlacePage.
WebKitBrowserView::WebKitBrowserView(WebKitBrowserViews& views, WindowId parent, BrowserViewListener& listener)
    : views_(views), listener_(listener), parent_(parent), cancellable_(g_cancellable_new()) {
  content_ = webkit_user_content_manager_new();
  const std::string watch = PageWatchScript();
  WebKitUserScript* script =
      webkit_user_script_new_for_world(watch.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kEngineWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, script);
  // The manager holds the script now, so this reference can go.
  webkit_user_script_unref(script);

  web_view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", views.context(), "settings",
                                           views.settings(), "user-content-manager", content_, nullptr));
  form_ = gtk_window_new(parent ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(form_), FALSE);
  layout_ = gtk_layout_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(form_), layout_);
  gtk_layout_put(GTK_LAYOUT(layout_), GTK_WIDGET(web_view_), 0, 0);
  gtk_widget_show(layout_);
  gtk_widget_show(GTK_WIDGET(web_view_));
  background_css_ = gtk_css_provider_new();
  gtk_style_context_add_provider(gtk_widget_get_style_context(form_), GTK_STYLE_PROVIDER(background_css_),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  ConnectViewSignals(*this);

  // The page's window is a window of the X server's own, so that it has a handle.
  gtk_widget_realize(GTK_WIDGET(web_view_));
  // Handle returns the X id of this native window.
  gdk_window_ensure_native(gtk_widget_get_window(GTK_WIDGET(web_view_)));
  gtk_widget_grab_focus(GTK_WIDGET(web_view_));
  if (parent) {
    // As an engine window becomes a control: an X child of its parent, which
    // the window manager never sees (a popup window is override-redirect).
    Display* display = GDK_WINDOW_XDISPLAY(gtk_widget_get_window(form_));
    // Errors from reparenting, such as a parent that no longer exists, are trapped and ignored.
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    XReparentWindow(display, GDK_WINDOW_XID(gtk_widget_get_window(form_)), parent, 0, 0);
    // XSync makes any error of the reparent arrive while the trap is still pushed.
    XSync(display, False);
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  }
}

// alive_ turns false first, so a Notify further up the stack learns the view is gone. Cancelling
// stops pending scripts and saves from calling back. The handlers are disconnected before any
// widget goes, so no signal reaches a destroyed view.
WebKitBrowserView::~WebKitBrowserView() {
  *alive_ = false;
  views_.Forget(this);
  g_cancellable_cancel(cancellable_);
  g_object_unref(cancellable_);
  g_signal_handlers_disconnect_by_data(web_view_, this);
  g_signal_handlers_disconnect_by_data(content_, this);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_window_properties(web_view_), this);
  webkit_user_content_manager_unregister_script_message_handler_in_world(content_, kPageWatchChannel, kEngineWorld);
  // Each kept-out item holds one reference from KeepOutOfHistory.
  for (WebKitBackForwardListItem* item : out_of_history_) g_object_unref(item);
  if (print_operation_) g_object_unref(print_operation_);
  if (page_setup_) g_object_unref(page_setup_);
  if (print_settings_) g_object_unref(print_settings_);
  // The engine window may have gone first, and the form's X window with it.
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  gtk_widget_destroy(form_);
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  g_object_unref(background_css_);
  g_object_unref(content_);
}

// Gives 0 while the page has no window yet.
WindowId WebKitBrowserView::Handle() {
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(web_view_));
  return window ? GDK_WINDOW_XID(window) : 0;
}

// The page's area on the screen, as a half-open rectangle. For example, with origin (100, 50) and
// size 200 by 100, x = 299 is inside and x = 300 is not.
bool WebKitBrowserView::Covers(Point screen_position) {
  GtkWidget* page = GTK_WIDGET(web_view_);
  GdkWindow* window = gtk_widget_get_window(page);
  if (!visible_ || !window || !gtk_widget_get_mapped(page)) return false;
  int x = 0, y = 0;
  gdk_window_get_origin(window, &x, &y);
  const int width = gtk_widget_get_allocated_width(page), height = gtk_widget_get_allocated_height(page);
  return screen_position.x >= x && screen_position.x < x + width && screen_position.y >= y &&
         screen_position.y < y + height;
}

void WebKitBrowserView::SetFormBounds(Rect bounds) {
  // The bounds are kept so that SetVisible can apply them again. A size of zero or less becomes 1,
  // since an X window cannot be empty.
  form_bounds_ = bounds;
  gtk_window_move(GTK_WINDOW(form_), bounds.left, bounds.top);
  gtk_window_resize(GTK_WINDOW(form_), std::max(bounds.width, 1), std::max(bounds.height, 1));
  // GTK counts a popup's place on the screen; the X server takes the numbers
  // within the parent, where they belong.
  if (GdkWindow* window = gtk_widget_get_window(form_)) {
    // The X call takes device pixels, so the bounds are converted with ToDevice first.
    const Rect device = ToDevice(Rect{bounds.left, bounds.top, std::max(bounds.width, 1), std::max(bounds.height, 1)});
    XMoveResizeWindow(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), device.left, device.top,
                      static_cast<unsigned>(device.width), static_cast<unsigned>(device.height));
  }
}

void WebKitBrowserView::PlacePage(Rect within_form) {
  gtk_layout_move(GTK_LAYOUT(layout_), GTK_WIDGET(web_view_), within_form.left, within_form.top);
  // A page size of zero or less is requested as 1.
  gtk_widget_set_size_request(GTK_WIDGET(web_view_), std::max(within_form.width, 1),
                              std::max(within_form.height, 1));
}

void WebKitBrowserView::SetVisible(bool visible) {
  visible_ = visible;
  if (visible) {
    gtk_widget_show(form_);
    // Showing applies the stored bounds again, through GTK and the X server both.
    SetFormBounds(form_bounds_);
  } else {
    gtk_widget_hide(form_);
  }
}

// Uses the same byte order as ColourOf, so 0x336699 becomes "#996633". The CSS, at most 37
// characters, fits in 64 bytes.
void WebKitBrowserView::SetBackground(uint32_t colour) {
  char css[64];
  std::snprintf(css, sizeof css, "* { background-color: #%02x%02x%02x; }", colour & 0xFF, (colour >> 8) & 0xFF,
                (colour >> 16) & 0xFF);
  gtk_css_provider_load_from_data(background_css_, css, -1, nullptr);
  const GdkRGBA rgba = ColourOf(colour);
  webkit_web_view_set_background_color(web_view_, &rgba);
}

void WebKitBrowserView::Repaint() { gtk_widget_queue_draw(form_); }

// With a frame name, the address opens in that frame through a script, and no load state changes.
// Otherwise the first address becomes home, and the load state set here is read by the signal
// handlers: requested_uri by DecideNavigation and no_history at commit.
void WebKitBrowserView::Navigate(const std::string& url, const std::string& frame, bool no_history,
                                 bool no_cache) {
  const std::string address = WindowsTextToUtf8(url);
  if (!frame.empty()) {
    Evaluate(OpenInFrameScript(address, WindowsTextToUtf8(frame)), kEngineWorld, [](JSCValue*) {});
    return;
  }
  if (home_uri_.empty()) home_uri_ = address;
  load_state_.busy = true;
  load_state_.no_history = no_history;
  load_state_.requested_uri = address;
  WebKitURIRequest* request = webkit_uri_request_new(address.c_str());
  // The cache may answer only after the server confirmed its copy.
  if (SoupMessageHeaders* headers = no_cache ? webkit_uri_request_get_http_headers(request) : nullptr) {
    soup_message_headers_replace(headers, "Cache-Control", "no-cache");
    soup_message_headers_replace(headers, "Pragma", "no-cache");
  }
  webkit_web_view_load_request(web_view_, request);
  g_object_unref(request);
}

std::string WebKitBrowserView::LocationUrl() {
  const char* uri = webkit_web_view_get_uri(web_view_);
  return uri ? Utf8ToWindowsText(uri) : std::string();
}

// The set insert succeeds only for a new item, so each item is referenced once, however often it
// is kept out.
void WebKitBrowserView::KeepOutOfHistory(WebKitBackForwardListItem* item) {
  if (item && out_of_history_.insert(item).second) g_object_ref(item);
}

// Steps in the given direction past kept-out items; a null item past either end ends the search.
// For example, if -1 is kept out and -2 is not, going back returns item -2.
WebKitBackForwardListItem* WebKitBrowserView::HistoryItem(int direction) {
  WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(web_view_);
  for (int index = direction;; index += direction) {
    WebKitBackForwardListItem* item = webkit_back_forward_list_get_nth_item(list, index);
    if (!item || !out_of_history_.contains(item)) return item;
  }
}

void WebKitBrowserView::GoBack() {
  if (WebKitBackForwardListItem* item = HistoryItem(-1)) webkit_web_view_go_to_back_forward_list_item(web_view_, item);
}

void WebKitBrowserView::GoForward() {
  if (WebKitBackForwardListItem* item = HistoryItem(1)) webkit_web_view_go_to_back_forward_list_item(web_view_, item);
}

void WebKitBrowserView::GoHome() {
  // home_uri_ is UTF-8 while Navigate takes Windows text, hence the conversion back.
  if (!home_uri_.empty()) Navigate(Utf8ToWindowsText(home_uri_), "", false, false);
}

// The desktop keeps no search page of its own: searching goes to the view's first page.
void WebKitBrowserView::GoSearch() { GoHome(); }

void WebKitBrowserView::Stop() { webkit_web_view_stop_loading(web_view_); }

void WebKitBrowserView::Refresh() {
  // Reloads without the cache, and only when a document is shown.
  if (HasDocument()) webkit_web_view_reload_bypass_cache(web_view_);
}

void WebKitBrowserView::SetOffline(bool offline) { views_.SetOffline(offline); }

// A document exists when the view has a non-empty address.
bool WebKitBrowserView::HasDocument() {
  const char* uri = webkit_web_view_get_uri(web_view_);
  return uri && *uri;
}

// Each run gets its own record, freed in OnScriptEvaluated, with its own reference to the
// cancellable. A null world runs the code in the page's own world.
void WebKitBrowserView::Evaluate(const std::string& code, const char* world, std::function<void(JSCValue*)> answered) {
  auto* pending = new PendingScript{.cancellable = G_CANCELLABLE(g_object_ref(cancellable_)),
                                    .answered = std::move(answered)};
  webkit_web_view_evaluate_javascript(web_view_, code.data(), static_cast<gssize>(code.size()), world, nullptr,
                                      cancellable_, OnScriptEvaluated, pending);
}

void WebKitBrowserView::RunScript(const std::string& code, ScriptWorld world,
                                  std::function<void(PageAnswer)> answered) {
  // The callback captures the views object, not this view, and converts the value to an answer
  // before dispatching it.
  WebKitBrowserViews* views = &views_;
  Evaluate(WindowsTextToUtf8(code), world == ScriptWorld::kEngine ? kEngineWorld : nullptr,
           [views, answered = std::move(answered)](JSCValue* value) {
             PageAnswer answer = AnswerOf(value);
             views->Dispatch([&] { answered(std::move(answer)); });
           });
}

// Level 2 is normal size (1.0), level 4 is 1.3 and level 0 is 0.7. Level -3 gives exactly 0.25,
// and anything lower stays at 0.25.
void WebKitBrowserView::SetZoom(int32_t level) { webkit_web_view_set_zoom_level(web_view_, ZoomFactor(level)); }

bool WebKitBrowserView::Notify(const std::function<void(BrowserViewListener&)>& call) {
  // The copy keeps the flag alive even when the listener destroys the view during the call. A
  // false result means the caller must not touch the view again.
  std::shared_ptr<bool> alive = alive_;
  views_.Dispatch([&] { call(listener_); });
  return *alive;
}

void WebKitBrowserView::NotifyDownloadBegin() {
  Notify([](BrowserViewListener& listener) { listener.OnDownloadBegin(); });
}

void WebKitBrowserView::NotifyDownloadComplete() {
  Notify([](BrowserViewListener& listener) { listener.OnDownloadComplete(); });
}

void WebKitBrowserView::OnPageWatchReport(const std::string& report) {
  // A report without a space is dropped, and so is a kind other than pointer or focus. For
  // example, "focus INPUT" sets the focus tag to "INPUT", and "focus " clears it.
  const size_t space = report.find(' ');
  if (space == std::string::npos) return;
  const std::string kind = report.substr(0, space);
  // Tags are short names; anything longer is not one.
  const std::string tag = report.substr(space + 1, 64);
  if (kind == "pointer") pointer_tag_ = tag;
  else if (kind == "focus") focus_tag_ = tag;
}

}  // namespace ixo::platform
