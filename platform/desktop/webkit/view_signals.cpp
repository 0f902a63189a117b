// What WebKit reports of a view, told to its listener (webkit_browser_view.h).
// Every policy decision ends in an explicit use, download or ignore: WebKit
// goes ahead when a handler leaves one undecided. A listener may destroy the
// view from any notification, so a handler touches the view again only when
// Notify says it still exists.
#include <webkit2/webkit2.h>

#include <string>

#include "base/charset.h"
#include "platform/desktop/webkit/page_scripts.h"
#include "platform/desktop/webkit/webkit_browser_view.h"
#include "platform/desktop/webkit/webkit_browser_views.h"

namespace ixo::platform {

namespace {

// The data of every handler is the view pointer given in ConnectViewSignals; the destructor
// disconnects them all by that pointer.
WebKitBrowserView& ViewOf(gpointer data) { return *static_cast<WebKitBrowserView*>(data); }

// A null UTF-8 string from WebKit gives "".
std::string ScriptText(const char* utf8) { return utf8 ? Utf8ToWindowsText(utf8) : std::string(); }

// Asks the listener with the target, its frame name and the page being left. A true answer
// cancels, and so does a view destroyed during the call.
void DecideNavigation(WebKitBrowserView& view, WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  // A server's redirect continues the navigation the listener already allowed.
  if (webkit_navigation_action_is_redirect(action)) {
    webkit_policy_decision_use(decision);
    return;
  }
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string url = ScriptText(uri);
  const std::string frame = ScriptText(webkit_navigation_action_get_frame_name(action));
  // shown_uri is set at each commit, so this is the page now shown, not the target.
  const std::string page = Utf8ToWindowsText(view.load().shown_uri);
  bool cancel = false;
  const bool alive = view.Notify([&](BrowserViewListener& listener) { cancel = listener.OnBeforeNavigate(url, frame, page); });
  // When the view is gone, only the decision is made; its load state is not touched.
  if (cancel || !alive) {
    webkit_policy_decision_ignore(decision);
    // The page stays: the navigation that made the view busy never starts.
    if (alive && frame.empty() && uri && view.load().requested_uri == uri) view.load().busy = false;
    return;
  }
  webkit_policy_decision_use(decision);
}

// After an allowed decision, new_window_allowed tells OnCreate the listener has already agreed.
// OnCreate clears the flag and asks no second time.
void DecideNewWindow(WebKitBrowserView& view, WebKitPolicyDecision* decision) {
  bool allowed = false;
  const bool alive = view.Notify([&](BrowserViewListener& listener) { allowed = listener.OnNewWindow(); });
  if (!alive || !allowed) {
    webkit_policy_decision_ignore(decision);
    return;
  }
  view.load().new_window_allowed = true;
  webkit_policy_decision_use(decision);
}

// Only an error status (400 or above) for the main frame's main resource goes to the listener. For
// example, a 404 page asks, while a 404 image does not.
void DecideResponse(WebKitBrowserView& view, WebKitPolicyDecision* decision) {
  auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
  const guint status = webkit_uri_response_get_status_code(response);
  if (status >= 400 && webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) {
    bool cancel = false;
    const bool alive = view.Notify([&](BrowserViewListener& listener) {
      cancel = listener.OnNavigateError("", static_cast<int32_t>(status));
    });
    if (cancel || !alive) {
      webkit_policy_decision_ignore(decision);
      // An ignored error response ends the load, so the view stops being busy.
      if (alive) view.load().busy = false;
      return;
    }
  }
  // What the view cannot show is saved, as WebKit itself would do.
  if (webkit_response_policy_decision_is_mime_type_supported(response_decision))
    webkit_policy_decision_use(decision);
  else
    webkit_policy_decision_download(decision);
}

// Returning TRUE tells WebKit the handler decided. Each branch, and the default for other types,
// makes that decision itself.
gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer data) {
  WebKitBrowserView& view = ViewOf(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: DecideNavigation(view, decision); break;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: DecideNewWindow(view, decision); break;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: DecideResponse(view, decision); break;
    default: webkit_policy_decision_use(decision); break;
  }
  return TRUE;
}

// A stopped load and a load cut short by a policy decision count as cancellations. They mark the
// load failed but report no error.
bool IsCancellation(const GError* error) {
  return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
         g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
}

// The failed flag makes the following LOAD_FINISHED skip OnDocumentComplete. Returning TRUE keeps
// WebKit from showing its own error page.
gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
  WebKitBrowserView& view = ViewOf(data);
  view.load().failed = true;
  view.load().busy = false;
  if (IsCancellation(error)) return FALSE;
  bool cancel = false;
  const bool alive =
      view.Notify([&](BrowserViewListener& listener) { cancel = listener.OnNavigateError("", kNoAnswerStatus); });
  // Cancelled: no error page; also none for a view that is gone.
  return cancel || !alive;
}

