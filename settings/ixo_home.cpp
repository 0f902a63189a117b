/*
 * Works out the folder the engine keeps the user's files in. IxoHome reads IXO_HOME,
 * XDG_CONFIG_HOME and a home folder from the environment it is given, and hands them as C strings
 * to IxoHomeFrom, which applies the order of precedence.
 */
#include "settings/ixo_home.h"

#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace ixo::system {

namespace {

bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

const char* ValueOrNull(const std::optional<std::string>& value) { return value ? value->c_str() : nullptr; }

// HOME, or the password database's entry when a service started us without it.
std::optional<std::string> HomeFolder(const platform::Environment& environment) {
  std::optional<std::string> home = environment.Variable("HOME");
  // An empty HOME counts as unset, so the password database is asked instead.
  if (IsSet(ValueOrNull(home))) return home;
  const passwd* entry = getpwuid(getuid());
  // A missing entry or folder gives nullopt, which IxoHomeFrom sees as null.
  return entry != nullptr && entry->pw_dir != nullptr ? std::optional<std::string>(entry->pw_dir) : std::nullopt;
}

}  // namespace

std::filesystem::path IxoHome(const platform::Environment& environment) {
  const std::optional<std::string> ixo_home = environment.Variable("IXO_HOME");
  const std::optional<std::string> xdg_config_home = environment.Variable("XDG_CONFIG_HOME");
  const std::optional<std::string> home = HomeFolder(environment);
  return IxoHomeFrom(ValueOrNull(ixo_home), ValueOrNull(xdg_config_home), ValueOrNull(home));
}

std::filesystem::path IxoHomeFrom(const char* ixo_home, const char* xdg_config_home, const char* home) {
  if (IsSet(ixo_home)) return ixo_home;
  // A relative XDG_CONFIG_HOME is invalid and must be ignored.
  if (IsSet(xdg_config_home) && xdg_config_home[0] == '/') return std::filesystem::path(xdg_config_home) / "zodizarez";
  // With IXO_HOME unset, XDG_CONFIG_HOME "cfg" (relative, so ignored) and HOME "/home/u", the
  // result is "/home/u/.config/zodizarez". With no home at all, the result is the relative
  // ".config/zodizarez".
  return std::filesystem::path(IsSet(home) ? home : "") / ".config" / "zodizarez";
}

}  // namespace ixo::system
