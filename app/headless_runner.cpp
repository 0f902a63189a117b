/*
 * Builds an engine whose platform services come mostly from the runner's own virtual desktop,
 * clock, message box, dialogs and clipboard, with real system services, process starter and shell.
 * It then runs a loaded script or a package on that engine. The desktop's RunFor stands in as the
 * message loop, bounded by an optional time. It also dumps variables and reads script files,
 * assembling .ixs sources in memory.
 */
#include "app/headless_runner.h"

#include <fstream>
#include <iterator>
#include <ostream>

#include "families/families.h"
#include "interp/messages.h"
#include "interp/script_file.h"
#include "source/script_source.h"

namespace ixo {

HeadlessRunner::HeadlessRunner(std::ostream& out, std::ostream& err, platform::Size screen)
    : HeadlessRunner(out, err, StandardFamilies(), screen) {}

HeadlessRunner::HeadlessRunner(std::ostream& out, std::ostream& err, const FamilyTable& families,
                               platform::Size screen, platform::VirtualDisplay* display)
    : message_box_(out, answers_), file_dialogs_(out, answers_), desktop_(clock_, screen, display) {
  const PlatformServices services{
      .message_box = &message_box_,
      .clock = &clock_,
      .application = &desktop_,
      .window_system = &desktop_,
      .timers = &desktop_,
      .input = &desktop_,
      .process_starter = &process_starter_,
      .environment = &system_.environment,
      .wall_clock = &system_.wall_clock,
      .working_directory = &system_.working_directory,
      .files = &system_.files,
      .volumes = &system_.volumes,
      .frames = &desktop_,
      .stacking = &desktop_,
      .shapes = &desktop_,
      .monitors = &desktop_,
      .status_icons = &desktop_,
      .app_bars = &desktop_,
      .settings = &system_.settings,
      .semaphores = &system_.semaphores,
      .file_dialogs = &file_dialogs_,
      .clipboard = &clipboard_,
      .shell = &shell_,
      .foreign_windows = &foreign_windows_,
      .descriptors = &desktop_,
      .media = &media_players_,
      .wave_sounds = &wave_sounds_,
  };
  // The engine is made last, after every member service it refers to; windows_ then refers to the
  // windows PrepareEngine sets up for it.
  engine_ = std::make_unique<Engine>(services, families);
  windows_ = &PrepareEngine(*engine_, err);
}

void HeadlessRunner::Run(std::optional<uint64_t> run_for_ms) {
  RunLoadedObject(*engine_, *windows_, [&] { desktop_.RunFor(run_for_ms); });
}

bool HeadlessRunner::RunPackage(const RunArguments& arguments, std::optional<uint64_t> run_for_ms) {
  return RunObjectPackage(*engine_, *windows_, arguments, [&] { desktop_.RunFor(run_for_ms); });
}

void HeadlessRunner::DumpVariables(std::ostream& out) const {
  const VariableTable& variables = engine_->variables;
  // A variable with no elements prints no line.
  for (int v = 0; v < variables.count(); ++v) {
    const Variable& variable = variables.at(v);
    for (size_t i = 0; i < variable.elements.size(); ++i)
      out << variable.name << '[' << i << "]=" << variable.elements[i] << '\n';
  }
}

std::optional<std::vector<std::string>> ReadScriptLines(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = message::kCannotReadFile + path;
    return std::nullopt;
  }
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Only an exact lowercase ".ixs" ending counts as source; for example "a.IXS" is decoded as a
  // script file.
  if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".ixs") == 0) {
    source::AssembleResult assembled = source::Assemble(bytes, path);
    if (assembled.error) {
      error = assembled.error->ToString();
      return std::nullopt;
    }
    return std::move(assembled.lines);
  }
  // Anything else, .vexe included, is decoded as it is.
  return DecodeScriptFile(std::move(bytes));
}

}  // namespace ixo
