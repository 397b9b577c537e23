#pragma once

// The template reader behind Resources::Instantiate (format: docs/templates.md). Included only by
// the resources sources: it carries nlohmann/json.
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;
class Resources;

class TemplateLibrary {
  public:
    // Builds a node tree from the template at `path` ("UI/AlertPanel"); nullptr after one log line
    // when the template is missing or invalid (and on every later call for it).
    std::unique_ptr<Node> Instantiate(std::string_view path, Resources& resources);

  private:
    // A template with every nested template merged in: plain nodes only, no "template" keys.
    struct Entry {
        bool ok = false;
        bool built = false;  // built once: its warnings are logged then, not again
        nlohmann::json expanded;
        // Set on a failure met while nested inside a cycle: not cached nor logged here, the
        // outermost template reports it.
        std::string cycleError;
    };
    class Expander;

    // The cached expansion of `path` (made on first use); nullptr when `path` is already being
    // expanded further up `stack`, i.e. it includes itself.
    const Entry* Expand(const std::string& path, Resources& resources,
                        std::vector<std::string>& stack);

    std::map<std::string, Entry, std::less<>> entries_;
    Entry transient_;
};

}  // namespace engine
