// ixoengine: runs an object, builds a package, or installs itself for the user.
//   ixoengine PACKAGE.ixo [/norestart] [ARGUMENT...]
//   ixoengine --headless [--run-for MS] [--screen WxH] [--dump-vars] [--answer TEXT]... FILE [/norestart] [ARGUMENT...]
//   ixoengine /make[/exe][xK] FOLDER NAME OBJID CREATOR NOTE LONGNOTE FAMILY
//   ixoengine /setup | /uninstall
//   ixoengine --help | --version
// FILE is a package (.ixo), a script file (.vexe) or a script source (.ixs).
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop_runner.h"
#include "app/headless_runner.h"
#include "app/install_mode.h"
#include "app/object_run.h"
#include "base/ascii_case.h"
#include "families/ixo/command_line_build.h"
#include "interp/script_loader.h"
#include "package/extraction_folder.h"
#include "platform/posix/posix_environment.h"
#include "platform/posix/sysv_named_semaphores.h"
#include "settings/ixo_home.h"

namespace {

constexpr const char* kUsage =
    "usage: ixoengine PACKAGE.ixo [/norestart] [ARGUMENT...]\n"
    "       ixoengine --headless [--run-for MS] [--screen WxH] [--dump-vars] [--answer TEXT]... FILE [/norestart]\n"
    "                            [ARGUMENT...]\n"
    "       ixoengine /make[/exe][xK] FOLDER NAME OBJID CREATOR NOTE LONGNOTE FAMILY\n"
    "       ixoengine /setup | /uninstall\n"
    "       ixoengine --help | --version\n"
    "  FILE is a package (.ixo), a script file (.vexe) or a script source (.ixs)\n"
    "  --answer TEXT answers the next message box or file dialog of a headless run, in order: a button\n"
    "  (ok, cancel, yes, no, retry, abort, ignore or its number), a path (several joined by ^^ for an open\n"
    "  dialog, PATH|N for a save dialog's filter N) or cancel; without one, the first button, or cancelled\n"
    "  /setup installs the engine for this user as ~/.local/bin/ixoengine and opens packages with it;\n"
    "  /uninstall takes it away again\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

// "--help" and "--version" answer on standard output; nothing when the
// arguments ask for something else.
std::optional<int> AnswerQuestion(const std::vector<std::string>& args) {
  if (args.size() != 2) return std::nullopt;
  if (args[1] == "--help" || args[1] == "-h") {
    std::cout << kUsage;
    return 0;
  }
  if (args[1] == "--version") {
    std::cout << "ixoengine " << ixo::kEngineVersion << " (build " << IXO_BUILD_VERSION << ")\n";
    return 0;
  }
  return std::nullopt;
}

std::optional<uint64_t> ParseMilliseconds(const std::string& text) {
  char* end = nullptr;
  unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || text[0] == '-') return std::nullopt;
  return value;
}

std::optional<ixo::platform::Size> ParseScreen(const std::string& text) {
  int width = 0, height = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width <= 0 || height <= 0)
    return std::nullopt;
  return ixo::platform::Size{width, height};
}

std::string Trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(" \t"));
  text.erase(text.find_last_not_of(" \t") + 1);
  return text;
}

// The program's own file, to start it again; argv[0] when the system cannot tell.
std::string ProgramPath(const char* argv0) {
  std::vector<char> buffer(4096);
  ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  return length > 0 ? std::string(buffer.data(), static_cast<size_t>(length)) : std::string(argv0);
}

struct HeadlessOptions {
  bool dump_vars = false;
  std::optional<uint64_t> run_for;
  ixo::platform::Size screen = ixo::platform::kDefaultScreenSize;
  // What the message boxes and file dialogs answer, in order.
  std::vector<std::string> answers;
  // The file, then the arguments the object reads ("/norestart" first in a restarted run).
  std::vector<std::string> files;
};

