// Browser views without a web engine, for testing the browser family on the
// headless host: each view records what the family asks of it, and the test
// plays the page's part by calling the view's listener and answering its scripts.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/browser_views.h"

namespace ixo {

class FakeBrowserView : public platform::BrowserView {
 public:
  FakeBrowserView(platform::WindowId parent, platform::BrowserViewListener& listener, platform::WindowId handle)
      : parent(parent), listener(listener), handle(handle) {}

  platform::WindowId Handle() override { return handle; }
  bool Covers(platform::Point point) override {
    return visible && point.x >= screen_area.left && point.x < screen_area.left + screen_area.width &&
           point.y >= screen_area.top && point.y < screen_area.top + screen_area.height;
  }
  platform::Rect FormBounds() override { return form; }
  void SetFormBounds(platform::Rect bounds) override { form = bounds; }
  void PlacePage(platform::Rect within_form) override { page = within_form; }
  void SetVisible(bool shown) override { visible = shown; }
  void SetBackground(uint32_t colour) override { background = colour; }
  void Repaint() override { Record("repaint"); }

  // A navigation asks the listener first, as a page does, and then loads at once
  // unless the test holds pages back (busy_navigations).
  void Navigate(const std::string& url, const std::string& frame, bool no_history, bool no_cache) override {
    Record("navigate " + url + (frame.empty() ? "" : " frame=" + frame) + (no_history ? " nohistory" : "") +
           (no_cache ? " nocache" : ""));
    if (listener.OnBeforeNavigate(url, frame, location)) return;
    location = url;
    if (busy_navigations) {
      busy = true;
      return;
    }
    listener.OnNavigateComplete(url);
    listener.OnDocumentComplete();
  }
  bool Busy() override { return busy; }
  std::string LocationUrl() override { return location; }
  void GoBack() override { Record("goback"); }
  void GoForward() override { Record("goforward"); }
  void GoHome() override { Record("gohome"); }
  void GoSearch() override { Record("gosearch"); }
  void Stop() override { Record("stop"); }
  void Refresh() override { Record("refresh"); }
  void SetSilent(bool on) override { Record(on ? "silent on" : "silent off"); }
  void SetOffline(bool on) override { Record(on ? "offline on" : "offline off"); }
  void Print() override { Record("print"); }
  void PageSetup() override { Record("pagesetup"); }
  void SaveAs() override { Record("saveas"); }
  void ShowProperties() override { Record("properties"); }
  bool HasDocument() override { return !location.empty(); }
  void RunScript(const std::string& code, platform::ScriptWorld world,
                 std::function<void(platform::PageAnswer)> answered) override {
    scripts.push_back(code);
    worlds.push_back(world);
    if (hold_answers) {
      held_answers.push_back(std::move(answered));
      return;
    }
    answered(answer_script ? answer_script(code, world) : platform::PageAnswer{});
  }
  void SetZoom(int32_t level) override { Record("zoom " + std::to_string(level)); }

  void Record(std::string call) { calls.push_back(std::move(call)); }

  platform::WindowId parent;
  platform::BrowserViewListener& listener;
  platform::WindowId handle;
  platform::Rect form;
  platform::Rect page;
  platform::Rect screen_area;  // where the page is on the screen, for Covers
  bool visible = false;
  uint32_t background = 0xFFFFFFFF;
  std::string location;
  bool busy = false;
  bool busy_navigations = false;
  std::vector<std::string> calls;
  std::vector<std::string> scripts;
  std::vector<platform::ScriptWorld> worlds;  // where each script ran
  // Answers the scripts the family runs in the page; none: every script gives nothing.
  std::function<platform::PageAnswer(const std::string& code, platform::ScriptWorld world)> answer_script;
  // Holding answers: each script's callback waits in held_answers until the
  // test calls it, as a page that answers later on the message loop.
  bool hold_answers = false;
  std::vector<std::function<void(platform::PageAnswer)>> held_answers;
};

class FakeBrowserViews : public platform::BrowserViews {
 public:
  std::unique_ptr<platform::BrowserView> Create(platform::WindowId parent, platform::BrowserViewListener& listener,
                                                std::string& why) override {
    if (!loadable) {
      why = "the web engine is missing";
      return nullptr;
    }
    auto view = std::make_unique<FakeBrowserView>(parent, listener, next_handle++);
    views.push_back(view.get());
    return view;
  }
  int32_t ScrollBarWidth() override { return 15; }
  void SetRightClickMode(platform::RightClickMode mode) override { right_click_mode = mode; }
  bool OpenSettings(std::string_view which) override {
    settings_opened.emplace_back(which);
    return true;
  }

  bool loadable = true;
  platform::WindowId next_handle = 0x500001;
  // Every view made, in order (the family keeps its views until the engine ends).
  std::vector<FakeBrowserView*> views;
  platform::RightClickMode right_click_mode = -1;
  std::vector<std::string> settings_opened;
};

}  // namespace ixo
