// "extern" WORD ...: other programs' top-level windows (found by title, brought
// forward, closed, looked at) and the messages engines exchange: a text sent a
// character at a time, four numbers, a request to quit. The handlers live in
// the extern_*.cpp files, one per group of words.
#include "families/families.h"

#include "families/extern/extern_commands.h"
#include "families/subcommand_table.h"
#include "interp/error_report.h"

namespace ixo {

namespace extern_commands {
namespace {

constexpr SubCommand<Handler> kCommands[] = {
    {"activate", ActivateCommand},
    {"openicon", OpenIconCommand},
    {"isiconic", IsIconicCommand},
    {"close", CloseCommand},
    {"endtask", EndTaskCommand},
    {"exists", ExistsCommand},
    {"ishandle", IsHandleCommand},
    {"isvisible", IsVisibleCommand},
    {"isenabled", IsEnabledCommand},
    {"sendmessage", SendMessageCommand},
    {"postmessage", PostMessageCommand},
    {"sendnum", SendNumbersCommand},
    {"sendstart", SendStartCommand},
    {"send", SendCharacterCommand},
    {"sendfinish", SendFinishCommand},
    {"received", ReceivedCommand},
    {"receivednum", ReceivedNumberCommand},
    {"remotehandle", RemoteHandleCommand},
};

// "get" K3 ...
constexpr SubCommand<Handler> kGetCommands[] = {
    {"titlefrompoint", TitleFromPointCommand},
    {"handlefrompoint", HandleFromPointCommand},
    {"titlefromhandle", TitleFromHandleCommand},
    {"foregroundwindow", ForegroundWindowCommand},
    {"desktopwindow", DesktopWindowCommand},
    {"handle", HandleCommand},
    {"windowmodulefilename", ModuleFileNameCommand},
    {"pos", PositionCommand},
};

// A host without access to the desktop's windows: none is ever found and
// messages go nowhere.
class NoWindows : public ForeignWindows {
 public:
  platform::WindowId Find(std::string_view, std::string_view) override { return 0; }
  bool Exists(platform::WindowId) override { return false; }
  bool IsVisible(platform::WindowId) override { return false; }
  bool IsEnabled(platform::WindowId) override { return false; }
  bool IsMinimized(platform::WindowId) override { return false; }
  std::string Title(platform::WindowId) override { return {}; }
  std::optional<platform::Rect> Bounds(platform::WindowId) override { return std::nullopt; }
  std::string ProgramFile(platform::WindowId) override { return {}; }
  platform::WindowId TopLevelAt(platform::Point) override { return 0; }
  platform::WindowId Foreground() override { return 0; }
  platform::WindowId Desktop() override { return 0; }
  void Activate(platform::WindowId) override {}
  void Restore(platform::WindowId) override {}
  void RequestClose(platform::WindowId) override {}
  void Post(platform::WindowId, uint32_t, uint32_t, uint32_t) override {}
  void Send(platform::WindowId, uint32_t, uint32_t, uint32_t) override {}
};

}  // namespace
}  // namespace extern_commands

Result ExternFamily(Engine& engine) {
  using namespace extern_commands;
  const std::string& word = engine.slots.K(2);
  const SubCommand<Handler>* command =
      word == "get" ? FindSubCommand(kGetCommands, engine.slots.K(3)) : FindSubCommand(kCommands, word);
  if (!command) return UnknownCommand(engine);
  static NoWindows no_windows;
  ForeignWindows* windows = engine.platform.foreign_windows;
  return command->handler(engine, windows ? *windows : no_windows);
}

}  // namespace ixo