std::optional<HeadlessOptions> ParseHeadlessOptions(const std::vector<std::string>& args) {
  HeadlessOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool has_value = i + 1 < args.size();
    if (arg == "--headless") continue;
    if (arg == "--dump-vars") {
      options.dump_vars = true;
    } else if (arg == "--run-for" && has_value) {
      if (!(options.run_for = ParseMilliseconds(args[++i]))) return std::nullopt;
    } else if (arg == "--screen" && has_value) {
      std::optional<ixo::platform::Size> screen = ParseScreen(args[++i]);
      if (!screen) return std::nullopt;
      options.screen = *screen;
    } else if (arg == "--answer" && has_value) {
      options.answers.push_back(args[++i]);
    } else if (arg.starts_with("--")) {
      return std::nullopt;
    } else {
      options.files.push_back(arg);
    }
  }
  if (options.files.empty()) return std::nullopt;
  return options;
}

// Scripts end in .vexe or .ixs; everything else is taken for a package.
bool IsScript(const std::string& file) { return file.ends_with(".vexe") || file.ends_with(".ixs"); }

int RunHeadless(const std::string& program, bool another_instance, const HeadlessOptions& options) {
  ixo::HeadlessRunner runner(std::cout, std::cerr, options.screen);
  for (const std::string& answer : options.answers) runner.answers().Push(answer);
  const std::string& file = options.files[0];
  if (IsScript(file)) {
    std::string error;
    std::optional<std::vector<std::string>> lines = ixo::ReadScriptLines(file, error);
    if (!lines) {
      std::cerr << error << '\n';
      return 1;
    }
    ixo::LoadScriptLines(runner.engine(), *lines);
    runner.engine().startup.arguments = options.files;
    runner.Run(options.run_for);
  } else {
    std::string restart = options.files.size() > 1 ? options.files[1] : "";
    if (!runner.RunPackage({program, file, restart, another_instance, options.files}, options.run_for)) return 1;
  }
  if (options.dump_vars) runner.DumpVariables(std::cout);
  return 0;
}

int Build(const std::string& program, const std::vector<std::string>& args) {
  ixo::HeadlessRunner runner(std::cout, std::cerr);
  ixo::BuildOutcome outcome = ixo::BuildFromCommandLine(runner.engine(), args);
  // "/exe" runs the package just built, named from the folder and the name, on
  // the desktop as opening it would.
  if (ixo::LowerAscii(args[1]).find("/exe") != std::string::npos && args.size() > 3) {
    ixo::platform::SpawnProcessStarter starter;
    starter.StartEngine(program, {args[2] + args[3] + ".ixo"});
  }
  return outcome == ixo::BuildOutcome::kBuilt ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (std::optional<int> answered = AnswerQuestion(args)) return *answered;
  const std::string program = ProgramPath(argv[0]);
  const ixo::platform::PosixEnvironment environment;
  // Every engine holds a count on the instance semaphore while it runs, in any
  // mode, so that installing can tell whether an object is running.
  ixo::platform::SysvNamedSemaphores semaphores(ixo::system::IxoHome(environment) / ixo::system::kSemaphoreFolderName);
  const ixo::platform::HeldCount instance(semaphores, ixo::platform::kInstanceSemaphoreName);
  const bool another_instance = instance.previous_count().value_or(0) > ixo::platform::kSemaphoreInitialCount;
  if (ixo::Expected<std::string> temporary = ixo::EngineTemporaryFolder(environment); !temporary)
    std::cerr << "ixoengine: " << temporary.error() << '\n';

  const std::string mode = args.size() > 1 ? ixo::LowerAscii(Trimmed(args[1])) : "";
  if (mode == "/setup") return ixo::RunInstallMode(program, another_instance, std::cout, std::cerr);
  if (mode == "/uninstall") return ixo::RunUninstallMode(program, another_instance, std::cout, std::cerr);
  if (mode.find("/make") != std::string::npos) return Build(program, args);

  std::vector<std::string> rest(args.begin() + 1, args.end());
  bool headless = !rest.empty() && rest[0] == "--headless";
  if (!headless) {
    if (!rest.empty() && rest[0].starts_with("--")) return Usage();
    return ixo::RunOnDesktop(
        {program, args.size() > 1 ? args[1] : "", args.size() > 2 ? args[2] : "", another_instance, rest}, std::cerr);
  }
  std::optional<HeadlessOptions> options = ParseHeadlessOptions(rest);
  if (!options) return Usage();
  return RunHeadless(program, another_instance, *options);
}
