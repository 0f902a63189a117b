// Web pages shown inside engine windows. A view is a borderless form that is a
// child of an engine window and holds the page, which fills the form with a
// margin the engine chooses (the page's own border lies outside the form). The
// view tells its listener what the page does (navigations, loading, titles,
// status texts, downloads, new windows) and runs scripts in the page for the
// engine. Texts are script text (Windows-1252) on this side; the views convert.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/window_system.h"

namespace ixo::platform {

// What a view reports, each call made while the page's notification is being
// handled: the answers of the calls that return a decision decide the page's
// request there and then.
class BrowserViewListener {
 public:
  virtual ~BrowserViewListener() = default;

  // The page is about to go to url (in the frame named frame, "" for the page
  // itself). page_url is the address of the page that the view shows now (""
  // before the first page). True cancels the navigation.
  virtual bool OnBeforeNavigate(const std::string& url, const std::string& frame, const std::string& page_url) = 0;
  // The view has gone to url; its document is loading.
  virtual void OnNavigateComplete(const std::string& url) = 0;
  // The page and everything in it has loaded.
  virtual void OnDocumentComplete() = 0;
  // A navigation failed: status is the HTTP status of an error answer, or
  // kNoAnswerStatus when no server answered. True cancels what the view would
  // do next (show its error page).
  virtual bool OnNavigateError(const std::string& frame, int32_t status) = 0;
  // The text a browser shows in its status bar: the address of the link under
  // the pointer, or "" when it left the link.
  virtual void OnStatusText(const std::string& text) = 0;
  virtual void OnTitleChange() = 0;
  // Loading progress as progress out of maximum.
  virtual void OnProgress(int32_t progress, int32_t maximum) = 0;
  virtual void OnDownloadBegin() = 0;
  virtual void OnDownloadComplete() = 0;
  // The page asks for a new window; true lets it open.
  virtual bool OnNewWindow() = 0;
  // The page asked to move or resize the window that holds it.
  virtual void OnClientToHostWindow() = 0;
};

// The status of a navigation error that no server answered (no such host, no
// connection, a file that does not exist).
inline constexpr int32_t kNoAnswerStatus = -1;

// What a script run in the page gave back: nothing (undefined, null, or no
// answer in time), a text, or a list of texts (an array).
struct PageAnswer {
  enum class Kind { kNothing, kText, kList };
  Kind kind = Kind::kNothing;
  std::string text;
  std::vector<std::string> items;
};

// Where a script runs: in the page's own scripts' world, or in a world of the
// engine's own that shares the document but none of the page's variables, so
// a page cannot change what the engine's scripts find.
enum class ScriptWorld { kPage, kEngine };

// The right-click modes: 0 discards every right click of the program once a
// view exists, 1 those on pages, 2 those on pages outside text fields; any
// other lets them through.
using RightClickMode = int32_t;

class BrowserView {
 public:
  virtual ~BrowserView() = default;

  // The window that holds the page (an X11 window id on the desktop).
  virtual WindowId Handle() = 0;
  // Whether the view is shown and its page lies under a point of the screen.
  virtual bool Covers(Point screen_position) = 0;

  // The form, in its parent's client coordinates.
  virtual Rect FormBounds() = 0;
  virtual void SetFormBounds(Rect bounds) = 0;
  // The page inside the form, in the form's coordinates; it may reach beyond
  // the form on every side.
  virtual void PlacePage(Rect within_form) = 0;
  virtual void SetVisible(bool visible) = 0;
  // The form's background: 0x00BBGGRR.
  virtual void SetBackground(uint32_t colour) = 0;
  virtual void Repaint() = 0;

  // Starts going to url (script text) in the named frame ("" for the page).
  virtual void Navigate(const std::string& url, const std::string& frame, bool no_history, bool no_cache) = 0;
  // Whether a navigation is still loading.
  virtual bool Busy() = 0;
  // The address the view shows or is going to; "" before the first navigation.
  virtual std::string LocationUrl() = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void GoHome() = 0;
  virtual void GoSearch() = 0;
  virtual void Stop() = 0;
  // Loads the page again, bypassing the cache.
  virtual void Refresh() = 0;
  // Silent: the page shows no dialogs (alerts, confirmations, prompts).
  virtual void SetSilent(bool silent) = 0;
  // Offline: pages come from the cache only.
  virtual void SetOffline(bool offline) = 0;

  // The standard document commands, each with its own dialog.
  virtual void Print() = 0;
  virtual void PageSetup() = 0;
  virtual void SaveAs() = 0;
  virtual void ShowProperties() = 0;

  // Whether a document is loaded (the document commands do nothing without one).
  virtual bool HasDocument() = 0;
  // Runs code in the page's main frame and calls answered with what it gave
  // back, on the message loop, once; not at all when the view is destroyed
  // first. Errors of the code give nothing.
  virtual void RunScript(const std::string& code, ScriptWorld world, std::function<void(PageAnswer)> answered) = 0;
  // The page's zoom: level 2 is the normal size; each step below or above
  // is one size smaller or larger (0 to 4 are the usual range).
  virtual void SetZoom(int32_t level) = 0;
};

// The views of one desktop. The first view loads the web engine; until then
// none of it is in the program.
class BrowserViews {
 public:
  virtual ~BrowserViews() = default;

  // A new hidden view, a child of parent (0: a form of its own on the
  // desktop). Null, with why set, when the web engine cannot be loaded.
  virtual std::unique_ptr<BrowserView> Create(WindowId parent, BrowserViewListener& listener, std::string& why) = 0;
  // The width of a vertical scroll bar beside a page, in pixels.
  virtual int32_t ScrollBarWidth() = 0;
  // The right-click mode of every view (and, for mode 0, every window).
  virtual void SetRightClickMode(RightClickMode mode) = 0;
  // Opens the system's network settings ("connection") or the web settings
  // ("general") for the user; false when the desktop has no such dialog.
  virtual bool OpenSettings(std::string_view which) = 0;
};

}  // namespace ixo::platform
