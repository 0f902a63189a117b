// The interpreter's state: everything a running object's script sees lives in one
// Engine, owned by the host (one per process in production, one per test).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/memory_budget.h"
#include "base/random_generator.h"
#include "interp/block_scan.h"
#include "interp/command_slots.h"
#include "interp/control_state.h"
#include "interp/current_header.h"
#include "interp/dispatcher.h"
#include "interp/execution_context.h"
#include "interp/extension_store.h"
#include "interp/line_cache.h"
#include "interp/script_image.h"
#include "interp/startup_state.h"
#include "interp/variables.h"
#include "platform/app_bars.h"
#include "platform/browser_views.h"
#include "platform/clipboard.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/descriptor_watches.h"
#include "platform/environment.h"
#include "platform/file_dialogs.h"
#include "platform/file_system.h"
#include "platform/foreign_windows.h"
#include "platform/input_state.h"
#include "platform/media_players.h"
#include "platform/message_box.h"
#include "platform/monitors.h"
#include "platform/named_semaphores.h"
#include "platform/process_starter.h"
#include "platform/shell.h"
#include "platform/status_icons.h"
#include "platform/timers.h"
#include "platform/volumes.h"
#include "platform/wall_clock.h"
#include "platform/wave_sounds.h"
#include "platform/window_frames.h"
#include "platform/window_shapes.h"
#include "platform/window_stacking.h"
#include "platform/window_system.h"
#include "platform/working_directory.h"

namespace ixo::system {
class SettingsStore;
}  // namespace ixo::system

namespace ixo {

// The platform services the interpreter calls. The host that creates the engine
// owns them and keeps them alive for the engine's lifetime.
struct PlatformServices {
  platform::MessageBox* message_box = nullptr;
  platform::Clock* clock = nullptr;
  platform::Application* application = nullptr;
  platform::WindowSystem* window_system = nullptr;
  platform::Timers* timers = nullptr;
  platform::InputState* input = nullptr;
  platform::ProcessStarter* process_starter = nullptr;
  platform::Environment* environment = nullptr;
  platform::WallClock* wall_clock = nullptr;
  platform::WorkingDirectory* working_directory = nullptr;
  // Files written where data could be lost: extraction, packages, pictures.
  platform::FileSystem* files = nullptr;
  // The drives: the root file system and the mounted media and network shares.
  platform::Volumes* volumes = nullptr;
  // Services a desktop may lack; a null one means the host has none, and the
  // families keep their state without it.
  platform::WindowFrames* frames = nullptr;
  platform::WindowStacking* stacking = nullptr;
  platform::WindowShapes* shapes = nullptr;
  platform::Monitors* monitors = nullptr;
  platform::StatusIcons* status_icons = nullptr;
  platform::AppBars* app_bars = nullptr;
  // The user's settings kept between runs.
  system::SettingsStore* settings = nullptr;
  // The counts that engines hold while they run, shared by all of them.
  platform::NamedSemaphores* semaphores = nullptr;
  // The dialogs for choosing files and folders; none: every dialog is cancelled.
  platform::FileDialogs* file_dialogs = nullptr;
  // The desktop's clipboard; none: the clipboard family keeps nothing and says so.
  platform::Clipboard* clipboard = nullptr;
  // Opening files, folders and addresses, printing, running programs; none:
  // nothing is started and the shell's "not found" answer is given.
  platform::Shell* shell = nullptr;
  // Every top-level window of the desktop, other programs' too; none: no window
  // is found and messages to other engines go nowhere.
  platform::ForeignWindows* foreign_windows = nullptr;
  // Sockets watched by the message loop, for the network families.
  platform::DescriptorWatches* descriptors = nullptr;
  // Web pages inside engine windows; none: the browser family is not available.
  platform::BrowserViews* browsers = nullptr;
  // Media players for the sound family's channels; none: the channels are not
  // available.
  platform::MediaPlayers* media = nullptr;
  // Wave sounds and the wave volume; none: sounds are not played and the
  // volume is kept by the family.
  platform::WaveSounds* wave_sounds = nullptr;
};

// Where the interpreter reaches out to subsystems built on top of it.
struct EngineHooks {
  // Called with every error report as it is made (the hosts print it to stderr).
  std::function<void(const std::string& report)> on_error_report;
  // The group name of an engine window, "" when it has none or does not exist.
  std::function<std::string(int window_index)> window_group_name;
  // Called when a raise starts an event's handler (hosts and tests trace events).
  std::function<void(const std::string& name, int window_index)> on_event_started;
  // Called before a message box is shown (engine windows drop their drag state).
  std::function<void()> before_message_box;
  // Called in order when the object shuts down, before its windows are unloaded:
  // families release what they hold (memory images, sound channels).
  std::vector<std::function<void()>> on_shutdown;
};

class Engine {
 public:
  Engine(PlatformServices services, const FamilyTable& family_table)
      : platform(services), families(family_table) {}
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  PlatformServices platform;
  const FamilyTable& families;
  EngineHooks hooks;
  ScriptImage script;
  CommandSlots slots;
  ExecutionContext context;
  EventQueue queue;
  // What the object's data may take; declared before everything charged to it.
  MemoryBudget memory;
  VariableTable variables{memory};
  ControlState control;
  BlockScanner blocks{script};
  RandomGenerator random;
  LineCache decoded_lines;
  CurrentHeader header;
  StartupState startup;
  // What families and the host keep for this engine (the engine windows, the
  // draw family's images, ...). Declared last, so it goes first and its state
  // may use everything above while it is destroyed.
  ExtensionStore extensions;
};

}  // namespace ixo
