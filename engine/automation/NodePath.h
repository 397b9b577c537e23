#pragma once

#include <string>
#include <string_view>

namespace engine {

class Node;

// Paths that name one node of a tree, even among siblings that share a name.
//
// A path is parts separated by "/", read downwards from a root (empty parts are skipped; the
// empty path is the root itself). A part is a child's name, or `name[i]`: the i-th child called
// `name`, counted from 0 in child order. A plain name shared by several children finds the first
// of them. A part such as `slot[3]` that finds nothing as an index is tried once more as a whole
// name, so a node whose own name ends in brackets is still found by it.

// The node `path` names below `root`, or nullptr.
[[nodiscard]] Node* FindByPath(const Node& root, std::string_view path);

// The part that names `node` among its siblings: `name[i]` when another sibling has the same name
// (or the name itself ends in "[digits]"), else the plain name. Empty for a root.
[[nodiscard]] std::string PathPart(const Node& node);

// The path from the root of `node`'s tree that finds `node` again through FindByPath, written
// with PathPart for every node on the way. Empty for a root.
[[nodiscard]] std::string PathOf(const Node& node);

}  // namespace engine