// STARTED clears the failure of the previous load. COMMITTED records the shown address before
// notifying, so a navigation from the listener's handler sees the new page as the one being left.
void OnLoadChanged(WebKitWebView* web_view, WebKitLoadEvent event, gpointer data) {
  WebKitBrowserView& view = ViewOf(data);
  switch (event) {
    case WEBKIT_LOAD_STARTED: view.load().failed = false; break;
    case WEBKIT_LOAD_COMMITTED: {
      if (view.load().no_history) {
        // At commit, the current history item is the new page's entry. Kept out, it is skipped by
        // GoBack and GoForward through HistoryItem.
        view.KeepOutOfHistory(webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(web_view)));
        view.load().no_history = false;
      }
      const char* uri = webkit_web_view_get_uri(web_view);
      view.load().shown_uri = uri ? uri : "";
      const std::string url = ScriptText(uri);
      view.Notify([&](BrowserViewListener& listener) { listener.OnNavigateComplete(url); });
      break;
    }
    case WEBKIT_LOAD_FINISHED: {
      // The load ends either way; a failed one reports no completed document.
      view.load().busy = false;
      if (view.load().failed) break;
      view.Notify([](BrowserViewListener& listener) { listener.OnDocumentComplete(); });
      break;
    }
    default: break;
  }
}

void OnTitleChanged(GObject*, GParamSpec*, gpointer data) {
  ViewOf(data).Notify([](BrowserViewListener& listener) { listener.OnTitleChange(); });
}

void OnProgressChanged(GObject* web_view, GParamSpec*, gpointer data) {
  const double progress = webkit_web_view_get_estimated_load_progress(WEBKIT_WEB_VIEW(web_view));
  // Rounds to the nearest whole percent. For example, 0.996 gives 99.6 + 0.5 = 100.1, which
  // becomes 100.
  const auto percent = static_cast<int32_t>(progress * 100 + 0.5);
  ViewOf(data).Notify([&](BrowserViewListener& listener) { listener.OnProgress(percent, 100); });
}

// The status text is the address of a link under the pointer, or empty elsewhere.
void OnMouseTargetChanged(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer data) {
  WebKitBrowserView& view = ViewOf(data);
  const std::string text = webkit_hit_test_result_context_is_link(hit)
                               ? ScriptText(webkit_hit_test_result_get_link_uri(hit))
                               : std::string();
  // Only a change is reported, so moving within one link or over plain content sends nothing
  // again.
  if (text == view.load().status_text) return;
  view.load().status_text = text;
  view.Notify([&](BrowserViewListener& listener) { listener.OnStatusText(text); });
}

// Reports a change of the window geometry the page asked for.
void OnGeometryChanged(GObject*, GParamSpec*, gpointer data) {
  ViewOf(data).Notify([](BrowserViewListener& listener) { listener.OnClientToHostWindow(); });
}

// A window the listener allowed: a top-level window of its own, shown when the
// page is ready and closed when the page closes it.
gboolean OnPopupReady(WebKitWebView* web_view, gpointer window) {
  WebKitWindowProperties* properties = webkit_web_view_get_window_properties(web_view);
  GdkRectangle geometry{};
  webkit_window_properties_get_geometry(properties, &geometry);
  // A page that gives no size keeps the 800 by 600 default set in OnCreate. Returning FALSE leaves
  // the signal to other handlers.
  if (geometry.width > 0 && geometry.height > 0)
    gtk_window_set_default_size(GTK_WINDOW(window), geometry.width, geometry.height);
  gtk_widget_show_all(GTK_WIDGET(window));
  return FALSE;
}

