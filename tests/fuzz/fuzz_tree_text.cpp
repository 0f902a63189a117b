// Fuzz target: the tree text file reader and writer. Any bytes must read into
// nodes whose parents come before them, whose texts hold no LF and begin with
// no tab or blank; writing those nodes must give a file no longer than the
// input plus a line break for each node, which reads back into the same nodes
// and writes again into the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "families/treeview/tree_text_file.h"

using ixo::treeview_family::ParseTreeText;
using ixo::treeview_family::TreeTextNode;
using ixo::treeview_family::WriteTreeText;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<TreeTextNode> nodes = ParseTreeText(bytes);
  for (size_t i = 0; i < nodes.size(); ++i) {
    const TreeTextNode& node = nodes[i];
    if (node.parent < -1 || node.parent >= static_cast<int>(i)) std::abort();
    if (node.text.find('\n') != std::string::npos) std::abort();
    if (!node.text.empty() && (node.text[0] == '\t' || node.text[0] == ' ')) std::abort();
  }

  const std::string file = WriteTreeText(nodes);
  if (file.size() > size + 2 * nodes.size()) std::abort();
  const std::vector<TreeTextNode> read_back = ParseTreeText(file);
  if (read_back != nodes) std::abort();
  if (WriteTreeText(read_back) != file) std::abort();
  return 0;
}
