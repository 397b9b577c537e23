#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Node;

// The keys of one component entry of a template, read with type checks. A getter leaves its
// output alone when the key is absent; a value of the wrong JSON type records an error (the first
// one wins) and the template then loads as nothing.
class ComponentFields {
  public:
    explicit ComponentFields(const nlohmann::json& object);

    void Get(std::string_view key, std::string& out);
    void Get(std::string_view key, float& out);
    void Get(std::string_view key, int& out);
    void Get(std::string_view key, bool& out);
    void Get(std::string_view key, Color& out);
    void Get(std::string_view key, Vec2& out);  // [x, y]

    // A string key naming one of `names`; any other text is an error.
    template <typename E>
    void GetEnum(std::string_view key, E& out,
                 std::initializer_list<std::pair<std::string_view, E>> names) {
        std::string text;
        if (!Has(key)) return;
        Get(key, text);
        for (const auto& [name, value] : names) {
            if (name == text) {
                out = value;
                return;
            }
        }
        if (!Failed()) Fail(key, "\"" + text + "\" is not one of the allowed names");
    }

    bool Has(std::string_view key) const;
    // The raw value for structured keys (an Animator's clips); nullptr when absent. Marks the key
    // as read.
    const nlohmann::json* Raw(std::string_view key);

    void Fail(std::string_view key, std::string message);
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    // Keys of the entry that no getter asked for ("type" excluded): likely typos.
    std::vector<std::string> UnreadKeys() const;

  private:
    const nlohmann::json* Find(std::string_view key);

    const nlohmann::json& object_;
    std::vector<std::string> read_;
    std::string error_;
};

// Template component type name -> loader. A loader creates its component from the entry's keys
// and attaches it to the node; type errors go to `fields`. Each component kind registers its own
// loader; the engine's kinds are registered when the factory is first used.
class ComponentFactory {
  public:
    using Loader = std::function<void(Node& node, ComponentFields& fields)>;

    static ComponentFactory& Instance();

    // Replaces any loader registered under the same name.
    void Register(std::string typeName, Loader loader);
    bool Has(std::string_view typeName) const;
    // Runs the loader of `typeName`; false when no loader has that name.
    bool Load(std::string_view typeName, Node& node, ComponentFields& fields) const;

  private:
    ComponentFactory();
    std::map<std::string, Loader, std::less<>> loaders_;
};

// Registers the loaders of the engine's own component kinds (defined in ComponentLoaders.cpp).
void RegisterEngineComponentLoaders(ComponentFactory& factory);

}  // namespace engine
