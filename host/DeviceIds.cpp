/*
 * Loads four random identifiers from a JSON file, replaces those that lack the expected shape and
 * saves the set if anything changed. The shape checks accept what the matching generators make, so
 * a saved id passes on the next run. A failure of the random source travels up as an empty
 * optional and ends the load, while a failed write only sets the error text.
 */
#include "host/DeviceIds.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/resources/Files.h"

namespace host {

namespace {

constexpr char kFile[] = "device.json";

// Accepts lowercase digits only, as RandomHex writes them; a stored value with uppercase digits
// counts as invalid and is replaced.
bool IsHex(const std::string& s, size_t digits) {
    if (s.size() != digits) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A version-4 UUID: 8-4-4-4-12 hex digits with the version and variant bits set.
std::optional<std::string> RandomUuid() {
    unsigned char b[16];
    if (RAND_bytes(b, sizeof b) != 1) return std::nullopt;
    // Keeps the low four bits and puts the version 4 in the high ones: 0xab becomes 0x4b.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    // Keeps the low six bits and sets the top two to binary 10: 0xff becomes 0xbf.
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    // 32 digits, 4 dashes and the terminating null.
    char out[37];
    std::snprintf(out, sizeof out,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return std::string(out);
}

// Checks the layout only, not the version and variant bits, so a UUID of another version is kept
// if it is lowercase.
bool IsUuid(const std::string& s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Writes the whole text to a new file beside `path` (owner-only) and renames it over `path`, so
// a crash mid-write never leaves a half file.
bool WriteAtomically(const std::filesystem::path& path, const std::string& text) {
    const std::string tmp = path.string() + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    // write may take fewer bytes than asked, so each round goes on from where the last one
    // stopped.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    const bool ok = done == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

// Writes the high half of a byte first, so 0xaf gives "af". Zero bytes give an empty text without
// asking the random source.
std::optional<std::string> RandomHex(size_t bytes) {
    std::vector<unsigned char> b(bytes);
    if (bytes > 0 && RAND_bytes(b.data(), static_cast<int>(bytes)) != 1) return std::nullopt;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes * 2);
    for (unsigned char c : b) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 0xf]);
    }
    return out;
}

std::optional<DeviceIds> DeviceIds::LoadOrCreate(const std::string& dataDir, std::string* error) {
    const std::filesystem::path path = std::filesystem::path(dataDir) / kFile;
    // Stays an empty object when the file is missing, unreadable or not a JSON object; each lookup
    // below then gives "" and each id is made anew.
    nlohmann::json stored = nlohmann::json::object();
    if (!dataDir.empty()) {
        if (auto text = engine::ReadFileText(path.string())) {
            // The false argument turns off exceptions: damaged text gives a discarded value, which
            // is not an object.
            nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
            if (parsed.is_object()) stored = std::move(parsed);
        }
    }
    auto text = [&stored](const char* key) {
        return stored.contains(key) && stored[key].is_string() ? stored[key].get<std::string>()
                                                               : std::string();
    };

    DeviceIds ids;
    ids.deviceId_ = text("device_id");
    ids.token_ = text("tk");
    ids.advertisingId_ = text("advertising_id");
    ids.attributionId_ = text("attribution_id");
    bool changed = false;
    bool random = true;
    // Replaces an id only when it is invalid, so one damaged entry does not cost the others. A
    // failed generator is noted in the flag and checked once after all four.
    auto ensure = [&](std::string& id, bool valid, auto make) {
        if (valid) return;
        std::optional<std::string> fresh = make();
        if (!fresh) {
            random = false;
            return;
        }
        id = std::move(*fresh);
        changed = true;
    };
    ensure(ids.deviceId_, IsUuid(ids.deviceId_), [] { return RandomUuid(); });
    ensure(ids.token_, IsHex(ids.token_, 64), [] { return RandomHex(32); });
    ensure(ids.advertisingId_, IsUuid(ids.advertisingId_), [] { return RandomUuid(); });
    ensure(ids.attributionId_, IsHex(ids.attributionId_, 32), [] { return RandomHex(16); });
    if (!random) {
        if (error != nullptr) *error = "the system's random source failed";
        return std::nullopt;
    }
    // With an empty data directory nothing is read or written, and the new ids live only in the
    // returned object.
    if (changed && !dataDir.empty()) {
        const nlohmann::json out = {{"device_id", ids.deviceId_},
                                    {"tk", ids.token_},
                                    {"advertising_id", ids.advertisingId_},
                                    {"attribution_id", ids.attributionId_}};
        if (!WriteAtomically(path, out.dump(2) + "\n") && error != nullptr)
            *error = "cannot write " + path.string() + "; the device ids last for this run only";
    }
    return ids;
}

}  // namespace host
