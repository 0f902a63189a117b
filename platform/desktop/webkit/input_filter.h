// The program-wide input filter of the browser views, installed with the first
// view: every GDK event passes through it before GTK handles it. It discards
// right clicks as the right-click mode says, Shift-clicks on pages outside text
// fields (no link opened in a window of its own), and the keys that would make
// a page reload, print, search or open a window; Tab in a text area types
// spaces, and a copy or cut puts the selection's text on the clipboard with
// its line breaks tidied.
#pragma once

#include <gdk/gdk.h>

namespace ixo::platform {

class WebKitBrowserView;
class WebKitBrowserViews;

class InputFilter {
 public:
  explicit InputFilter(WebKitBrowserViews& views);
  ~InputFilter();
  InputFilter(const InputFilter&) = delete;
  InputFilter& operator=(const InputFilter&) = delete;

  void Handle(GdkEvent* event);

 private:
  // The view an event is for: the last created whose page window is the
  // event's window or its parent (for keys: any window of its form).
  WebKitBrowserView* TargetOf(GdkEvent* event);
  // Whether a key press goes on to the page.
  bool PassKey(WebKitBrowserView& view, const GdkEventKey& key);

  WebKitBrowserViews& views_;
  bool right_release_discarded_ = false;  // the next right-button release goes too
};

}  // namespace ixo::platform
