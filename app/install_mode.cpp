/*
 * Installs or uninstalls the engine for the user and reports the outcome. UserMessages writes each
 * note to the error stream as it comes. It shows the final message once: in the engine's message
 * box when DISPLAY is set and a desktop host opens, and on standard output otherwise. Both modes
 * refuse to act while another instance is running. Install passes its progress notes through a
 * callback into the same UserMessages.
 */
#include "app/install_mode.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "app/desktop_host_loader.h"
#include "app/system_services.h"
#include "base/engine_version.h"
#include "install/engine_install.h"
#include "platform/message_box.h"
#include "platform/posix/spawn_process_starter.h"

namespace ixo {

namespace {

namespace fs = std::filesystem;

// Where the user reads the outcome: the message box when the display opens,
// otherwise standard output. Notes beside the outcome go to err in any case
// and, on the display, below the message.
class UserMessages {
 public:
  UserMessages(const platform::Environment& environment, std::ostream& out, std::ostream& err)
      : environment_(environment), out_(out), err_(err) {}

  void Note(const std::string& note) {
    err_ << "ixoengine: " << note << '\n';
    notes_.push_back(note);
  }

  void Show(const std::string& message) {
    std::optional<std::string> display = environment_.Variable("DISPLAY");
    // An unset or empty DISPLAY skips loading the host entirely; a host that fails to open is
    // reported on err, and the message falls back to out.
    if (display && !display->empty()) {
      Expected<std::unique_ptr<platform::DesktopHost>> host = OpenDesktopHost();
      if (host) {
        std::string text = message;
        // A blank line separates the message from the notes, which follow one per line.
        if (!notes_.empty()) text += "\n";
        for (const std::string& note : notes_) text += "\n" + note;
        (*host)->message_box->Show(text, platform::kEngineMessageStyle);
        return;
      }
      err_ << "ixoengine: " << host.error() << '\n';
    }
    out_ << message << '\n';
  }

 private:
  const platform::Environment& environment_;
  std::ostream& out_;
  std::ostream& err_;
  std::vector<std::string> notes_;
};

}  // namespace

int RunInstallMode(const std::string& program, bool another_instance, std::ostream& out, std::ostream& err) {
  SystemServices system;
  UserMessages messages(system.environment, out, err);
  if (another_instance) {
    messages.Show("An object is still running. Please close it before running install.");
    return 1;
  }
  platform::SpawnProcessStarter programs;
  install::InstallServices services{system.settings, system.environment, programs,
                                    [&messages](const std::string& note) { messages.Note(note); }};
  Expected<void> installed = install::InstallEngine(services, program);
  if (!installed) {
    err << "ixoengine: " << installed.error() << '\n';
    // The detailed error has already gone to err; the user sees only a short hint.
    messages.Show("Cannot install zodIzarez : please check if an object is not running.");
    return 1;
  }
  messages.Show(std::string("ixoEngine version ") + kEngineVersion + " has been installed on your computer.");
  return 0;
}

// The program's path is not needed to uninstall.
int RunUninstallMode(const std::string&, bool another_instance, std::ostream& out, std::ostream& err) {
  SystemServices system;
  UserMessages messages(system.environment, out, err);
  if (another_instance) {
    messages.Show("An object is still running. Please close it before running uninstall.");
    return 1;
  }
  platform::SpawnProcessStarter programs;
  install::InstallServices services{system.settings, system.environment, programs};
  install::Uninstalled uninstalled = install::UninstallEngine(services);
  // Problems met while removing are shown as notes, and the outcome message still lists what was
  // removed.
  for (const std::string& problem : uninstalled.problems) messages.Note(problem);

  std::string message;
  if (uninstalled.removed.empty()) {
    message = "ixoEngine was not installed in " + install::InstalledEnginePath(system.environment).string() + ".";
  } else {
    message = "ixoEngine has been removed from your computer:";
    for (const fs::path& file : uninstalled.removed) message += "\n  " + file.string();
  }
  message += "\nPackages are no longer opened with it.";
  messages.Show(message);
  std::error_code error;
  // symlink_status does not follow links, so even a dangling link left at either installed path
  // counts as left behind and gives status 1.
  bool left = fs::exists(fs::symlink_status(install::InstalledEnginePath(system.environment), error)) ||
              fs::exists(fs::symlink_status(install::InstalledModulePath(system.environment), error));
  return left ? 1 : 0;
}

}  // namespace ixo
