// Tree text files: the nodes of a tree control saved as text, one line for each
// node in depth-first order (a node, then its children, then its next sibling).
// A line is the node's depth as that many tabs, then its text, then CR LF.
//
// Reading takes every leading tab or blank as one level; they are not part of
// the text. Each line's node goes under the nearest earlier node, on the way
// back from the previous line's node to its root, that is less deep than the
// line; without one it is a root. So a line as deep as the previous one is its
// next sibling, a deeper line its first child, and a shallower line the next
// sibling of the previous line's nearest ancestor of the same depth. Files that
// others wrote by hand get the same rule where it leaves things open:
//   - a line more than one level deeper than the previous one is still its
//     child, and later lines compare with the depth as written ("a", "\t\t\tb",
//     "\t\t\tc" gives b and c as children of a);
//   - a line with no ancestor of its depth goes under the nearest shallower one,
//     or is a root when none is shallower (the first line is always a root);
//   - a line ends at LF or at the end of the bytes, and one CR just before
//     that end is dropped: CR LF, LF alone and a last line without a break all
//     read alike, and a CR elsewhere stays in the text;
//   - empty lines are nodes with an empty text; no bytes give no nodes;
//   - texts are Windows-1252 byte strings taken as they are, NUL included.
//
// Writing puts each text as it is: a text holding LF comes back as several
// nodes and leading tabs or blanks of a text come back as levels; every other
// text, a lone CR included, reads back unchanged. Texts that were read from a
// file never hold those, so a file read, written and read again gives the same
// nodes, and writing them again the same bytes.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ixo::treeview_family {

// One node of a tree in depth-first order: its parent is an earlier node.
struct TreeTextNode {
  std::string text;
  int parent;  // index of the parent node, -1 for a root

  friend bool operator==(const TreeTextNode&, const TreeTextNode&) = default;
};

// The nodes a tree text file gives, in depth-first order. Loading replaces the
// whole tree with these. Time and memory are linear in the bytes, whatever the
// depths. A file of more lines than an int counts ends after INT_MAX nodes.
std::vector<TreeTextNode> ParseTreeText(std::string_view bytes);

// The tree text file of nodes in depth-first order, each line's depth counted
// along its parent chain. A parent that is not an earlier node counts as none.
std::string WriteTreeText(std::span<const TreeTextNode> nodes);

}  // namespace ixo::treeview_family
