#pragma once

#include <string>
#include <string_view>

#include "engine/storage/KeyValueFile.h"

namespace engine {

// Secrets (login tokens) under text keys, in their own SQLite file that only the owner can read
// (mode 0600, narrowed if it was created wider); deleted values are overwritten in the file.
// Values are never logged. Same write-through and fallback behaviour as `PrefStore`.
class CredentialStore {
  public:
    CredentialStore();  // in memory only
    explicit CredentialStore(const std::string& path);

    std::string GetString(std::string_view key) const;  // "" when absent
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    bool Save();

    bool Persistent() const { return file_.Persistent(); }

  private:
    KeyValueFile file_;
};

}  // namespace engine
