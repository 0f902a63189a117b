// The browser table: 30 slots, each empty or holding one browser (a view of
// a web page inside an engine window), with what the family keeps of each,
// and the values the whole family shares. A slot once filled stays filled.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "interp/engine.h"
#include "platform/browser_views.h"

namespace ixo::browser_family {

inline constexpr int kBrowserSlots = 30;

struct BrowserSlot {
  std::unique_ptr<platform::BrowserView> view;
  // Hears the view's notifications and raises the browser events (browser_events.cpp).
  std::unique_ptr<platform::BrowserViewListener> listener;
  int32_t parent = 0;  // the window index given at creation
  bool scroll_bar = true;
  // The page's last status-bar text or the last "ixo:" command, whichever came
  // last; none until either came.
  std::optional<std::string> status_text;
  bool cancel = false;  // set by "cancel" while an immediate event decides a navigation
  std::string url;
  std::string mail_target;
  char new_window = '\0';  // '0' refuses the windows a page asks for
  int32_t progress = 0;
  int32_t progress_maximum = 0;
};

struct BrowserState {
  std::array<BrowserSlot, kBrowserSlots> slots;
  bool manual_command = false;  // "ixo:" links only raise events
  bool manual_mailto = false;   // "mailto:" links go to the script, not the mail program
  std::string event_frame;      // of the last navigation or navigation error
  std::string error_status;     // of the last navigation error
  // Read from the host on first need and then kept.
  std::optional<int32_t> scroll_bar_width;
  platform::RightClickMode right_click_mode = 0;
};

BrowserState& BrowserStateOf(Engine& engine);

// The slot's browser, or nullptr when the slot is empty.
inline platform::BrowserView* ViewIn(BrowserState& state, int id) { return state.slots[id].view.get(); }

}  // namespace ixo::browser_family
