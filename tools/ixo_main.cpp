// ixo: the developer tool. Each sub-command is one entry of kSubCommands.
//   ixo asm FILE.ixs [-o FILE.vexe]   assemble source into a script file
//   ixo disasm FILE.vexe              print the source of a script file
//   ixo build FOLDER [-o NAME.ixo]    assemble FOLDER/*.ixs and pack the folder, keeping
//     [--FIELD VALUE]...            the object's identity in FOLDER/manifest.txt
//   ixo list PACKAGE                  show a package's header and directory
//   ixo extract PACKAGE DEST          unpack a package
//   ixo --help | --version
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "interp/script_file.h"
#include "source/script_source.h"
#include "tools/package_commands.h"
#include "tools/tool_command.h"

namespace ixo::source {
namespace {

using tool::Arguments;
using tool::kExitFailure;
using tool::kExitUsage;

// One row per sub-command; Main picks the row whose name equals the first argument.
struct SubCommand {
  std::string_view name;
  // Returning kExitUsage makes Main print the usage text and return that code.
  int (*run)(const Arguments& arguments);  // the arguments after the sub-command name
  std::string_view usage;                  // the arguments, as shown after "ixo NAME"
  std::string_view summary;
};

int RunAsm(const Arguments& arguments);
int RunDisasm(const Arguments& arguments);

// The order of the rows is the order of the lines in the usage text.
constexpr SubCommand kSubCommands[] = {
    {"asm", RunAsm, "FILE.ixs [-o FILE.vexe]", "assemble source into a script file (default: FILE.vexe)"},
    {"disasm", RunDisasm, "FILE.vexe", "print the source of a script file"},
    {"build", tool::RunBuild, "FOLDER [-o NAME.ixo] [--FIELD VALUE]...",
     "assemble FOLDER/*.ixs and pack the folder into a package; FIELD: object-id, family-id, creator, note, long-note"},
    {"list", tool::RunList, "PACKAGE", "show a package's header and directory"},
    {"extract", tool::RunExtract, "PACKAGE DEST", "unpack every file of a package into DEST"},
};

// Summaries line up three columns past the longest name plus usage. For "build", 5 + 39 = 44, and
// its call "build " plus usage is 45 characters, so 2 spaces follow it. Since each call is one
// character longer than its own name plus usage, the pad is always at least 2.
void WriteUsage(std::ostream& out) {
  size_t width = 0;
  for (const SubCommand& command : kSubCommands) width = std::max(width, command.name.size() + command.usage.size());
  out << "usage:\n";
  for (const SubCommand& command : kSubCommands) {
    const std::string call = std::string(command.name) + " " + std::string(command.usage);
    out << "  ixo " << call << std::string(width + 3 - call.size(), ' ') << command.summary << "\n";
  }
  out << "  ixo --help | --version\n";
}

// Usage goes to stderr, because this path is taken on misuse; --help writes to stdout instead.
int PrintUsage() {
  WriteUsage(std::cerr);
  return kExitUsage;
}

// Returns nullopt when the file cannot be opened or the read fails. An empty file gives an empty
// string.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream contents;
  contents << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return std::move(contents).str();
}

// The failure check comes after close(), so an error while flushing also counts.
bool WriteFile(const std::string& path, std::string_view contents) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  file.close();
  return !file.fail();
}

// Takes one input not starting with "-" and at most one "-o NAME". A repeated input, a second
// "-o", a "-o" with no name, or any other dash argument returns kExitUsage. Without -o,
// "clock.ixs" becomes "clock.vexe".
int RunAsm(const Arguments& arguments) {
  std::optional<std::string> input;
  std::optional<std::string> output;
  for (size_t index = 0; index < arguments.size(); ++index) {
    if (arguments[index] == "-o" && index + 1 < arguments.size() && !output) {
      output = std::string(arguments[++index]);
    } else if (!arguments[index].starts_with("-") && !input) {
      input = std::string(arguments[index]);
    } else {
      return kExitUsage;
    }
  }
  if (!input) return kExitUsage;
  if (!output) output = std::filesystem::path(*input).replace_extension(".vexe").string();
  // The paths are compared as strings, so "x.vexe" given as the input with no -o is refused rather
  // than overwritten.
  if (*output == *input) {
    std::cerr << "ixo: the output would overwrite " << *input << "; name another with -o\n";
    return kExitFailure;
  }

  const std::optional<std::string> source = ReadFile(*input);
  if (!source) {
    std::cerr << "ixo: cannot read " << *input << "\n";
    return kExitFailure;
  }
  const AssembleResult result = Assemble(*source, *input);
  if (result.error) {
    std::cerr << result.error->ToString() << "\n";
    return kExitFailure;
  }
  if (!WriteFile(*output, EncodeScriptFile(result.lines))) {
    std::cerr << "ixo: cannot write " << *output << "\n";
    return kExitFailure;
  }
  return 0;
}

// Takes exactly one argument, which must not start with "-". The output is flushed and stdout
// checked, so a failed write gives an error instead of exit code 0.
int RunDisasm(const Arguments& arguments) {
  if (arguments.size() != 1 || arguments[0].starts_with("-")) return kExitUsage;
  const std::string input(arguments[0]);
  const std::optional<std::string> script = ReadFile(input);
  if (!script) {
    std::cerr << "ixo: cannot read " << input << "\n";
    return kExitFailure;
  }
  std::cout << Disassemble(DecodeScriptFile(*script));
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "ixo: cannot write the output\n";
    return kExitFailure;
  }
  return 0;
}

// With no arguments, the usage text goes to stderr with kExitUsage. "--help" or "-h" alone writes
// it to stdout and returns 0, and an unknown name also ends in the usage text.
int Main(const Arguments& arguments) {
  if (arguments.empty()) return PrintUsage();
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    WriteUsage(std::cout);
    return 0;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    std::cout << "ixo " << IXO_BUILD_VERSION << "\n";
    return 0;
  }
  for (const SubCommand& command : kSubCommands)
    if (command.name == arguments[0]) {
      int code = command.run(Arguments(arguments.begin() + 1, arguments.end()));
      return code == kExitUsage ? PrintUsage() : code;
    }
  std::cerr << "ixo: unknown command " << arguments[0] << "\n";
  return PrintUsage();
}

}  // namespace
}  // namespace ixo::source

// argv[0] is dropped, so Main sees the sub-command name first.
int main(int argc, char** argv) { return ixo::source::Main(ixo::source::Arguments(argv + 1, argv + argc)); }
