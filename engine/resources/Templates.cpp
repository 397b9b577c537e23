/*
 * Turns template files into node trees in two stages. Expand parses a file and has an Expander
 * replace nested templates by patched copies of their own expansions, calling back into Expand for
 * each; the resulting plain JSON is cached by path. Instantiate then has a Builder create fresh
 * nodes from that JSON on each call. The stack of paths being expanded is shared by the nested
 * calls and reveals a template that includes itself. The Builder reads the transform keys without
 * type checks because the Expander has already validated them.
 */
#include "engine/resources/Templates.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/ComponentFactory.h"
#include "engine/resources/Files.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Nested templates go at most this deep, nodes at most this far below a root: a bound that no
// real screen reaches, so a runaway file fails instead of exhausting the stack.
constexpr size_t kMaxNesting = 32;
// The root has depth 0, so depth 128 is still accepted. Each nested template starts again at 0
// while it is expanded, which is why the Builder checks the depth again on the assembled tree.
constexpr int kMaxDepth = 128;

// Nested template names are relative to the panel-template folder.
constexpr std::string_view kTemplateFolder = "UI/";

// "UI/Common/Button" gives "Button", the default name of a template's root.
std::string_view LastSegment(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsNumberPair(const json& v) {
    return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number();
}

bool IsBoolPair(const json& v) {
    return v.is_array() && v.size() == 2 && v[0].is_boolean() && v[1].is_boolean();
}

// Checks nothing: the value must have passed IsNumberPair, or been widened to a pair, in
// ApplyPatch.
Vec2 ToVec2(const json& v) {
    return {v[0].get<float>(), v[1].get<float>()};
}

// How a child is named in messages: its name, or its place when it has none.
std::string ChildWhere(const std::string& where, const json& child, size_t index) {
    if (child.is_object()) {
        auto name = child.find("name");
        if (name != child.end() && name->is_string()) return where + "/" + name->get<std::string>();
    }
    // The index counts from 0: the third child of "Panel", if unnamed, is "Panel/[2]".
    return fmt::format("{}/[{}]", where, index);
}

// The first child named `part` of each step, in an expanded node.
json* FindByPath(json& node, std::string_view path) {
    // "Box/Title" first finds the child "Box", then "Title" among the children of that child.
    // Empty parts are skipped, so "Box//Title" means the same and an empty path gives the starting
    // node itself. The result points into `node` and is valid only until the children arrays on
    // the way are changed.
    json* cur = &node;
    while (!path.empty() && cur != nullptr) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) {
            json* next = nullptr;
            auto children = cur->find("children");
            if (children != cur->end()) {
                for (json& c : *children) {
                    auto n = c.find("name");
                    if (n != c.end() && n->is_string() &&
                        n->get_ref<const std::string&>() == part) {
                        next = &c;
                        break;
                    }
                }
            }
            cur = next;
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur;
}

}  // namespace

// Turns one template file into plain nodes: nested templates are replaced by a copy of their
// expansion with the instance's keys applied on top.
class TemplateLibrary::Expander {
  public:
    // The stack is the caller's and is shared with nested expanders, so each of them sees the full
    // chain of open templates.
    Expander(TemplateLibrary& library, Resources& resources, std::vector<std::string>& stack)
        : library_(library), resources_(resources), stack_(stack) {}

    // Starts `out` as a copy of the nested expansion, or as an empty object for a plain node, and
    // then applies the keys of `in` with ApplyPatch. Both kinds of node therefore go through the
    // same checks. On false, `out` may be half filled and must not be used.
    bool ExpandNode(const json& in, const std::string& where, bool isRoot, int depth, json& out) {
        if (depth > kMaxDepth) return Fail(where, "nodes are nested too deep");
        if (!in.is_object()) return Fail(where, "a node must be a JSON object");
        auto templ = in.find("template");
        if (templ != in.end()) {
            if (!templ->is_string()) return Fail(where, "key \"template\": expected a string");
            const std::string inner = std::string(kTemplateFolder) + templ->get<std::string>();
            // The stack already holds the template being expanded, so a chain of 32 templates is
            // allowed and the 33rd is refused.
            if (stack_.size() >= kMaxNesting) return Fail(where, "templates are nested too deep");
            const Entry* entry = library_.Expand(inner, resources_, stack_);
            // Null means only that `inner` is already open on the stack. If A includes B and B
            // includes A, the chain reads "UI/A > UI/B > UI/A".
            if (entry == nullptr) {
                std::string chain;
                for (const std::string& s : stack_) chain += s + " > ";
                inCycle_ = true;
                return Fail(where, fmt::format("template \"{}\" includes itself ({}{})",
                                               templ->get<std::string>(), chain, inner));
            }
            // A cycle found further down: its message is passed up unchanged, so the outermost
            // template reports the whole chain. The entry is the library's shared transient one,
            // so the text is copied out at once.
            if (!entry->cycleError.empty()) {
                inCycle_ = true;
                return Fail(where, entry->cycleError);
            }
            if (!entry->ok)
                return Fail(where, fmt::format("nested template \"{}\" could not be loaded",
                                               templ->get<std::string>()));
            // A copy, because the cached expansion serves every other instance and must not
            // receive this one's changes.
            out = entry->expanded;
        } else {
            out = json::object();
        }
        if (!ApplyPatch(out, in, where, depth)) return false;
        // A root is exempt because Expand names it afterwards. An instance without its own "name"
        // passes too, since it inherits the name of the nested template's root.
        if (!isRoot && !out.contains("name")) return Fail(where, "a node needs a \"name\"");
        return true;
    }

