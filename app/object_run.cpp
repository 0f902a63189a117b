#include "app/object_run.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "base/ascii_case.h"
#include "families/ixo/object_package.h"
#include "interp/engine.h"
#include "interp/error_report.h"
#include "interp/event_runner.h"
#include "interp/messages.h"
#include "interp/script_loader.h"
#include "package/extraction_folder.h"
#include "platform/posix/host_path.h"
#include "windows/engine_windows.h"
#include "windows/window_messages.h"

namespace ixo {

namespace {

namespace fs = std::filesystem;

std::string Trimmed(std::string text) {
  const char* blanks = " \t\r\n";
  text.erase(0, text.find_first_not_of(blanks));
  text.erase(text.find_last_not_of(blanks) + 1);
  return text;
}

// With no package named, a copy of the program named after an object runs the
// package of that name beside it: "clock.exe" runs "clock.ixo", "clock" runs
// "clock.ixo".
std::string DefaultPackage(const std::string& program) {
  std::string lowered = LowerAscii(program);
  size_t at = lowered.find(".exe");
  if (at == std::string::npos) return program + ".ixo";
  std::string name = program;
  for (; at != std::string::npos; at = LowerAscii(name).find(".exe", at + 4)) name.replace(at, 4, ".ixo");
  return name;
}

// Appends a library's script lines after the object's own. A missing library
// counts as empty.
void AppendLibrary(const std::string& script_path, const std::string& library_path) {
  std::ifstream library(library_path, std::ios::binary);
  if (!library) return;
  std::ofstream script(script_path, std::ios::binary | std::ios::app);
  // Both files are stored inverted; a line break between them keeps their last
  // and first lines apart (CR inverted is 0xF2).
  script << static_cast<char>(0xF2) << library.rdbuf();
}

// A package that cannot be extracted is tried once more in a new process,
// which gets the package and "/norestart" and so restarts no further. The
// reason goes to the error stream both times and, when the second try fails
// too, into the message box.
void RestartOnce(Engine& engine, const RunArguments& arguments, const std::string& reason) {
  const std::string& package = engine.header.package_path;
  const bool restarted = LowerAscii(Trimmed(arguments.restart)) == "/norestart";
  if (engine.hooks.on_error_report)
    engine.hooks.on_error_report("Cannot open " + package + " : " + reason +
                                 (restarted ? "." : "; trying once more in a new process."));
  if (restarted) {
    EngineMessageBox(engine, "Cannot open this object : " + package + "##" + reason);
    return;
  }
  engine.platform.process_starter->StartEngine(arguments.program, {package, "/norestart"});
}

// The package cannot be run at all: the error stream says why, for a user who
// started the engine from a terminal, and so does the message box.
void CannotRun(Engine& engine, const std::string& text) {
  if (engine.hooks.on_error_report) {
    std::string line = text;
    for (size_t at = line.find("##"); at != std::string::npos; at = line.find("##", at)) line.replace(at, 2, " - ");
    engine.hooks.on_error_report(line);
  }
  EngineMessageBox(engine, text);
}

}  // namespace

bool StartLoadedObject(Engine& engine, EngineWindows& windows) {
  // Found on disk, without loading the media framework.
  engine.startup.media_present = engine.platform.media && engine.platform.media->Available();
  engine.startup.time_base_count = engine.platform.clock->HighResolutionCount();
  engine.startup.time_base_frequency = engine.platform.clock->HighResolutionFrequency();
  RunGuarded(windows, [&] { RaiseEvent(engine, "_initialize", true, 0, false); });
  RunGuarded(windows, [&] { RaiseEvent(engine, "initialize", true, 0, false); });
  if (engine.context.shutting_down || engine.platform.application->TerminateRequested()) return false;
  CreateEngineWindow(windows, 0);
  return true;
}

void RunLoadedObject(Engine& engine, EngineWindows& windows, const MessageLoop& message_loop) {
  if (StartLoadedObject(engine, windows)) message_loop();
  RunGuarded(windows, [&] { EngineShutdown(windows, true); });
  // The loop has ended: a shutdown that a failing "unload" or "terminate" cut
  // short (or that the script refused) still closes the windows.
  EngineShutdown(windows, false);
}

bool RunObjectPackage(Engine& engine, EngineWindows& windows, const RunArguments& arguments,
                      const MessageLoop& message_loop) {
  engine.startup.another_instance = arguments.another_instance;
  engine.startup.browser_available = engine.platform.browsers != nullptr;
  std::string file = LowerAscii(arguments.package);
  if (file.empty()) file = DefaultPackage(arguments.program);
  engine.startup.command_line_file = file;
  engine.startup.arguments = arguments.all;
  if (arguments.all.empty()) engine.startup.arguments = {arguments.package, arguments.restart};
  if (file.find(".ixo") == std::string::npos) {
    CannotRun(engine, message::kCannotReadFile + file);
    return false;
  }
  const std::string package_file = HostPath(file);
  if (!fs::is_regular_file(package_file)) {
    CannotRun(engine, "Cannot find " + file + "##IxoEngine version " + kEngineVersion);
    return false;
  }
  engine.header.package_path = file;
  // Its folder in full now: the working folder changes once the object runs.
  std::error_code error;
  const fs::path package_folder = fs::absolute(package_file, error).parent_path();
  if (!error) engine.startup.command_line_folder = (package_folder / "").string();
  engine.header.object_name = fs::path(HostPath(file)).stem().string();
  engine.header.object_name = LowerAscii(engine.header.object_name);
  engine.platform.window_system->NameWindowsAfter(engine.header.object_name);

  // The unique id of the extraction folder must not be guessable, so the
  // generator is seeded from the system's entropy before extracting; the main
  // window seeds it from the clock again for the script.
  engine.random.Seed(std::random_device{}());
  ExtractRequest request;
  request.package_path = package_file;
  request.make_extraction_folder = true;
  request.register_instance = true;
  if (Expected<void> extracted = ExtractPackage(engine, request); !extracted) {
    RestartOnce(engine, arguments, extracted.error());
    return false;
  }
  const std::string folder = engine.header.extraction_folder;
  // Relative paths in the script start from the object's own folder while it runs.
  platform::WorkingDirectory& directory = *engine.platform.working_directory;
  const Expected<std::string> previous_directory = directory.Current();
  // An object whose folder cannot be made current still runs, as it always has.
  (void)directory.ChangeTo(folder);
  engine.startup.keep_folder = false;

  const std::string script = folder + "identity.vexe";
  for (const char* library : {"_identity.lib", "_identity2.lib"})
    if (fs::exists(folder + library)) AppendLibrary(script, folder + library);
  // A package without its script ends at once: the loader has asked the
  // application to terminate.
  (void)LoadScript(engine, script);
  RunLoadedObject(engine, windows, message_loop);

  if (previous_directory) (void)directory.ChangeTo(*previous_directory);
  if (!engine.startup.keep_folder) RemoveFolder(folder);
  engine.extensions.Erase<ObjectInstanceCounts>();
  return true;
}

}  // namespace ixo
