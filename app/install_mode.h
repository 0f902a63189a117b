// "ixoengine /setup" and "ixoengine /uninstall": installing the engine for the
// user and taking it away again (install/engine_install.h). Their messages go
// to the engine's message box on a desktop, to out without one.
#pragma once

#include <iosfwd>
#include <string>

namespace ixo {

// Installs the running program (program is its own file). Refused while
// another engine runs. Returns 0 when installed, 1 otherwise; why on err.
int RunInstallMode(const std::string& program, bool another_instance, std::ostream& out, std::ostream& err);

// Removes the file types and the installed engine. Refused while another
// engine runs. Returns 0 when nothing installed is left, 1 otherwise.
int RunUninstallMode(const std::string& program, bool another_instance, std::ostream& out, std::ostream& err);

}  // namespace ixo