    const std::string& Error() const { return error_; }
    const std::vector<std::string>& Warnings() const { return warnings_; }
    // The failure came from a template including itself.
    bool InCycle() const { return inCycle_; }
    const std::string& Reason() const { return reason_; }

  private:
    bool Fail(const std::string& where, std::string message) {
        // The first failure wins. `reason_` keeps the message without the node prefix, so a cycle
        // passed up through several templates does not gather one prefix per level.
        if (error_.empty()) {
            error_ = fmt::format("node \"{}\": {}", where, message);
            reason_ = std::move(message);
        }
        return false;
    }
    void Warn(const std::string& where, std::string message) {
        warnings_.push_back(fmt::format("node \"{}\": {}", where, message));
    }

    // Applies an instance's or an override's keys to an expanded node.
    bool ApplyPatch(json& target, const json& patch, const std::string& where, int depth) {
        const json* overrides = nullptr;
        for (const auto& [key, value] : patch.items()) {
            // Already handled by ExpandNode.
            if (key == "template") continue;
            if (key == "name") {
                if (!value.is_string()) return Fail(where, "key \"name\": expected a string");
                target[key] = value;
            } else if (key == "position" || key == "size" || key == "anchor" || key == "pivot") {
                if (!IsNumberPair(value))
                    return Fail(where, fmt::format("key \"{}\": expected [x, y] numbers", key));
                target[key] = value;
            } else if (key == "scale") {
                if (value.is_number()) {
                    // Stored as a pair, 2 becoming [2, 2], so the Builder has a single form to
                    // read.
                    target[key] = json::array({value, value});
                } else if (IsNumberPair(value)) {
                    target[key] = value;
                } else {
                    return Fail(where, "key \"scale\": expected a number or [x, y] numbers");
                }
            } else if (key == "stretch") {
                if (!IsBoolPair(value))
                    return Fail(where, "key \"stretch\": expected [x, y] booleans");
                target[key] = value;
            } else if (key == "rotation") {
                if (!value.is_number()) return Fail(where, "key \"rotation\": expected a number");
                target[key] = value;
            } else if (key == "active") {
                if (!value.is_boolean())
                    return Fail(where, "key \"active\": expected true or false");
                target[key] = value;
            } else if (key == "components") {
                if (!MergeComponents(target, value, where)) return false;
            } else if (key == "children") {
                if (!value.is_array()) return Fail(where, "key \"children\": expected an array");
                // Indexing creates the key as null when it is missing, and the next line turns
                // that into an array. An instance's children are added after those its template
                // brought along; they do not replace them.
                json& children = target["children"];
                if (!children.is_array()) children = json::array();
                for (size_t i = 0; i < value.size(); ++i) {
                    json child;
                    if (!ExpandNode(value[i], ChildWhere(where, value[i], i), false, depth + 1,
                                    child))
                        return false;
                    children.push_back(std::move(child));
                }
            } else if (key == "overrides") {
                if (!value.is_object()) return Fail(where, "key \"overrides\": expected an object");
                overrides = &value;
            } else {
                // Only a warning: the rest of the node still loads.
                Warn(where, fmt::format("unknown key \"{}\" ignored", key));
            }
        }
        // Overrides reach into children, so they apply after the children are in place.
        if (overrides == nullptr) return true;
        // Paths come in key order, so "Box" is applied before "Box/Title". An override that
        // renames a node therefore changes the name that later paths have to use.
        for (const auto& [path, sub] : overrides->items()) {
            const std::string subWhere = where + "/" + path;
            if (!sub.is_object()) return Fail(subWhere, "an override must be a JSON object");
            // The node is already expanded at this point, and ApplyPatch skips this key, so
            // without the check it would be ignored silently.
            if (sub.contains("template"))
                return Fail(subWhere, "an override cannot change a node's template");
            json* node = FindByPath(target, path);
            // An empty path leads back to the node itself, whose keys belong directly on the
            // instance; it counts as not found.
            if (node == nullptr || node == &target) {
                Warn(where, fmt::format("override path \"{}\" not found", path));
                continue;
            }
            if (!ApplyPatch(*node, sub, subWhere, depth + 1)) return false;
        }
        return true;
    }

