// The machine: error numbers and their texts, memory, the operating system and
// its platform identifier, the user's language, the colour depth, the priority
// of the engine's thread and handling the messages that wait.
//
// This engine answers as the most capable system the names know, an NT-family
// system 5.1 ("WINXP", platform 2): scripts written for those systems take their
// fullest path for it.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/ascii_case.h"
#include "families/subcommand_table.h"
#include "families/system/system_commands.h"
#include "interp/error_report.h"
#include "interp/value_text.h"
#include "platform/posix/memory_status.h"

namespace ixo::system_commands {

namespace {

// The version this engine reports: an NT-family system 5.1.
constexpr int kReportedMajor = 5;
constexpr int kReportedMinor = 1;
constexpr int kNtPlatform = 2;

// The colour depth where the host cannot tell: the depth of the engine's pictures.
constexpr int kDefaultColourDepth = 24;

struct LanguageName {
  std::string_view code;  // ISO 639-1 (and older codes still seen in locale names)
  std::string_view name;
};

// Languages with a name, by their two-letter code. Serbian and Bosnian share
// Croatian's name, as they share its language number; Norwegian has three codes.
constexpr LanguageName kLanguages[] = {
    {"ar", "ARABIC"},     {"bg", "BULGARIAN"},  {"ca", "CATALAN"},    {"zh", "CHINESE"},
    {"cs", "CZECH"},      {"da", "DANISH"},     {"de", "GERMAN"},     {"el", "GREEK"},
    {"en", "ENGLISH"},    {"es", "SPANISH"},    {"fi", "FINNISH"},    {"fr", "FRENCH"},
    {"he", "HEBREW"},     {"iw", "HEBREW"},     {"hu", "HUNGARIAN"},  {"is", "ICELANDIC"},
    {"it", "ITALIAN"},    {"ja", "JAPANESE"},   {"ko", "KOREAN"},     {"nl", "DUTCH"},
    {"no", "NORWEGIAN"},  {"nb", "NORWEGIAN"},  {"nn", "NORWEGIAN"},  {"pl", "POLISH"},
    {"pt", "PORTUGUESE"}, {"ro", "ROMANIAN"},   {"ru", "RUSSIAN"},    {"hr", "CROATIAN"},
    {"sr", "CROATIAN"},   {"bs", "CROATIAN"},   {"sk", "SLOVAK"},     {"sv", "SWEDISH"},
    {"th", "THAI"},       {"tr", "TURKISH"},    {"id", "INDONESIAN"}, {"in", "INDONESIAN"},
    {"be", "BELARUSIAN"}, {"sl", "SLOVENIAN"},  {"et", "ESTONIAN"},   {"lv", "LATVIAN"},
    {"lt", "LITHUANIAN"}, {"fa", "FARSI"},      {"vi", "VIETNAMESE"}, {"eu", "BASQUE"},
    {"af", "AFRIKAANS"},  {"fo", "FAEROESE"},
};

constexpr std::string_view kUnknown = "unknown";

// The text the system has for an error number; empty for a number it has none for.
std::string ErrorText(int code) {
  const char* text = strerrordesc_np(code);
  return text ? text : "";
}

}  // namespace

std::string OperatingSystemName(int major, int minor, int platform_id) {
  std::string name(kUnknown);
  if (minor == 0 && platform_id == 1) name = "WIN95";
  if (minor == 10) name = "WIN98";
  if (minor == 51) name = "NT3";
  if (major == 4 && minor == 0 && platform_id == 2) name = "NT4";
  if (major == 5 && minor == 0) name = "NT2000";
  if (minor == 90) name = "WINME";
  if (minor == 1) name = "WINXP";
  if (minor == 2) name = "WINXPSERVER";
  return name;
}

std::string LanguageNameOfLocale(std::string_view locale) {
  // The C and POSIX locales speak English (the system's own messages are English there).
  if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return "ENGLISH";
  size_t end = 0;
  while (end < locale.size() && ((locale[end] | 0x20) >= 'a' && (locale[end] | 0x20) <= 'z')) ++end;
  const std::string code = LowerAscii(std::string(locale.substr(0, end)));
  for (const LanguageName& language : kLanguages)
    if (language.code == code) return std::string(language.name);
  return std::string(kUnknown);
}

std::optional<int> NiceValueOfPriority(std::string_view word) {
  if (word == "high") return -1;
  if (word == "normal") return 0;
  if (word == "low") return 19;
  return std::nullopt;
}

Result WinApiCommand(Engine& engine) {
  const std::string& word = engine.slots.K(3);
  SystemState& state = SystemStateOf(engine);
  if (word == "lasterror") return NumberText(state.last_error);
  if (word == "errormsg") return ErrorText(EvaluateNumber(engine.slots.P(1), state.last_error));
  return UnknownCommand(engine);
}

Result GetMemoryInfoCommand(Engine& engine) {
  const std::optional<platform::MemoryStatus> status = platform::ReadMemoryStatus();
  if (!status) {
    SystemStateOf(engine).last_error = errno ? errno : ENOENT;
    return std::string("0^^0^^0");
  }
  return NumberText(status->load_percent) + "^^" + std::to_string(status->total_kib) + "^^" +
         std::to_string(status->available_kib);
}

// Sets the nice value of the thread running the engine (the user-interface
// thread). Raising it above normal needs a privilege most users lack: then the
// thread stays at normal. Coming back from "low" needs the same privilege, so a
// refusal is kept as the last error for "winapi" "lasterror".
Result PriorityCommand(Engine& engine) {
  const std::optional<int> nice = NiceValueOfPriority(engine.slots.P(1));
  if (!nice) return kNoResult;
  const id_t thread = static_cast<id_t>(gettid());
  if (setpriority(PRIO_PROCESS, thread, *nice) == 0) return kNoResult;
  SystemStateOf(engine).last_error = errno;
  if (*nice < 0 && setpriority(PRIO_PROCESS, thread, 0) != 0) SystemStateOf(engine).last_error = errno;
  return kNoResult;
}

Result DoEventsCommand(Engine& engine) {
  if (engine.platform.application) engine.platform.application->ProcessPendingMessages();
  return kNoResult;
}

Result PlatformCommand(Engine& engine) { return NumberText(SystemStateOf(engine).platform_id); }

Result OsCommand(Engine& engine) {
  SystemStateOf(engine).platform_id = kNtPlatform;
  return OperatingSystemName(kReportedMajor, kReportedMinor, kNtPlatform);
}

// The language of the user's messages: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty, as the C library chooses it.
Result LanguageCommand(Engine& engine) {
  std::string locale;
  if (const platform::Environment* environment = engine.platform.environment) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      locale = environment->Variable(variable).value_or("");
      if (!locale.empty()) break;
    }
  }
  return LanguageNameOfLocale(locale);
}

Result GetColorsCommand(Engine& engine) {
  if (!engine.platform.monitors) return NumberText(kDefaultColourDepth);
  return NumberText(engine.platform.monitors->ColourDepth());
}

}  // namespace ixo::system_commands
