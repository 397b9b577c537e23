/*
 * Gives typed access to a KeyValueFile member: setters wrap the value as text or integer, and
 * getters check which kind is stored before returning it.
 */
#include "engine/storage/PrefStore.h"

namespace engine {

PrefStore::PrefStore() = default;

PrefStore::PrefStore(const std::string& path) : file_(path, {.what = "preferences"}) {}

std::string PrefStore::GetString(std::string_view key, std::string_view fallback) const {
    const auto* value = file_.Find(key);
    // Null both for an absent key and for an integer value; no conversion is tried, so after
    // SetInt(key, 5) this returns the fallback, not "5".
    const auto* text = value != nullptr ? std::get_if<std::string>(value) : nullptr;
    return text != nullptr ? *text : std::string(fallback);
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
    file_.Set(key, std::string(value));
}

int32_t PrefStore::GetInt(std::string_view key, int32_t fallback) const {
    const auto* value = file_.Find(key);
    const auto* number = value != nullptr ? std::get_if<int32_t>(value) : nullptr;
    return number != nullptr ? *number : fallback;
}

void PrefStore::SetInt(std::string_view key, int32_t value) {
    file_.Set(key, value);
}

bool PrefStore::HasKey(std::string_view key) const {
    // True for either kind, so a getter may still return its fallback.
    return file_.Find(key) != nullptr;
}

void PrefStore::DeleteKey(std::string_view key) {
    file_.Erase(key);
}

void PrefStore::DeleteAll() {
    file_.Clear();
}

bool PrefStore::Save() {
    return file_.Flush();
}

}  // namespace engine
