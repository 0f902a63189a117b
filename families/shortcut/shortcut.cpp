// "shortcut" "create": a shortcut as the desktop has it, a desktop entry that
// starts the target with its arguments (install/shortcut_entry.h). Saved into
// the startup folder it starts the object at login.
//
// A shortcut that cannot be made is not written at all, and the script is told
// nothing, as it never was; the reason goes to the error stream, where an
// author running the engine from a terminal reads it.
#include "families/families.h"

#include <filesystem>

#include "base/charset.h"
#include "families/shortcut/shortcut_commands.h"
#include "install/shortcut_entry.h"
#include "interp/error_report.h"

namespace ixo {

namespace shortcut_commands {
namespace {

namespace fs = std::filesystem;

// The engine's icon in the desktop's icon theme, installed with it.
constexpr char kEngineIconName[] = "ixoengine";

std::string IconOf(const std::string& script_icon, const std::vector<std::string>& command) {
  if (script_icon.empty()) return command.size() == 2 && IsPackage(command[1]) ? kEngineIconName : "";
  // A theme's icon name stays a name.
  return LooksLikePath(script_icon) ? HostFilePath(script_icon) : WindowsTextToUtf8(script_icon);
}

Expected<void> CreateShortcut(Engine& engine) {
  const fs::path requested = engine.slots.P(1).empty() ? fs::path() : fs::path(HostFilePath(engine.slots.P(1)));
  if (requested.filename().empty()) return Fail("no file name was given");
  const fs::path file = install::ShortcutFilePath(requested);
  if (engine.slots.P(2).empty()) return Fail("no target was given");
  install::ShortcutEntry entry;
  entry.name = file.stem().string();
  entry.command = ShortcutCommand(engine, engine.slots.P(2), engine.slots.P(5));
  entry.icon = IconOf(engine.slots.P(4), entry.command);
  entry.comment = WindowsTextToUtf8(engine.slots.P(3));
  return install::WriteShortcut(file, entry);
}

}  // namespace
}  // namespace shortcut_commands

Result ShortcutFamily(Engine& engine) {
  if (engine.slots.K(2) != "create") return UnknownCommand(engine);
  Expected<void> created = shortcut_commands::CreateShortcut(engine);
  if (!created && engine.hooks.on_error_report)
    engine.hooks.on_error_report("shortcut create " + engine.slots.P(1) + " : " + created.error());
  return std::string();
}

}  // namespace ixo
