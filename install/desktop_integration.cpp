#include "install/desktop_integration.h"

#include <string_view>
#include <system_error>

#include "install/atomic_file.h"
#include "install/embedded_data.h"
#include "install/mime_defaults.h"

namespace ixo::install {

namespace {

namespace fs = std::filesystem;

// What update-mime-database makes from the packages in mime/packages/.
constexpr const char* kMimeDatabaseFiles[] = {"XMLnamespaces", "aliases", "generic-icons", "globs",
                                              "globs2",        "icons",   "magic",         "mime.cache",
                                              "subclasses",    "treemagic", "types",       "version"};
// What update-desktop-database makes from the entries in applications/.
constexpr char kDesktopDatabaseFile[] = "mimeinfo.cache";

// The Debian package that brings a tool, for the message that it is missing.
struct Tool {
  const char* program;
  const char* package;
};
constexpr Tool kMimeTool{"update-mime-database", "shared-mime-info"};
constexpr Tool kDesktopTool{"update-desktop-database", "desktop-file-utils"};
constexpr Tool kDefaultsTool{"xdg-mime", "xdg-utils"};
constexpr Tool kIconCacheTool{"gtk-update-icon-cache", "libgtk-3-bin"};

// Runs a tool to its end; a word for the user when it is missing or failed.
void Run(platform::ProcessStarter& programs, const Tool& tool, const std::vector<std::string>& arguments,
         std::vector<std::string>& notices) {
  std::optional<int> status = programs.RunToEnd(tool.program, arguments);
  if (!status)
    notices.push_back(std::string(tool.program) + " was not found (it comes with the package " + tool.package +
                      "); the desktop learns of the change once it has run");
  else if (*status != 0)
    notices.push_back(std::string(tool.program) + " ended with status " + std::to_string(*status));
}

void Write(const fs::path& file, std::string_view bytes, std::vector<std::string>& notices) {
  Expected<void> written = WriteFileAtomically(file, bytes, 0644);
  if (!written) notices.push_back(written.error());
}

void Remove(const fs::path& file, std::vector<std::string>& notices) {
  std::error_code error;
  fs::remove(file, error);
  if (error) notices.push_back("cannot remove " + file.string() + ": " + error.message());
}

// Whether the folder and those inside it hold no file whose name ends with suffix.
bool HoldsNone(const fs::path& folder, std::string_view suffix) {
  std::error_code error;
  for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    if (entry->path().filename().string().ends_with(suffix)) return false;
  return true;
}

// A reserved character of the Exec key: an argument holding one is quoted.
bool IsReserved(char c) { return std::string_view(" \t\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos; }

std::string DesktopEntry(const std::string& exec) {
  std::string entry(DesktopEntryTemplate());
  const std::string_view placeholder = "@EXEC@";
  size_t at = entry.find(placeholder);
  if (at != std::string::npos) entry.replace(at, placeholder.size(), exec);
  return entry;
}

}  // namespace

DesktopFiles DesktopFilesIn(const fs::path& data) {
  return DesktopFiles{
      .mime_package = data / "mime" / "packages" / "ixoengine.xml",
      .desktop_entry = data / "applications" / kDesktopEntryName,
      .icon = data / "icons" / "hicolor" / "scalable" / "apps" / "ixoengine.svg",
  };
}

Expected<std::string> DesktopExecArgument(const std::string& program) {
  bool quote = false;
  for (char c : program) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      return Fail("the path " + program + " holds a control character, which a desktop entry cannot name");
    quote = quote || IsReserved(c);
  }
  // Inside quotes, ", `, $ and \ take a backslash; "%" is doubled everywhere
  // (a field code otherwise). The key's own escapes then double every backslash.
  std::string argument;
  for (char c : program) {
    if (c == '%')
      argument += "%%";
    else if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
      (argument += '\\') += c;
    else
      argument += c;
  }
  if (quote) argument = '"' + argument + '"';
  std::string escaped;
  for (char c : argument) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::vector<std::string> RegisterWithDesktop(platform::ProcessStarter& programs, const UserFolders& folders,
                                             const std::string& engine_path) {
  std::vector<std::string> notices;
  const DesktopFiles files = DesktopFilesIn(folders.data);
  Write(files.mime_package, MimePackageXml(), notices);
  Write(files.icon, EngineIconSvg(), notices);
  Expected<std::string> exec = DesktopExecArgument(engine_path);
  if (exec)
    Write(files.desktop_entry, DesktopEntry(*exec), notices);
  else
    notices.push_back(exec.error());

  Run(programs, kMimeTool, {(folders.data / "mime").string()}, notices);
  Run(programs, kDesktopTool, {(folders.data / "applications").string()}, notices);
  // A theme folder with a cache is read from the cache only.
  const fs::path hicolor = folders.data / "icons" / "hicolor";
  std::error_code error;
  if (fs::exists(hicolor / "icon-theme.cache", error))
    Run(programs, kIconCacheTool, {"-f", "-t", hicolor.string()}, notices);
  if (exec) Run(programs, kDefaultsTool, {"default", kDesktopEntryName, kObjectMimeType, kExtensionMimeType}, notices);
  return notices;
}

std::vector<std::string> UnregisterFromDesktop(platform::ProcessStarter& programs, const UserFolders& folders) {
  std::vector<std::string> notices;
  const DesktopFiles files = DesktopFilesIn(folders.data);
  Remove(files.mime_package, notices);
  Remove(files.desktop_entry, notices);
  Remove(files.icon, notices);
  Expected<void> defaults = RemoveApplicationFrom(folders.config / "mimeapps.list", kDesktopEntryName);
  if (!defaults) notices.push_back(defaults.error());

  const fs::path mime = folders.data / "mime", applications = folders.data / "applications";
  std::error_code error;
  if (fs::is_directory(mime / "packages", error)) {
    Run(programs, kMimeTool, {mime.string()}, notices);
    // With no package left the database describes nothing: it goes too.
    if (HoldsNone(mime / "packages", ".xml"))
      for (const char* generated : kMimeDatabaseFiles) Remove(mime / generated, notices);
  }
  if (fs::is_directory(applications, error)) {
    Run(programs, kDesktopTool, {applications.string()}, notices);
    if (HoldsNone(applications, ".desktop")) Remove(applications / kDesktopDatabaseFile, notices);
  }
  const fs::path hicolor = folders.data / "icons" / "hicolor";
  if (fs::exists(hicolor / "icon-theme.cache", error))
    Run(programs, kIconCacheTool, {"-f", "-t", hicolor.string()}, notices);
  return notices;
}

}  // namespace ixo::install
