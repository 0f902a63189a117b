// Running a script in a page and waiting for its answer: the page answers on
// the message loop, and the command waits there (events go on meanwhile) until
// the answer comes or five seconds have passed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "interp/engine.h"
#include "platform/browser_views.h"

namespace ixo::browser_family {

// How long a command waits for a page's answer.
inline constexpr uint32_t kPageAnswerTimeLimitMs = 5000;
// Waits nest: an event that runs during a wait may run a command that waits
// too (a title-change handler reading the title). Beyond this depth a script
// does not run and gives nothing, so that a page and a handler that keep
// setting off each other end.
inline constexpr size_t kMostNestedPageWaits = 8;

// Runs code in the view's page and gives its answer; nothing when the page
// gave nothing, did not answer in time, the object is ending, the view let go
// of the script without answering (as a view that is destroyed does), or the
// view was forgotten (ForgetPageScriptView) during the wait. So a caller may
// use the view again after a wait only when the answer is something.
platform::PageAnswer RunPageScript(Engine& engine, platform::BrowserView& view, const std::string& code,
                                   platform::ScriptWorld world);

// The browser table calls this before it destroys a view: a wait for the
// view's page ends at once with nothing.
void ForgetPageScriptView(Engine& engine, const platform::BrowserView& view);

}  // namespace ixo::browser_family
