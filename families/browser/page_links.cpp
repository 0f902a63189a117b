#include "families/browser/page_links.h"

#include "base/ascii_case.h"

namespace ixo::browser_family {

namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && LowerAscii(text.substr(0, prefix.size())) == prefix;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

LinkKind KindOfLink(std::string_view url) {
  if (StartsWithIgnoringCase(url, "ixo:")) return LinkKind::kIxoCommand;
  constexpr std::string_view kMailto = "mailto:";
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

}  // namespace ixo::browser_family
