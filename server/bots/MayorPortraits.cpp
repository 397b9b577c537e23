/*
 * Reads a folder of SVG files into a map keyed by file stem, and answers request paths from that
 * map alone. Load and Find apply the same name rule and suffix, so the path Address builds for a
 * loaded name leads Find back to its picture.
 */
#include "server/bots/MayorPortraits.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace server {

namespace {

constexpr size_t kMaxNameLength = 40;
constexpr uintmax_t kMaxPictureBytes = 256 * 1024;

}  // namespace

bool MayorPortraits::IsPortraitName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    for (const char c : name) {
        // Spelled-out ASCII ranges do not depend on the locale, and they keep out dots and
        // slashes.
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string MayorPortraits::Address(std::string_view name) {
    std::string address(kPathPrefix);
    address.append(name);
    address.append(kSuffix);
    return address;
}

MayorPortraits MayorPortraits::Load(const std::filesystem::path& folder) {
    MayorPortraits portraits;
    std::error_code ec;
    // The error_code forms do not throw on a file system error; one ends the loop, and the
    // pictures read so far are kept.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        if (file.extension() != kSuffix || !IsPortraitName(file.stem().string())) continue;
        std::error_code sizeError;
        const uintmax_t size = std::filesystem::file_size(file, sizeError);
        // Exactly 256 KiB is still accepted; an empty file is skipped.
        if (sizeError || size == 0 || size > kMaxPictureBytes) continue;
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad()) continue;
        portraits.pictures_.emplace(file.stem().string(), text.str());
    }
    return portraits;
}

const std::string* MayorPortraits::Find(std::string_view path) const {
    if (path.substr(0, kPathPrefix.size()) != kPathPrefix) return nullptr;
    path.remove_prefix(kPathPrefix.size());
    // The `<=` turns away "/avatar/.svg", which has no name left. "/avatar/man_2.svg" is cut to
    // "man_2.svg" and then to the key "man_2".
    if (path.size() <= kSuffix.size() || path.substr(path.size() - kSuffix.size()) != kSuffix)
        return nullptr;
    path.remove_suffix(kSuffix.size());
    if (!IsPortraitName(path)) return nullptr;
    const auto it = pictures_.find(path);
    return it == pictures_.end() ? nullptr : &it->second;
}

}  // namespace server
