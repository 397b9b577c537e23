/*
 * Reads the settings of one JSON component entry with type checks, and maps component type names
 * to the functions that consume those settings. A caller wraps an entry in ComponentFields, hands
 * it to ComponentFactory::Load, then asks Failed() and UnreadKeys(), because errors are collected
 * instead of thrown. The getters share Find, which notes each key it finds, and UnreadKeys lists
 * what is left. The JSON object is held by reference, so it must outlive the ComponentFields.
 */
#include "engine/resources/ComponentFactory.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

ComponentFields::ComponentFields(const nlohmann::json& object) : object_(object) {}

const nlohmann::json* ComponentFields::Find(std::string_view key) {
    if (!object_.is_object()) return nullptr;
    auto it = object_.find(key);
    if (it == object_.end()) return nullptr;
    // Noted before the caller checks the type, so a key with a bad value is reported as an error
    // and not also as unknown.
    if (std::find(read_.begin(), read_.end(), key) == read_.end()) read_.emplace_back(key);
    return &*it;
}

bool ComponentFields::Has(std::string_view key) const {
    // Unlike Find, this does not mark the key as read.
    return object_.is_object() && object_.find(key) != object_.end();
}

const nlohmann::json* ComponentFields::Raw(std::string_view key) {
    return Find(key);
}

void ComponentFields::Fail(std::string_view key, std::string message) {
    if (error_.empty()) error_ = "key \"" + std::string(key) + "\": " + message;
}

void ComponentFields::Get(std::string_view key, std::string& out) {
    const auto* v = Find(key);
    if (v == nullptr) return;
    if (!v->is_string()) return Fail(key, "expected a string");
    out = v->get<std::string>();
}

void ComponentFields::Get(std::string_view key, float& out) {
    const auto* v = Find(key);
    if (v == nullptr) return;
    if (!v->is_number()) return Fail(key, "expected a number");
    const float f = v->get<float>();
    // A number beyond the float range, such as 1e39, becomes infinity in the conversion and is
    // refused here.
    if (!std::isfinite(f)) return Fail(key, "expected a finite number");
    out = f;
}

void ComponentFields::Get(std::string_view key, int& out) {
    const auto* v = Find(key);
    if (v == nullptr) return;
    if (v->is_number_integer()) {
        const auto i = v->get<int64_t>();
        if (i < INT32_MIN || i > INT32_MAX) return Fail(key, "integer out of range");
        out = static_cast<int>(i);
        return;
    }
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // 3.0 is taken as 3, while 3.5 falls through to the error. The range is tested before the
        // cast because converting an out-of-range double to int is undefined.
        if (std::floor(d) == d && d >= INT32_MIN && d <= INT32_MAX) {
            out = static_cast<int>(d);
            return;
        }
    }
    Fail(key, "expected a whole number");
}

void ComponentFields::Get(std::string_view key, bool& out) {
    const auto* v = Find(key);
    if (v == nullptr) return;
    if (!v->is_boolean()) return Fail(key, "expected true or false");
    out = v->get<bool>();
}

void ComponentFields::Get(std::string_view key, Color& out) {
    const auto* v = Find(key);
    if (v == nullptr) return;
    if (!v->is_string() || !Color::Parse(v->get_ref<const std::string&>().c_str(), &out))
        Fail(key, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
}

void ComponentFields::Get(std::string_view key, Vec2& out) {
    const auto* v = Find(key);
    if (v == nullptr) return;
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number())
        return Fail(key, "expected [x, y] numbers");
    out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
}

std::vector<std::string> ComponentFields::UnreadKeys() const {
    std::vector<std::string> unread;
    if (!object_.is_object()) return unread;
    for (const auto& [key, value] : object_.items()) {
        if (key == "type") continue;
        if (std::find(read_.begin(), read_.end(), key) == read_.end()) unread.push_back(key);
    }
    return unread;
}

ComponentFactory& ComponentFactory::Instance() {
    static ComponentFactory instance;
    return instance;
}

ComponentFactory::ComponentFactory() {
    // The registration must use the reference it is given: calling Instance() from here would
    // re-enter the initialisation of its static object.
    RegisterEngineComponentLoaders(*this);
}

void ComponentFactory::Register(std::string typeName, Loader loader) {
    loaders_.insert_or_assign(std::move(typeName), std::move(loader));
}

bool ComponentFactory::Has(std::string_view typeName) const {
    return loaders_.find(typeName) != loaders_.end();
}

bool ComponentFactory::Load(std::string_view typeName, Node& node, ComponentFields& fields) const {
    auto it = loaders_.find(typeName);
    if (it == loaders_.end()) return false;
    // True only means that the loader ran; value errors are left in `fields` for the caller to
    // check.
    it->second(node, fields);
    return true;
}

}  // namespace engine
