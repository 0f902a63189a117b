// The shell on a freedesktop system: programs are started directly with their
// parameters split into an argument vector, documents, folders and addresses go
// to xdg-open, printing to the printing system's lp.
#pragma once

#include <string>

#include "platform/environment.h"
#include "platform/process_starter.h"
#include "platform/shell.h"

namespace ixo::platform {

class PosixShell : public Shell {
 public:
  PosixShell(ProcessStarter& starter, const Environment& environment)
      : starter_(starter), environment_(environment) {}
  int Open(const std::string& file, const std::string& parameters, const std::string& folder) override;
  int Print(const std::string& file) override;
  int Explore(const std::string& folder) override;

 private:
  // Hands a path or address to a helper program found on PATH.
  int StartHelper(const char* helper, const std::string& argument);

  ProcessStarter& starter_;
  const Environment& environment_;
};

// True for an address with a scheme ("https://...", "mailto:..."), which the
// desktop's opener understands; a single letter before ":" is a drive, not a scheme.
bool IsAddressWithScheme(const std::string& text);

}  // namespace ixo::platform
