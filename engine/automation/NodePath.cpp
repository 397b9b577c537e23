/*
 * Turns a slash-separated path into a node, and a node back into a path. Reading walks down from
 * the root one part at a time; writing climbs to the root by recursion and appends the parts on
 * the way back. Both directions use SplitIndexed to decide what looks like an index, which keeps a
 * written part readable.
 */
#include "engine/automation/NodePath.h"

#include <charconv>

#include "engine/core/Node.h"

namespace engine {

namespace {

// Splits "name[i]" into its name and index; answers false for anything else.
bool SplitIndexed(std::string_view part, std::string_view* name, size_t* index) {
    // The shortest indexed part is four characters, as in "a[0]".
    if (part.size() < 4 || part.back() != ']') return false;
    const size_t open = part.rfind('[');
    // Taking the last '[' splits "a[1][2]" into the name "a[1]" and index 2. An empty name and
    // empty brackets are refused: in "ab[]" open is 2, and 2 + 2 reaches the size 4.
    if (open == std::string_view::npos || open == 0 || open + 2 >= part.size()) return false;
    const char* first = part.data() + open + 1;
    const char* last = part.data() + part.size() - 1;
    for (const char* c = first; c != last; ++c)
        if (*c < '0' || *c > '9') return false;
    const auto [end, ec] = std::from_chars(first, last, *index);
    // An index too large for size_t ends here too, so the caller reads the part as a plain name.
    if (ec != std::errc() || end != last) return false;
    *name = part.substr(0, open);
    return true;
}

Node* NthChildNamed(const Node& parent, std::string_view name, size_t index) {
    for (size_t i = 0; i < parent.ChildCount(); ++i) {
        Node* c = parent.Child(i);
        if (c->Name() != name) continue;
        if (index == 0) return c;
        --index;
    }
    return nullptr;
}

Node* ChildForPart(const Node& parent, std::string_view part) {
    std::string_view name;
    size_t index = 0;
    if (SplitIndexed(part, &name, &index)) {
        // The index reading wins: with four children called "slot", "slot[3]" is the last of them
        // even if another child has that literal name.
        if (Node* n = NthChildNamed(parent, name, index)) return n;
    }
    return NthChildNamed(parent, part, 0);
}

void AppendPath(const Node& node, std::string* out) {
    const Node* parent = node.Parent();
    if (parent == nullptr) return;
    // The recursion comes before the append, so ancestors are written first. The root adds
    // nothing.
    AppendPath(*parent, out);
    if (!out->empty()) out->push_back('/');
    out->append(PathPart(node));
}

}  // namespace

Node* FindByPath(const Node& root, std::string_view path) {
    const Node* cur = &root;
    while (cur != nullptr && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) cur = ChildForPart(*cur, part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur);
}

std::string PathPart(const Node& node) {
    const Node* parent = node.Parent();
    if (parent == nullptr) return {};
    size_t index = 0;  // siblings of the same name before this node
    bool seen = false;
    bool shared = false;
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        const Node* c = parent->Child(i);
        if (c == &node) {
            seen = true;
        } else if (c->Name() == node.Name()) {
            shared = true;
            if (!seen) ++index;
        }
    }
    std::string_view bare;
    size_t ignored = 0;
    // A lone node called "slot[3]" is written "slot[3][0]", which splits back into its full name
    // and index 0.
    if (!shared && !SplitIndexed(node.Name(), &bare, &ignored)) return node.Name();
    return node.Name() + "[" + std::to_string(index) + "]";
}

std::string PathOf(const Node& node) {
    std::string path;
    AppendPath(node, &path);
    return path;
}

}  // namespace engine
