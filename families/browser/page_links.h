// The addresses a page navigates to that are meant for the engine rather than
// the page: "ixo:" links, which call a script function, and "mailto:" links.
#pragma once

#include <string>
#include <string_view>

namespace ixo::browser_family {

enum class LinkKind {
  kIxoCommand,  // "ixo:" in any letter case
  kMailto,      // "mailto:" in any letter case, followed by an address
  kPage,        // anything else, "mailto:" alone included
};

LinkKind KindOfLink(std::string_view url);

// The command an "ixo:" link carries: what follows "ixo:", with "%20" read
// as a space and "%22" as a double quote (and nothing else unescaped).
std::string IxoCommandText(std::string_view url);

// An "ixo:" command as a function call: the name is what comes before the
// first "=", without spaces and in lower case; the argument is everything after
// it, further "=" and spaces included (empty without "=").
struct IxoCall {
  std::string function;
  std::string argument;
};
IxoCall ReadIxoCommand(std::string_view command);

// Whether a page came from the network (http: or https:), where any script or
// advertisement on it could navigate to an "ixo:" address.
bool IsRemotePage(std::string_view page_url);

// Whether a page at that address may not open new windows whatever the script
// allows: addresses that are engine commands.
bool IsCommandAddress(std::string_view url);

// The address a script navigates to, as the page engine takes it: an address
// with a scheme stays as it is; a path (with "\\" and a drive letter as
// scripts write them, or relative to the current folder) becomes a "file:"
// address of the file.
std::string PageAddress(std::string_view target);

}  // namespace ixo::browser_family
