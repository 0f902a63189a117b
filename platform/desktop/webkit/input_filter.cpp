// The browser views' input filter (input_filter.h).
#include "platform/desktop/webkit/input_filter.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/webkit/page_scripts.h"
#include "platform/desktop/webkit/webkit_browser_view.h"
#include "platform/desktop/webkit/webkit_browser_views.h"

namespace ixo::platform {

namespace {

void FilterEvent(GdkEvent* event, gpointer data) { static_cast<InputFilter*>(data)->Handle(event); }

void LetGtkHandle(GdkEvent* event, gpointer) { gtk_main_do_event(event); }

bool IsTextField(const std::string& tag) { return tag == "TEXTAREA" || tag == "INPUT"; }

bool IsButtonPress(GdkEventType type) {
  return type == GDK_BUTTON_PRESS || type == GDK_2BUTTON_PRESS || type == GDK_3BUTTON_PRESS;
}

void PutOnClipboard(const std::string& text) {
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(), static_cast<gint>(text.size()));
}

// The page's own copy reaches the clipboard from the web process in its own
// time, which may be after the page answered the script below: the text is put
// there again a little later, so that it is the one that stays.
constexpr guint kClipboardSettleMs = 250;

gboolean PutOnClipboardAgain(gpointer data) {
  PutOnClipboard(*static_cast<std::string*>(data));
  return G_SOURCE_REMOVE;
}

// Puts the selection's text, line breaks tidied, on the clipboard once the page answers.
void CopySelection(WebKitBrowserView& view, bool cut) {
  view.Evaluate(SelectionTextScript(cut), kEngineWorld, [](JSCValue* value) {
    if (!value || !jsc_value_is_string(value)) return;
    char* text = jsc_value_to_string(value);
    std::string copied = NormaliseCopiedLineBreaks(text ? text : "");
    g_free(text);
    if (copied.empty()) return;
    PutOnClipboard(copied);
    g_timeout_add_full(G_PRIORITY_DEFAULT, kClipboardSettleMs, PutOnClipboardAgain, new std::string(std::move(copied)),
                       [](gpointer data) { delete static_cast<std::string*>(data); });
  });
}

}  // namespace

InputFilter::InputFilter(WebKitBrowserViews& views) : views_(views) {
  gdk_event_handler_set(FilterEvent, this, nullptr);
}

InputFilter::~InputFilter() { gdk_event_handler_set(LetGtkHandle, nullptr, nullptr); }

WebKitBrowserView* InputFilter::TargetOf(GdkEvent* event) {
  GdkWindow* window = event->any.window;
  if (!window) return nullptr;
  GdkWindow* parent = gdk_window_get_parent(window);
  GdkWindow* top = gdk_window_get_toplevel(window);
  const std::vector<WebKitBrowserView*>& views = views_.views();
  for (auto last_first = views.rbegin(); last_first != views.rend(); ++last_first) {
    WebKitBrowserView* view = *last_first;
    GtkWidget* page = GTK_WIDGET(view->web_view());
    GdkWindow* page_window = gtk_widget_get_window(page);
    if (!page_window) continue;
    if (window == page_window || parent == page_window) return view;
    if (event->type == GDK_KEY_PRESS && top == gtk_widget_get_window(gtk_widget_get_toplevel(page))) return view;
  }
  return nullptr;
}

bool InputFilter::PassKey(WebKitBrowserView& view, const GdkEventKey& key) {
  const bool control = key.state & GDK_CONTROL_MASK;
  const bool shift = key.state & GDK_SHIFT_MASK;
  const guint letter = gdk_keyval_to_lower(key.keyval);
  // Reload, new window, the menu, the next pane, find and print stay the engine's.
  if (key.keyval == GDK_KEY_F5 || key.keyval == GDK_KEY_F6 || (shift && key.keyval == GDK_KEY_F10)) return false;
  if (control && (letter == GDK_KEY_n || letter == GDK_KEY_f || letter == GDK_KEY_p)) return false;
  if (key.keyval == GDK_KEY_Tab || (control && letter == GDK_KEY_r)) {
    if (view.focus_tag() != "TEXTAREA") return true;
    view.Evaluate(InsertTextScript("    "), kEngineWorld, [](JSCValue*) {});
    return false;
  }
  return true;
}

void InputFilter::Handle(GdkEvent* event) {
  const GdkEventType type = event->type;
  const RightClickMode mode = views_.right_click_mode();
  const bool button_event = IsButtonPress(type) || type == GDK_BUTTON_RELEASE;
  const guint button = button_event ? event->button.button : 0;
  // A right click is the press and its release: engine windows act on the
  // release (the main window closes), so a discarded press takes its release along.
  if (type == GDK_BUTTON_RELEASE && button == 3 && right_release_discarded_) {
    right_release_discarded_ = false;
    return;
  }
  if (mode == 0 && IsButtonPress(type) && button == 3) {
    right_release_discarded_ = true;
    return;
  }

  const bool left = (type == GDK_BUTTON_PRESS || type == GDK_BUTTON_RELEASE) && button == 1;
  const bool right = type == GDK_BUTTON_PRESS && button == 3;
  const bool key = type == GDK_KEY_PRESS;
  WebKitBrowserView* view = left || right || key ? TargetOf(event) : nullptr;
  if (!view) {
    gtk_main_do_event(event);
    return;
  }
  if (right) {
    if (mode == 1 || (mode == 2 && !IsTextField(view->pointer_tag()))) {
      right_release_discarded_ = true;
      return;
    }
  } else if (left) {
    if ((event->button.state & GDK_SHIFT_MASK) && !IsTextField(view->pointer_tag())) return;
  } else if (!PassKey(*view, event->key)) {
    return;
  }

  const bool control = key && (event->key.state & GDK_CONTROL_MASK);
  const guint letter = key ? gdk_keyval_to_lower(event->key.keyval) : 0;
  // A cut takes the text before the page's own cut finds the selection empty;
  // a copy reads it after the page's own copy.
  if (control && letter == GDK_KEY_x) CopySelection(*view, /*cut=*/true);
  gtk_main_do_event(event);
  // The page's handling of the key may have ended the view.
  if (control && letter == GDK_KEY_c && std::ranges::find(views_.views(), view) != views_.views().end())
    CopySelection(*view, /*cut=*/false);
}

}  // namespace ixo::platform
