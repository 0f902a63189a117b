// The desktop's shell: opening a file, folder or address with what the desktop
// chooses for it, running a program, printing a document, showing a folder.
// Every path and program is passed as one argument of an argument vector: no
// text ever reaches a command interpreter.
#pragma once

#include <string>

namespace ixo::platform {

// The answers of the shell's operations. Scripts test "above 32 means it
// started", so success is a number above 32 and every failure one at or below.
enum ShellAnswer : int {
  kShellFileNotFound = 2,    // the file, folder or program does not exist
  kShellPathNotFound = 3,    // the folder to start in does not exist
  kShellNoAssociation = 31,  // nothing on this system opens or prints it
  kShellStarted = 42,
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens a host path or an address: a program file that may be run is started
  // with the parameters (one text, split into words as a command line is) in the
  // folder (empty: the current one); anything else goes to the desktop's opener.
  virtual int Open(const std::string& file, const std::string& parameters, const std::string& folder) = 0;
  // Prints a document through the desktop's printing system.
  virtual int Print(const std::string& file) = 0;
  // Shows a folder in the desktop's file manager.
  virtual int Explore(const std::string& folder) = 0;
};

}  // namespace ixo::platform
