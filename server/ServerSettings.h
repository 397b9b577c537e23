#pragma once

// The server's settings, read from JSON settings files (the shipped default first, then the ones
// that override it): the request cipher shared with the client, limits, and the rules' tuning.
//
//   "cipher": "aes-256-gcm" | "none",  "cipher_key": "<64 hex digits>",
//   "server_max_body_bytes": 65536,  "server_token_days": 30,  "server_threads": 16,
//   "server_request_seconds": 10,  "server_idle_seconds": 20,  "server_stop_seconds": 3,
//   "server_connections_per_address": 64,  "server_new_towns_per_minute": 30,
//   "server_full_sync": false,  "server_rules": { …any Tuning keys… },
//   "storage": "sqlite" | "postgresql",  "postgresql_url": "postgresql://…",
//   "server_trusted_proxies": ["10.0.0.5", …]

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
    std::string cipherKey;            // a secret: never logged
    size_t maxBodyBytes = 64 * 1024;  // of the body as sent (encrypted)
    int32_t tokenDays = 30;           // a login lives this long after its last use
    // Workers running commands. Connections do not hold one: the front end reads each request
    // whole first, so a handful serve every player (commands write one database in turn).
    int threads = 16;
    double requestSeconds = 10;      // to send a whole request, from its first byte
    double idleSeconds = 20;         // a kept-alive connection without a request is closed
    double stopSeconds = 3;          // requests in progress may finish this long on a stop
    int connectionsPerAddress = 64;  // open connections of one client address
    int newTownsPerMinute = 30;      // new towns (sign-ups) of one client address a minute
    // Load balancers whose X-Forwarded-For names the client (see server/http/ClientAddress.h).
    std::vector<std::string> trustedProxies;
    bool fullSync = false;
    Tuning tuning;
    // Where the state is kept: "sqlite" (the database file given to the server, the default) or
    // "postgresql" (the database at postgresqlUrl, which several server processes may share).
    std::string storage = "sqlite";
    std::string postgresqlUrl;  // may hold a password: never logged
    bool UsesPostgresql() const { return storage == "postgresql"; }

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
// The portraits of the server's own mayors (GET /avatar/<name>.svg).
std::filesystem::path DefaultPortraitsDir();

}  // namespace server
