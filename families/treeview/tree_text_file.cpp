#include "families/treeview/tree_text_file.h"

#include <cstddef>
#include <limits>

namespace ixo::treeview_family {

namespace {

struct OpenNode {
  size_t depth;  // as written: the count of leading tabs and blanks
  int index;
};

}  // namespace

std::vector<TreeTextNode> ParseTreeText(std::string_view bytes) {
  std::vector<TreeTextNode> nodes;
  // The previous line's node and its ancestors, depths rising strictly from the
  // root: each line pops what it does not go under, so every node is pushed and
  // popped once and the whole read stays linear however deep the lines are.
  std::vector<OpenNode> open;
  size_t start = 0;
  while (start < bytes.size() && nodes.size() < static_cast<size_t>(std::numeric_limits<int>::max())) {
    size_t end = bytes.find('\n', start);
    const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    if (end > start && bytes[end - 1] == '\r') --end;

    size_t text_start = start;
    while (text_start < end && (bytes[text_start] == '\t' || bytes[text_start] == ' ')) ++text_start;
    const size_t depth = text_start - start;

    while (!open.empty() && open.back().depth >= depth) open.pop_back();
    const int index = static_cast<int>(nodes.size());
    nodes.push_back({.text = std::string(bytes.substr(text_start, end - text_start)),
                     .parent = open.empty() ? -1 : open.back().index});
    open.push_back({.depth = depth, .index = index});
    start = next;
  }
  return nodes;
}

std::string WriteTreeText(std::span<const TreeTextNode> nodes) {
  std::vector<size_t> depths(nodes.size());
  size_t length = 0;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const int parent = nodes[i].parent;
    const bool has_parent = parent >= 0 && static_cast<size_t>(parent) < i;
    depths[i] = has_parent ? depths[parent] + 1 : 0;
    length += depths[i] + nodes[i].text.size() + 2;
  }
  std::string file;
  file.reserve(length);
  for (size_t i = 0; i < nodes.size(); ++i) {
    file.append(depths[i], '\t');
    file += nodes[i].text;
    file += "\r\n";
  }
  return file;
}

}  // namespace ixo::treeview_family