// Destroying the top-level window takes the popup view inside it along.
void OnPopupClose(WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }

// Returning null refuses the window. The popup gets only the two handlers below and none of those
// in ConnectViewSignals, so its events reach no listener.
GtkWidget* OnCreate(WebKitWebView* web_view, WebKitNavigationAction*, gpointer data) {
  WebKitBrowserView& view = ViewOf(data);
  bool allowed = view.load().new_window_allowed;
  view.load().new_window_allowed = false;
  if (!allowed) {
    // A window opened by a script asks here, without a policy decision first.
    const bool alive = view.Notify([&](BrowserViewListener& listener) { allowed = listener.OnNewWindow(); });
    if (!alive || !allowed) return nullptr;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  // The related view shares the opener's web process and settings, which lets the opener script
  // the popup.
  GtkWidget* popup = webkit_web_view_new_with_related_view(web_view);
  gtk_container_add(GTK_CONTAINER(window), popup);
  g_signal_connect(popup, "ready-to-show", G_CALLBACK(OnPopupReady), window);
  g_signal_connect(popup, "close", G_CALLBACK(OnPopupClose), window);
  return popup;
}

gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  // FALSE lets WebKit show its own dialog. In silent mode TRUE marks each dialog as handled
  // without showing anything.
  if (!ViewOf(data).silent()) return FALSE;
  // Silent: no dialog; a confirmation is declined, except leaving the page.
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
    webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
  return TRUE;
}

// The page's menu follows the right-click mode, for the menu key too: none in
// modes 0 and 1, only in text fields in mode 2.
gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* hit, gpointer data) {
  const RightClickMode mode = ViewOf(data).views().right_click_mode();
  if (mode == 0 || mode == 1) return TRUE;
  if (mode == 2) return !webkit_hit_test_result_context_is_editable(hit);
  // Any other mode leaves the page's menu as it is.
  return FALSE;
}

// Takes the reports of PageWatchScript. A message that is not a string is dropped, and the copied
// text is freed after use.
void OnPageWatchMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (!value || !jsc_value_is_string(value)) return;
  char* report = jsc_value_to_string(value);
  if (report) ViewOf(data).OnPageWatchReport(report);
  g_free(report);
}

}  // namespace

// Every handler gets the view as its data, which is what the destructor disconnects them by.
// ConnectViewSignals runs in the constructor after web_view_ and content_ exist.
void ConnectViewSignals(WebKitBrowserView& view) {
  WebKitWebView* web_view = view.web_view_;
  g_signal_connect(web_view, "decide-policy", G_CALLBACK(OnDecidePolicy), &view);
  g_signal_connect(web_view, "load-failed", G_CALLBACK(OnLoadFailed), &view);
  g_signal_connect(web_view, "load-changed", G_CALLBACK(OnLoadChanged), &view);
  g_signal_connect(web_view, "notify::title", G_CALLBACK(OnTitleChanged), &view);
  g_signal_connect(web_view, "notify::estimated-load-progress", G_CALLBACK(OnProgressChanged), &view);
  g_signal_connect(web_view, "mouse-target-changed", G_CALLBACK(OnMouseTargetChanged), &view);
  g_signal_connect(web_view, "create", G_CALLBACK(OnCreate), &view);
  g_signal_connect(web_view, "script-dialog", G_CALLBACK(OnScriptDialog), &view);
  g_signal_connect(web_view, "context-menu", G_CALLBACK(OnContextMenu), &view);
  g_signal_connect(webkit_web_view_get_window_properties(web_view), "notify::geometry",
                   G_CALLBACK(OnGeometryChanged), &view);
  // The detailed signal name limits this handler to messages on the page watch channel.
  const std::string detailed_signal = std::string("script-message-received::") + kPageWatchChannel;
  g_signal_connect(view.content_, detailed_signal.c_str(), G_CALLBACK(OnPageWatchMessage), &view);
  // The handler is registered in the engine world, the world PageWatchScript is injected into.
  webkit_user_content_manager_register_script_message_handler_in_world(view.content_, kPageWatchChannel,
                                                                       kEngineWorld);
}

}  // namespace ixo::platform
