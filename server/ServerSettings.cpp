/*
 * Builds one checked settings value from several JSON sources. FromFiles and FromTexts patch each
 * source onto a single merged object with MergeText, then hand it to FromMerged, which reads the
 * typed fields and checks their limits. Types and limits are judged only on the merged result, so
 * a bad value that a later source replaces raises no error. A failure yields nothing and puts the
 * reason in the error string, if the caller passed one.
 */
#include "server/ServerSettings.h"

#include <fstream>
#include <sstream>

#include "protocol/records/RecordJson.h"

namespace server {

namespace {

using nlohmann::json;

// A missing or null key counts as success and leaves `out` alone, so the default member value from
// ServerSettings stands. A value that nlohmann cannot convert raises json::exception, which
// becomes the error text here.
template <class T>
bool ReadKey(const json& j, const char* key, T& out, std::string* error) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    try {
        out = it->get<T>();
        return true;
    } catch (const json::exception&) {
        if (error) *error = std::string("the setting \"") + key + "\" has the wrong type";
        return false;
    }
}

std::optional<ServerSettings> FromMerged(const json& merged, std::string* error) {
    ServerSettings s;
    // The chain stops at the first failing key, so the error names that one and no later failure
    // overwrites it.
    if (!ReadKey(merged, "cipher", s.cipher, error) ||
        !ReadKey(merged, "cipher_key", s.cipherKey, error) ||
        !ReadKey(merged, "server_max_body_bytes", s.maxBodyBytes, error) ||
        !ReadKey(merged, "server_token_days", s.tokenDays, error) ||
        !ReadKey(merged, "server_threads", s.threads, error) ||
        !ReadKey(merged, "server_request_seconds", s.requestSeconds, error) ||
        !ReadKey(merged, "server_idle_seconds", s.idleSeconds, error) ||
        !ReadKey(merged, "server_stop_seconds", s.stopSeconds, error) ||
        !ReadKey(merged, "server_connections_per_address", s.connectionsPerAddress, error) ||
        !ReadKey(merged, "server_new_towns_per_minute", s.newTownsPerMinute, error) ||
        !ReadKey(merged, "server_full_sync", s.fullSync, error) ||
        !ReadKey(merged, "storage", s.storage, error) ||
        !ReadKey(merged, "postgresql_url", s.postgresqlUrl, error) ||
        !ReadKey(merged, "server_trusted_proxies", s.trustedProxies, error)) {
        return std::nullopt;
    }
    if (s.storage != "sqlite" && s.storage != "postgresql") {
        if (error) *error = "the setting \"storage\" is neither \"sqlite\" nor \"postgresql\"";
        return std::nullopt;
    }
    if (s.UsesPostgresql() && s.postgresqlUrl.empty()) {
        if (error) *error = "\"storage\": \"postgresql\" needs the setting \"postgresql_url\"";
        return std::nullopt;
    }
    // A stop time of 0 passes, while the request and idle times must be above 0.
    if (s.maxBodyBytes < 1024 || s.tokenDays < 1 || s.threads < 1 || !(s.requestSeconds > 0) ||
        !(s.idleSeconds > 0) || !(s.stopSeconds >= 0) || s.connectionsPerAddress < 1 ||
        s.newTownsPerMinute < 1) {
        if (error) *error = "a server limit is set below its minimum";
        return std::nullopt;
    }
    const auto rules = merged.find("server_rules");
    if (rules != merged.end() && !rules->is_null() && !net::FromJson(*rules, s.tuning)) {
        if (error) *error = "the setting \"server_rules\" holds a value of the wrong type";
        return std::nullopt;
    }
    return s;
}

bool MergeText(const std::string& text, const std::string& where, json& merged,
               std::string* error) {
    // With exceptions off, malformed text comes back as a discarded value, so one test covers both
    // bad syntax and a top level that is an array or a number.
    json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = where + " is not a JSON object";
        return false;
    }
    // A merge patch goes into nested objects, replaces arrays whole and removes a key whose new
    // value is null. After {"server_threads": 8} and then {"server_threads": null} the key is
    // gone, and FromMerged keeps the default of 16.
    merged.merge_patch(j);
    return true;
}

}  // namespace

// FromMerged takes the mode and the key as plain strings, so an unusable pair is first noticed
// here.
std::optional<host::Cipher> ServerSettings::MakeCipher(std::string* error) const {
    return host::Cipher::FromSettings(cipher, cipherKey, error);
}

std::optional<ServerSettings> ServerSettings::FromFiles(
    const std::vector<std::filesystem::path>& files, std::string* error) {
    json merged = json::object();
    for (const auto& file : files) {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) continue;
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            if (error) *error = "cannot read " + file.string();
            return std::nullopt;
        }
        std::stringstream text;
        text << in.rdbuf();
        if (!MergeText(text.str(), file.string(), merged, error)) return std::nullopt;
    }
    return FromMerged(merged, error);
}

std::optional<ServerSettings> ServerSettings::FromTexts(const std::vector<std::string>& texts,
                                                        std::string* error) {
    json merged = json::object();
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!MergeText(texts[i], "settings text " + std::to_string(i + 1), merged, error)) {
            return std::nullopt;
        }
    }
    return FromMerged(merged, error);
}

std::filesystem::path AssetsDir() {
    // The build puts the tables and the default settings in <build>/assets, one folder above
    // every executable's own (build/server, build/apps, build/tests, build/bench).
    std::error_code ec;
    // The link names the running binary, so the working directory matters only when reading it
    // fails. From build/server/brassmoor-server the first parent_path drops the file name, the
    // second the folder, which leaves build/assets.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    return exe.parent_path().parent_path() / "assets";
}

std::filesystem::path DefaultSettingsFile() {
    return AssetsDir() / "settings.default.json";
}

std::filesystem::path DefaultTablesDir() {
    return AssetsDir() / "Config";
}

std::filesystem::path DefaultPortraitsDir() {
    return AssetsDir() / "Texture" / "avatar";
}

}  // namespace server