    // Components are merged by type: given keys replace the existing component's keys.
    bool MergeComponents(json& target, const json& list, const std::string& where) {
        if (!list.is_array()) return Fail(where, "key \"components\": expected an array");
        json& mine = target["components"];
        if (!mine.is_array()) mine = json::array();
        for (const json& c : list) {
            if (!c.is_object()) return Fail(where, "a component must be a JSON object");
            auto type = c.find("type");
            if (type == c.end() || !type->is_string())
                return Fail(where, "a component needs a \"type\" string");
            const std::string& name = type->get_ref<const std::string&>();
            // Refused during expansion already, so the message names the node and no nodes have
            // been built yet.
            if (!ComponentFactory::Instance().Has(name))
                return Fail(where, fmt::format("unknown component type \"{}\"", name));
            // A "Text" with "text" "OK" and "fontSize" 24, merged with a "Text" giving only "text"
            // "Buy", keeps 24 and shows "Buy". A value is replaced whole, so new "clips" do not
            // mix with the old ones. Two entries of one type in the same list also end up as one
            // component.
            auto same = std::find_if(mine.begin(), mine.end(),
                                     [&](const json& m) { return m.value("type", "") == name; });
            if (same == mine.end()) {
                mine.push_back(c);
            } else {
                for (const auto& [k, v] : c.items()) (*same)[k] = v;
            }
        }
        return true;
    }

    TemplateLibrary& library_;
    Resources& resources_;
    std::vector<std::string>& stack_;
    std::string error_;
    std::string reason_;
    std::vector<std::string> warnings_;
    bool inCycle_ = false;
};

namespace {

// Builds nodes from an expanded template. The root stays inactive until the whole tree is built,
// so components first hear that they are active when their children exist.
class Builder {
  public:
    std::unique_ptr<Node> BuildRoot(const json& root) {
        auto node = std::make_unique<Node>(root.value("name", ""));
        node->SetActive(false);
        // On failure the unique_ptr destroys the part of the tree built so far.
        if (!Configure(*node, root, node->Name(), 0)) return nullptr;
        node->SetActive(root.value("active", true));
        return node;
    }

    const std::string& Error() const { return error_; }
    const std::vector<std::string>& Warnings() const { return warnings_; }

  private:
    bool Configure(Node& node, const json& j, const std::string& where, int depth) {
        if (depth > kMaxDepth) return Fail(where, "nodes are nested too deep");
        if (auto it = j.find("position"); it != j.end()) node.SetPosition(ToVec2(*it));
        if (auto it = j.find("size"); it != j.end()) node.SetSize(ToVec2(*it));
        if (auto it = j.find("anchor"); it != j.end()) node.SetAnchor(ToVec2(*it));
        if (auto it = j.find("pivot"); it != j.end()) node.SetPivot(ToVec2(*it));
        if (auto it = j.find("scale"); it != j.end()) node.SetScale(ToVec2(*it));
        if (auto it = j.find("stretch"); it != j.end())
            node.SetStretch((*it)[0].get<bool>(), (*it)[1].get<bool>());
        if (auto it = j.find("rotation"); it != j.end()) node.SetRotation(it->get<float>());
        // The root is left out because BuildRoot switches it on after everything else.
        if (depth > 0) node.SetActive(j.value("active", true));

        // The transform is set before the components, so a loader that changes the node, as
        // "nativeSize" can, has the last word. Children come later still, so a loader cannot rely
        // on them.
        if (auto it = j.find("components"); it != j.end()) {
            for (const json& c : *it) {
                const std::string type = c.value("type", "");
                ComponentFields fields(c);
                if (!ComponentFactory::Instance().Load(type, node, fields))
                    return Fail(where, fmt::format("unknown component type \"{}\"", type));
                // Load returns true even when a value was wrong, so this check has to follow it.
                if (fields.Failed())
                    return Fail(where, fmt::format("component \"{}\": {}", type, fields.Error()));
                for (const std::string& key : fields.UnreadKeys())
                    warnings_.push_back(
                        fmt::format("node \"{}\": component \"{}\": unknown key "
                                    "\"{}\" ignored",
                                    where, type, key));
            }
        }
        if (auto it = j.find("children"); it != j.end()) {
            for (const json& c : *it) {
                // Added to the (inactive) parent before it is configured.
                Node* child = node.CreateChild(c.value("name", ""));
                // The child is owned by `node`, so a failure here needs no clean-up of its own.
                if (!Configure(*child, c, where + "/" + child->Name(), depth + 1)) return false;
            }
        }
        return true;
    }

