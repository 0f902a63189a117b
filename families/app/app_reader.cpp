// "reader" ...: the engine itself. Its version and the installed one, the check
// an object makes that the engine is recent enough, the installed engine's path,
// installing a starter engine the object placed, and removing the file types.
#include <optional>
#include <string>

#include "base/ascii_case.h"
#include "base/engine_version.h"
#include "families/app/app_commands.h"
#include "families/subcommand_table.h"
#include "install/engine_install.h"
#include "interp/error_report.h"
#include "interp/value_text.h"
#include "platform/message_box.h"
#include "platform/posix/program_search.h"

namespace ixo::app_commands {

namespace {

// An object that gives no number asks for this version.
constexpr int32_t kDefaultMinimumVersion = 120;
constexpr const char* kMinimumVersionCaption = "zodizarez";
constexpr unsigned kMinimumVersionStyle =
    platform::kButtonsYesNo | platform::kIconInformation | platform::kTopmost;
// The desktop's opener of addresses, started with the address as its one argument.
constexpr const char* kAddressOpener = "xdg-open";

// The services installing needs; nothing when the engine has no settings store.
std::optional<install::InstallServices> InstallServicesOf(Engine& engine) {
  PlatformServices& platform = engine.platform;
  if (!platform.settings || !platform.environment || !platform.process_starter) return std::nullopt;
  return install::InstallServices{*platform.settings, *platform.environment, *platform.process_starter};
}

bool IsWebAddress(const std::string& address) {
  const std::string lower = LowerAscii(address);
  return lower.starts_with("http:") || lower.starts_with("https:");
}

// Only web addresses are handed to the desktop: anything else the script gives
// (a file, a program, an option for the opener) is refused and reported.
void OpenWebAddress(Engine& engine, const std::string& address) {
  if (address.empty()) return;
  if (!IsWebAddress(address)) {
    ReportError(engine, "Only web addresses (http: or https:) are opened : " + address);
    return;
  }
  std::optional<std::string> opener = platform::FindProgram(*engine.platform.environment, kAddressOpener);
  if (!opener || !engine.platform.process_starter->Start(*opener, {address}))
    ReportError(engine, "Cannot open " + address + " : " + kAddressOpener + " cannot be started.");
}

// Every "~" and every "^^" becomes a carriage return.
std::string WithLineBreaks(const std::string& text) {
  std::string broken;
  broken.reserve(text.size());
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '~') {
      broken += '\r';
    } else if (text.compare(at, 2, "^^") == 0) {
      broken += '\r';
      ++at;
    } else {
      broken += text[at];
    }
  }
  return broken;
}

// An engine older than the object needs: the user is told, may open the address
// where a newer one is found, and the object ends.
Result MinimumVersionCommand(Engine& engine) {
  if (kEngineVersionNumber >= Number(engine, 1, kDefaultMinimumVersion)) return kNoResult;
  const std::string message = WithLineBreaks(engine.slots.P(2));
  const std::string address = engine.slots.P(3);
  if (engine.hooks.before_message_box) engine.hooks.before_message_box();
  const int answer =
      engine.platform.message_box->ShowWithCaption(message, kMinimumVersionCaption, kMinimumVersionStyle);
  if (answer == platform::kAnswerYes) OpenWebAddress(engine, address);
  CloseApplication(engine);
  return kNoResult;
}

Result InstalledVersionCommand(Engine& engine) {
  system::SettingsStore* settings = engine.platform.settings;
  return NumberText(settings ? install::InstalledEngineVersion(*settings) : 0);
}

constexpr SubCommand<Handler> kVersionCommands[] = {
    {"current", [](Engine&) -> Result { return std::string(kEngineVersion); }},
    {"installed", InstalledVersionCommand},
    {"minimum", MinimumVersionCommand},
};

Result ReaderVersionCommand(Engine& engine) {
  const SubCommand<Handler>* command = FindSubCommand(kVersionCommands, engine.slots.K(4));
  return command ? command->handler(engine) : UnknownCommand(engine);
}

Result InstalledPathCommand(Engine& engine) {
  return install::InstalledEnginePath(*engine.platform.environment).string();
}

// Without a settings store nothing can be registered, so nothing is copied.
Result InstallCommand(Engine& engine) {
  std::optional<install::InstallServices> services = InstallServicesOf(engine);
  if (!services) return std::string("CannotCopyFile");
  switch (install::InstallStarter(*services, install::StarterEnginePath(*engine.platform.environment))) {
    case install::StarterInstall::kNewerVersionFound: return std::string("NewerVersionFound");
    case install::StarterInstall::kCannotCopyFile: return std::string("CannotCopyFile");
    case install::StarterInstall::kSuccess: break;
  }
  return std::string("Success");
}

Result ReaderUninstallCommand(Engine& engine) {
  if (std::optional<install::InstallServices> services = InstallServicesOf(engine))
    install::UnregisterFileTypes(*services);
  return kNoResult;
}

constexpr SubCommand<Handler> kReaderCommands[] = {
    {"countinstances", ReaderCountInstancesCommand},
    {"version", ReaderVersionCommand},
    {"filename", InstalledPathCommand},
    {"install", InstallCommand},
    {"uninstall", ReaderUninstallCommand},
};

}  // namespace

Result ReaderCommand(Engine& engine) {
  const SubCommand<Handler>* command = FindSubCommand(kReaderCommands, engine.slots.K(3));
  return command ? command->handler(engine) : UnknownCommand(engine);
}

}  // namespace ixo::app_commands
