#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/KeyValueFile.h"

namespace engine {

// The device's preference store: text and 32-bit integer values under text keys, in one SQLite
// file. Every write is committed at once, so a crash loses nothing that was set. A corrupt or
// unwritable file is logged once and the store carries on in memory. A key holds one value: asking
// for the other kind answers the default.
class PrefStore {
  public:
    PrefStore();  // in memory only
    explicit PrefStore(const std::string& path);

    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    void SetString(std::string_view key, std::string_view value);
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    void SetInt(std::string_view key, int32_t value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes are already committed; this retries any that the disk refused. True when all is
    // stored.
    bool Save();

    bool Persistent() const { return file_.Persistent(); }

  private:
    KeyValueFile file_;
};

}  // namespace engine
