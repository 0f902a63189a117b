#include "install/shortcut_entry.h"

#include "base/ascii_case.h"
#include "install/atomic_file.h"
#include "install/desktop_integration.h"

namespace ixo::install {

namespace {

constexpr mode_t kLauncherMode = 0755;

// A value of the string types: the escapes of the format for a backslash and
// the control characters it names; other control characters become spaces and
// a leading space is escaped, since readers drop blanks around the "=".
std::string EscapedValue(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\t': escaped += "\\t"; break;
      case '\r': escaped += "\\r"; break;
      default:
        if (escaped.empty() && c == ' ')
          escaped += "\\s";
        else
          escaped += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    }
  }
  return escaped;
}

// One word of the Exec key; an empty word is kept as "".
Expected<std::string> ExecWord(const std::string& word) {
  if (word.empty()) return std::string("\"\"");
  Expected<std::string> quoted = DesktopExecArgument(word);
  if (!quoted)
    return Fail("the command word \"" + word + "\" holds a control character, which a shortcut cannot carry");
  return quoted;
}

}  // namespace

Expected<std::string> ShortcutEntryText(const ShortcutEntry& entry) {
  if (entry.name.empty()) return Fail("a shortcut needs a name");
  if (entry.command.empty() || entry.command.front().empty()) return Fail("a shortcut needs a program to start");
  std::string exec;
  for (const std::string& word : entry.command) {
    Expected<std::string> quoted = ExecWord(word);
    if (!quoted) return quoted.failure();
    if (!exec.empty()) exec += ' ';
    exec += *quoted;
  }
  std::string text = "[Desktop Entry]\nType=Application\nName=" + EscapedValue(entry.name) + "\n";
  if (!entry.comment.empty()) text += "Comment=" + EscapedValue(entry.comment) + "\n";
  text += "Exec=" + exec + "\n";
  if (!entry.icon.empty()) text += "Icon=" + EscapedValue(entry.icon) + "\n";
  text += "Terminal=false\n";
  return text;
}

std::filesystem::path ShortcutFilePath(const std::filesystem::path& requested) {
  std::filesystem::path file = requested;
  const std::string extension = LowerAscii(file.extension().string());
  if (extension == ".lnk")
    file.replace_extension(".desktop");
  else if (extension != ".desktop")
    file += ".desktop";
  return file;
}

Expected<void> WriteShortcut(const std::filesystem::path& file, const ShortcutEntry& entry) {
  Expected<std::string> text = ShortcutEntryText(entry);
  if (!text) return text.failure();
  return WriteFileAtomically(file, *text, kLauncherMode);
}

}  // namespace ixo::install
