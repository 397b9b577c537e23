#pragma once

// The server's settings, read from JSON settings files (the shipped default first, then the ones
// that override it): the request cipher shared with the client, limits, and the rules' tuning.
//
//   "cipher": "aes-256-gcm" | "none",  "cipher_key": "<64 hex digits>",
//   "server_max_body_bytes": 65536,  "server_token_days": 30,  "server_threads": 256,
//   "server_full_sync": false,  "server_rules": { …any Tuning keys… }

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "protocol/cipher/Cipher.h"
#include "server/rules/Tuning.h"

namespace server {

struct ServerSettings {
    std::string cipher = "aes-256-gcm";
    std::string cipherKey;  // a secret: never logged
    size_t maxBodyBytes = 64 * 1024;
    int32_t tokenDays = 30;
    int threads = 256;  // one per connected player: a kept-alive connection holds its thread
    bool fullSync = false;
    Tuning tuning;

    // The cipher these settings name; nothing (with the reason) for an unknown mode or a bad key.
    std::optional<host::Cipher> MakeCipher(std::string* error) const;

    // Reads the files in order, each overriding the ones before it (key by key, also inside
    // "server_rules"). A file that does not exist is skipped; one that cannot be read or holds a
    // value of the wrong type is an error.
    static std::optional<ServerSettings> FromFiles(const std::vector<std::filesystem::path>& files,
                                                   std::string* error);
    // The same from JSON texts, for tests.
    static std::optional<ServerSettings> FromTexts(const std::vector<std::string>& texts,
                                                   std::string* error);
};

// The settings file shipped with the game (assets/settings.default.json).
// The folder the build writes the server's data into (the tables and the default settings),
// found beside the running executable; none of the source tree's paths is built into the server.
std::filesystem::path AssetsDir();
std::filesystem::path DefaultSettingsFile();
// Where the tables are: the generated folder when the build made them, else the source folder.
std::filesystem::path DefaultTablesDir();

}  // namespace server
