// What start-up decides for the whole run and other parts read: how the object
// presents itself, whether its folder stays, and the clocks' starting points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ixo {

struct StartupState {
  bool another_instance = false;   // another engine was running when this one started
  bool browser_available = false;
  bool media_present = false;
  bool keep_folder = false;        // the extraction folder outlives the run
  bool hidden = false;             // no taskbar button, never activated, not topmost
  bool show_in_taskbar = false;
  std::string command_line_file;   // the package name as the command line gave it
  std::string command_line_folder; // the full path of the package's folder, ending with "/"
  // Every argument after the program's own path, as given: the package first.
  std::vector<std::string> arguments;
  // The object's own version text, set by the system family's "_objectversion".
  std::string object_version;
  // The high-resolution counter at start (or at the last reset) and its frequency.
  uint64_t time_base_count = 0;
  uint64_t time_base_frequency = 1;
  uint32_t stopwatch_start = 0;    // millisecond tick of the last stopwatch start
};

}  // namespace ixo
