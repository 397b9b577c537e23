/*
 * Forwards text secrets to a KeyValueFile member, which does the storing and the error handling.
 */
#include "engine/storage/CredentialStore.h"

namespace engine {

CredentialStore::CredentialStore() = default;

// privateFile has the file created, or narrowed, to mode 0600 before SQLite opens it.
CredentialStore::CredentialStore(const std::string& path)
    : file_(path, {.what = "credentials", .privateFile = true}) {}

std::string CredentialStore::GetString(std::string_view key) const {
    const auto* value = file_.Find(key);
    // A value of the integer kind yields null here, so it reads as "" just like an absent key.
    const auto* text = value != nullptr ? std::get_if<std::string>(value) : nullptr;
    return text != nullptr ? *text : std::string();
}

void CredentialStore::SetString(std::string_view key, std::string_view value) {
    file_.Set(key, std::string(value));
}

bool CredentialStore::HasKey(std::string_view key) const {
    return file_.Find(key) != nullptr;
}

void CredentialStore::DeleteKey(std::string_view key) {
    file_.Erase(key);
}

void CredentialStore::DeleteAll() {
    file_.Clear();
}

bool CredentialStore::Save() {
    return file_.Flush();
}

}  // namespace engine
