// The folders of the engine and of the running object: where it was extracted,
// where its package came from, its temporary folder, where the engine is
// installed and where it keeps its files.
#include <filesystem>
#include <system_error>

#include "families/path/path_commands.h"
#include "install/user_folders.h"
#include "package/extraction_folder.h"
#include "platform/posix/posix_environment.h"
#include "settings/ixo_home.h"

namespace ixo::path_commands {

namespace {

// The engine's environment; the process's own for a host that hands none.
const platform::Environment& EnvironmentOf(const Engine& engine) {
  static const platform::PosixEnvironment process_environment;
  if (engine.platform.environment) return *engine.platform.environment;
  return process_environment;
}

// Where relative paths go now: the answer for an object that has no folder of its own.
std::string WorkingFolder(const Engine& engine) {
  if (engine.platform.working_directory)
    if (Expected<std::string> current = engine.platform.working_directory->Current()) return *current;
  std::error_code error;
  return std::filesystem::current_path(error).string();
}

// The folder part of a path as the command line gave it, "/" kept at its end.
std::string FolderPart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

Result RscCommand(Engine& engine) {
  const std::string& folder = engine.header.extraction_folder;
  return HostFolderAnswer(folder.empty() ? WorkingFolder(engine) : folder, engine.slots.P(1));
}

// The engine's own folder in the temporary folder, created when missing; it is
// never another user's folder or a link (package/extraction_folder.h). When no
// such folder can be had the answer is empty.
Result TempCommand(Engine& engine) {
  Expected<std::string> folder = EngineTemporaryFolder(EnvironmentOf(engine));
  if (!folder) {
    if (engine.hooks.on_error_report) engine.hooks.on_error_report("path temp: " + folder.error());
    return std::string();
  }
  return HostFolderAnswer(*folder, engine.slots.P(1));
}

// The package's folder as start-up found it, a full path even when the command
// line named the package relative to the folder the engine started in.
Result AppCommand(Engine& engine) {
  std::string folder = engine.startup.command_line_folder;
  if (folder.empty()) folder = FolderPart(engine.startup.command_line_file);
  if (folder.empty()) folder = WorkingFolder(engine);
  return HostFolderAnswer(folder, engine.slots.P(1));
}

// The installed engine's folder, ~/.local/bin.
Result SystemCommand(Engine& engine) {
  return HostFolderAnswer(install::UserFoldersOf(EnvironmentOf(engine)).program.parent_path().string(),
                          engine.slots.P(1));
}

// The engine's own folder, $IXO_HOME.
Result WindowsCommand(Engine& engine) {
  return HostFolderAnswer(system::IxoHome(EnvironmentOf(engine)).string(), engine.slots.P(1));
}

}  // namespace ixo::path_commands