    bool Fail(const std::string& where, std::string message) {
        if (error_.empty()) error_ = fmt::format("node \"{}\": {}", where, message);
        return false;
    }

    std::string error_;
    std::vector<std::string> warnings_;
};

}  // namespace

// Returns null only when `path` is already on the stack; otherwise the result points to a cached
// entry, possibly a failed one, or to `transient_`, which the next cyclic failure overwrites.
const TemplateLibrary::Entry* TemplateLibrary::Expand(const std::string& path, Resources& resources,
                                                      std::vector<std::string>& stack) {
    if (std::find(stack.begin(), stack.end(), path) != stack.end()) return nullptr;
    if (auto it = entries_.find(path); it != entries_.end()) return &it->second;

    Entry entry;
    // Stores the entry as it stands. The early returns come here before `ok` is set, so a missing
    // or broken file is remembered as failed and not read again until the caches are cleared.
    // `entry` is moved from, so nothing may use it afterwards.
    auto finish = [&]() -> const Entry* {
        return &entries_.insert_or_assign(path, std::move(entry)).first->second;
    };

    const auto file = resources.Resolve(path, {".json"});
    if (!file) {
        if (Resources::IsSafePath(path))
            Log::WarnOnce(fmt::format("template \"{}\" not found", path));
        return finish();
    }
    const auto text = ReadFileText(*file);
    if (!text) {
        Log::Error("template \"{}\" could not be read ({})", path, *file);
        return finish();
    }
    json root;
    try {
        // The last argument lets template files contain comments.
        root = json::parse(*text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
        Log::Error("template \"{}\" ({}) is not valid JSON: {}", path, *file, e.what());
        return finish();
    }
    if (!root.is_object()) {
        Log::Error("template \"{}\" ({}): the root must be a JSON object", path, *file);
        return finish();
    }

    // Worked out before expanding because it also begins the node paths in messages.
    const std::string rootName = root.contains("name") && root["name"].is_string()
                                     ? root["name"].get<std::string>()
                                     : std::string(LastSegment(path));
    // The path has to stay on the stack exactly as long as its expansion runs: left there, it
    // would make a second use of the same template look like a cycle.
    stack.push_back(path);
    Expander expander(*this, resources, stack);
    json expanded;
    const bool ok = expander.ExpandNode(root, rootName, true, 0, expanded);
    stack.pop_back();

    // A template inside a cycle is not cached, so opening it directly later expands and reports it
    // in its own right. The outermost one, with the stack empty again, goes on to log the error
    // and is cached as failed.
    if (!ok && expander.InCycle() && !stack.empty()) {
        transient_ = Entry{};
        transient_.cycleError = expander.Reason();
        return &transient_;
    }
    // Logged here only, so later uses of the cached expansion do not repeat the warnings.
    for (const std::string& w : expander.Warnings()) Log::Warn("template \"{}\": {}", path, w);
    if (!ok) {
        Log::Error("template \"{}\" ({}): {}", path, *file, expander.Error());
        return finish();
    }
    // The root is named after its file unless it names itself, even when it is an instance.
    expanded["name"] = rootName;
    entry.ok = true;
    entry.expanded = std::move(expanded);
    return finish();
}

std::unique_ptr<Node> TemplateLibrary::Instantiate(std::string_view path, Resources& resources) {
    std::vector<std::string> stack;
    const std::string key(path);
    Expand(key, resources, stack);
    // The lookup cannot miss: with an empty stack, Expand returns neither null nor the transient
    // entry, so it has stored something under `key`.
    Entry& entry = entries_.find(key)->second;
    if (!entry.ok) return nullptr;

    Builder builder;
    auto node = builder.BuildRoot(entry.expanded);
    // Each build of the same JSON would give the same warnings, so only the first one logs them.
    if (!entry.built) {
        for (const std::string& w : builder.Warnings()) Log::Warn("template \"{}\": {}", path, w);
    }
    entry.built = true;
    if (!node) {
        Log::Error("template \"{}\": {}", path, builder.Error());
        // Marks the template as failed for good, so later calls return null at once without
        // building or logging again; the JSON is no longer needed and is released.
        entry.ok = false;
        entry.expanded = json();
    }
    return node;
}

}  // namespace engine
