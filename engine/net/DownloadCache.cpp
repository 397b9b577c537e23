/*
 * Stores each download as one file: the address, a newline, then the raw bytes. The file name is a
 * hash of the address, and reading checks the stored address before returning anything.
 */
#include "engine/net/DownloadCache.h"

#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/resources/Files.h"

namespace engine {

namespace {

// FNV-1a: stable across runs and builds, which std::hash is not required to be.
uint64_t Fnv1a(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    // Unsigned bytes keep characters above 127 from being sign-extended, which would change the
    // hash between platforms.
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

std::string DownloadCache::PathFor(const std::string& dir, std::string_view url) {
    // Zero-padded to 16 hex digits: a hash of 0xab gives 00000000000000ab.bin.
    return (std::filesystem::path(dir) / fmt::format("{:016x}.bin", Fnv1a(url))).string();
}

std::optional<std::string> DownloadCache::Read(const std::string& dir, std::string_view url) {
    std::optional<std::string> file = ReadFileText(PathFor(dir, url));
    if (!file) return std::nullopt;
    std::string& content = *file;
    const size_t newline = content.find('\n');
    // A file holding another address counts as a miss.
    if (newline == std::string::npos || std::string_view(content).substr(0, newline) != url) {
        return std::nullopt;
    }
    // Only the first newline is a separator, so the bytes may contain more; an empty body gives an
    // empty string, not nullopt.
    content.erase(0, newline + 1);
    return file;
}

bool DownloadCache::Write(const std::string& dir, std::string_view url, std::string_view bytes) {
    std::error_code ec;
    // The error is not checked here; a missing folder shows up when the stream fails to open.
    std::filesystem::create_directories(dir, ec);
    const std::string path = PathFor(dir, url);
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(url.data(), static_cast<std::streamsize>(url.size()));
        out.put('\n');
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a late write error is seen by the check below.
        out.close();
        if (!out) {
            Log::Warn("download cache: cannot write {}", temp);
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        Log::Warn("download cache: cannot keep {}: {}", path, ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
