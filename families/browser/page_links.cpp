#include "families/browser/page_links.h"

#include <filesystem>

#include "base/ascii_case.h"
#include "base/percent_escape.h"
#include "platform/posix/host_path.h"
#include "platform/posix/posix_shell.h"

namespace ixo::browser_family {

namespace {

// The search resumes after the inserted text, so text that a replacement brings in is never
// searched again.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

LinkKind KindOfLink(std::string_view url) {
  if (StartsWithIgnoringCase(url, "ixo:")) return LinkKind::kIxoCommand;
  constexpr std::string_view kMailto = "mailto:";
  // The length check sends "mailto:" alone to kPage.
  if (StartsWithIgnoringCase(url, kMailto) && url.size() > kMailto.size()) return LinkKind::kMailto;
  return LinkKind::kPage;
}

std::string IxoCommandText(std::string_view url) {
  std::string command(url.substr(4));
  ReplaceAll(command, "%20", " ");
  ReplaceAll(command, "%22", "\"");
  return command;
}

IxoCall ReadIxoCommand(std::string_view command) {
  const size_t equals = command.find('=');
  // For example, "Do Thing = a=b" gives the function "dothing" and the argument " a=b", with its
  // leading space kept.
  IxoCall call;
  for (char c : command.substr(0, equals))
    if (c != ' ') call.function += c;
  call.function = LowerAscii(call.function);
  if (equals != std::string_view::npos) call.argument = command.substr(equals + 1);
  return call;
}

bool IsRemotePage(std::string_view page_url) {
  return StartsWithIgnoringCase(page_url, "http:") || StartsWithIgnoringCase(page_url, "https:");
}

bool IsCommandAddress(std::string_view url) {
  return StartsWithIgnoringCase(url, "ixo:") || StartsWithIgnoringCase(url, "ixe:");
}

std::string PageAddress(std::string_view target) {
  if (target.empty() || platform::IsAddressWithScheme(std::string(target))) return std::string(target);
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(HostPath(target), error);
  // When the absolute path cannot be formed, the path stays as HostPath gave it, which may be
  // relative.
  if (error) path = HostPath(target);
  // Characters that mean something in an address are escaped; the rest, the
  // letters beyond ASCII included, stay for the page engine to encode.
  return "file://" + PercentEscaped(path.string(), [](unsigned char c) {
           return c <= ' ' || c == '%' || c == '#' || c == '?' || c == '"' || c == '<' || c == '>' || c == 127;
         });
}

}  // namespace ixo::browser_family
