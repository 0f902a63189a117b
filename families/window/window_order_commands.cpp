// A window among the others: z-order, staying on top, the foreground, its
// parent, the focus; and the flags that decide how it is moved and closed.
#include "families/window/window_commands.h"
#include "interp/error_report.h"
#include "interp/messages.h"
#include "interp/value_text.h"
#include "windows/poll_tick.h"

namespace ixo::window_commands {

namespace {

// The flag is stored even without a stacking service. The window is restacked with no reference
// window and without activation.
void SetStayOnTop(Target& t, bool on_top) {
  t.window.stay_on_top = on_top;
  if (platform::WindowStacking* stacking = t.engine.platform.stacking)
    stacking->Restack(t.native(), on_top ? platform::StackPlace::kTopmost : platform::StackPlace::kNoTopmost, 0,
                      false);
}

}  // namespace

Result ZOrderCommand(Target& t) {
  platform::WindowStacking* stacking = t.engine.platform.stacking;
  const std::string& after = t.P(1);
  // "top" raises the window without activating it and returns before the show and hide flags in P8
  // and P9 are read.
  if (after == "top") {
    if (stacking) stacking->Restack(t.native(), platform::StackPlace::kTop, 0, false);
    return kNoResult;
  }
  // The window is activated only when P5 is exactly "0".
  const bool activate = t.P(5) == "0";
  // "Do not change the z-order" leaves only the showing and hiding.
  if (t.P(6) != "1" && stacking) {
    // Words other than bottom, notopmost and topmost are evaluated as a window index. A reference
    // to the window itself is ignored.
    if (after == "bottom") {
      stacking->Restack(t.native(), platform::StackPlace::kBottom, 0, activate);
    } else if (after == "notopmost") {
      t.window.stay_on_top = false;
      stacking->Restack(t.native(), platform::StackPlace::kNoTopmost, 0, activate);
    } else if (after == "topmost") {
      t.window.stay_on_top = true;
      stacking->Restack(t.native(), platform::StackPlace::kTopmost, 0, activate);
    } else if (const EngineWindow* reference = t.windows.at(EvaluateNumber(after, 0))) {
      // A number that names no engine window leaves the order as it is.
      if (reference != &t.window)
        stacking->Restack(t.native(), platform::StackPlace::kBehind, reference->native, activate);
    }
  }
  // P8 "1" shows the window, and otherwise P9 "0" hides it. Any other values leave visibility
  // unchanged.
  if (t.P(8) == "1")
    t.windows.window_system.Show(t.native());
  else if (t.P(9) == "0")
    t.windows.window_system.Hide(t.native());
  return kNoResult;
}

Result SetParentCommand(Target& t) {
  // A window is never made its own parent. A negative index detaches the window by passing 0 as
  // the native parent, and it is stored as parent_index.
  const int parent = ResolveWindowIndex(t.windows, t.P(1));
  if (parent == t.index) return kNoResult;
  if (platform::WindowStacking* stacking = t.engine.platform.stacking)
    stacking->SetParent(t.native(), parent >= 0 ? t.windows.at(parent)->native : 0);
  t.window.parent_index = parent;
  return kNoResult;
}

Result GroupCommand(Target& t) {
  // "get" returns nothing when no group is set. "set" with an empty P1 clears the group, and
  // polling is updated after every set.
  if (t.K(4) == "get") return t.window.group ? Result(*t.window.group) : kNoResult;
  if (t.K(4) == "set") {
    if (t.P(1).empty())
      t.window.group.reset();
    else
      t.window.group = t.P(1);
    UpdatePolling(t.windows);
    return kNoResult;
  }
  return UnknownCommand(t.engine);
}

Result CloseCommand(Target& t) {
  // Window 0 cannot be closed; an error is reported instead.
  if (t.index == 0) {
    ReportError(t.engine, message::kInvalidWindowIndex);
    return kNoResult;
  }
  UnloadWindow(t.windows, t.index);
  return FlagText(true);
}

Result TimerCommand(Target& t) {
  const std::string& setting = t.K(4);
  // Both settings start from the current values, so changing the delay keeps the enabled state and
  // the reverse. A missing delay falls back to 1000.
  bool enabled = t.window.window_timer_enabled;
  int32_t interval = t.window.window_timer_interval;
  if (setting == "enabled") {
    if (t.P(1).empty()) return FlagText(enabled);
    enabled = t.P(1) == "1";
  } else if (setting == "delay") {
    if (t.P(1).empty()) return NumberText(interval);
    interval = t.Number(1, 1000);
  } else {
    return UnknownCommand(t.engine);
  }
  SetWindowTimer(t.windows, t.index, enabled, interval);
  return kNoResult;
}

Result GetParentIdCommand(Target& t) {
  // A negative parent_index means there is no parent and gives no result.
  return t.window.parent_index < 0 ? kNoResult : Result(NumberText(t.window.parent_index));
}

Result FormStyleCommand(Target& t) {
  // Only form style 3 turns staying on top on. Any other number, or none, turns it off.
  SetStayOnTop(t, t.Number(1, 0) == 3);
  return kNoResult;
}

Result StayOnTopCommand(Target& t) {
  if (t.P(1).empty()) return FlagText(t.window.stay_on_top);
  // Text other than "1" or "0" is ignored.
  if (t.P(1) == "1" || t.P(1) == "0") SetStayOnTop(t, t.P(1) == "1");
  return kNoResult;
}

Result ZInsertAfterCommand(Target& t) {
  platform::WindowStacking* stacking = t.engine.platform.stacking;
  // The result reports whether a window with that title was found, even when it is this window, in
  // which case there is no restack.
  platform::WindowId found = stacking ? stacking->FindByTitle(t.P(1)) : 0;
  if (found && found != t.native()) stacking->Restack(t.native(), platform::StackPlace::kBehind, found, false);
  return FlagText(found != 0);
}

Result SetForegroundWindowCommand(Target& t) {
  if (platform::WindowStacking* stacking = t.engine.platform.stacking) stacking->SetForeground(t.native());
  return kNoResult;
}

Result BringToFrontCommand(Target& t) {
  if (platform::WindowStacking* stacking = t.engine.platform.stacking)
    stacking->Restack(t.native(), platform::StackPlace::kTop, 0, false);
  return kNoResult;
}

Result SendToBackCommand(Target& t) {
  if (platform::WindowStacking* stacking = t.engine.platform.stacking)
    stacking->Restack(t.native(), platform::StackPlace::kBottom, 0, false);
  return kNoResult;
}

Result SetFocusCommand(Target& t) {
  t.windows.window_system.SetFocus(t.native());
  return kNoResult;
}

Result CanGoOutCommand(Target& t) {
  // Only "1" sets the flag; any other text clears it.
  t.window.can_go_out = t.P(1) == "1";
  return kNoResult;
}

Result AutoCloseCommand(Target& t) {
  // Each flag is set only by "1"; any other text clears it.
  t.window.close_on_escape = t.P(1) == "1";
  t.window.close_on_right_click = t.P(2) == "1";
  return kNoResult;
}

Result MovableCommand(Target& t) {
  ApplyMovableSetting(t.window, t.P(1));
  return kNoResult;
}

}  // namespace ixo::window_commands
