// The headless host: an object runs on a virtual desktop in memory, message
// boxes are printed as "[message] TEXT" lines, error reports go to the error
// stream, and a virtual clock jumps to the next due timer instead of waiting.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/object_run.h"
#include "app/system_services.h"
#include "interp/engine.h"
#include "media/virtual_media_players.h"
#include "media/virtual_wave_sounds.h"
#include "platform/headless/headless_answers.h"
#include "platform/headless/headless_file_dialogs.h"
#include "platform/headless/headless_message_box.h"
#include "platform/headless/memory_clipboard.h"
#include "platform/headless/virtual_clock.h"
#include "platform/headless/virtual_desktop.h"
#include "platform/headless/virtual_foreign_windows.h"
#include "platform/posix/posix_shell.h"
#include "platform/posix/spawn_process_starter.h"
#include "windows/engine_windows.h"

namespace ixo {

class HeadlessRunner {
 public:
  HeadlessRunner(std::ostream& out, std::ostream& err, platform::Size screen = platform::kDefaultScreenSize);
  // display: the one its virtual desktop shares with other runners' (their
  // engines then see each other's windows); none: a display of its own.
  HeadlessRunner(std::ostream& out, std::ostream& err, const FamilyTable& families,
                 platform::Size screen = platform::kDefaultScreenSize, platform::VirtualDisplay* display = nullptr);

  Engine& engine() { return *engine_; }
  EngineWindows& windows() { return *windows_; }
  platform::VirtualClock& clock() { return clock_; }
  platform::VirtualDesktop& desktop() { return desktop_; }
  platform::MemoryClipboard& clipboard() { return clipboard_; }
  // The answers its message boxes and file dialogs give, in the order asked.
  platform::HeadlessAnswers& answers() { return answers_; }
  // Replaces the starter of new processes (tests watch restarts with their own).
  void set_process_starter(platform::ProcessStarter& starter) { engine_->platform.process_starter = &starter; }
  // Replaces the user's settings store (tests keep their settings in memory or in a folder of their own).
  void set_settings(system::SettingsStore& settings) { engine_->platform.settings = &settings; }
  // Replaces the named semaphores (tests count in memory, apart from running engines).
  void set_semaphores(platform::NamedSemaphores& semaphores) { engine_->platform.semaphores = &semaphores; }
  // Replaces the file system (tests make writes fail through it).
  void set_files(platform::FileSystem& files) { engine_->platform.files = &files; }

  // Runs the loaded script as an object: initialization events, the main window
  // and its "load", then timers and queued events until the object ends, nothing
  // is scheduled any more, or the clock has advanced run_for_ms.
  void Run(std::optional<uint64_t> run_for_ms = std::nullopt);

  // The first half of Run: the object is started and its main window created,
  // but no timer has run yet (the caller drives the desktop).
  bool Start() { return StartLoadedObject(*engine_, *windows_); }

  // Runs the package as the desktop host does, on the virtual desktop.
  bool RunPackage(const RunArguments& arguments, std::optional<uint64_t> run_for_ms = std::nullopt);

  // Every element of every variable as "name[index]=value" lines, in variable
  // order and then element order.
  void DumpVariables(std::ostream& out) const;

 private:
  platform::HeadlessAnswers answers_;
  platform::HeadlessMessageBox message_box_;
  platform::HeadlessFileDialogs file_dialogs_;
  platform::VirtualClock clock_;
  platform::VirtualDesktop desktop_;
  platform::VirtualForeignWindows foreign_windows_{desktop_};
  // A restarted run stays headless.
  platform::SpawnProcessStarter process_starter_{{"--headless"}};
  SystemServices system_;
  platform::MemoryClipboard clipboard_;
  // Sound in virtual time, heard by no one.
  media::VirtualMediaPlayers media_players_{desktop_, clock_, system_.media_module};
  media::VirtualWaveSounds wave_sounds_;
  // Programs, documents and addresses start for real, as on the desktop.
  platform::PosixShell shell_{process_starter_, system_.environment};
  std::unique_ptr<Engine> engine_;
  EngineWindows* windows_ = nullptr;  // kept in the engine's extension store
};

// Reads a script to run: a script file (.vexe) as it is, a source file (.ixs)
// assembled in memory. On failure returns nothing and sets error.
std::optional<std::vector<std::string>> ReadScriptLines(const std::string& path, std::string& error);

}  // namespace ixo
