#include "host/DataDirectory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace host {

std::string DataDirectory::Resolve(std::string_view chosen) {
    if (!chosen.empty()) return std::string(chosen);
    // The XDG base-directory rules say relative values are to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        return (std::filesystem::path(xdg) / "brassmoor").string();
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return (std::filesystem::path(home) / ".local" / "share" / "brassmoor").string();
    return {};
}

bool DataDirectory::Ensure(const std::string& dir, std::string* error) {
    auto fail = [error](std::string why) {
        if (error != nullptr) *error = std::move(why);
        return false;
    };
    if (dir.empty()) return fail("no data directory (set HOME or use --data-dir)");
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    // One level at a time, so every folder made here is the owner's alone (no umask change,
    // which would race with other threads creating files).
    fs::path sofar;
    for (const fs::path& part : fs::path(dir)) {
        sofar /= part;
        if (fs::is_directory(sofar, ec)) continue;
        if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST)
            return fail("cannot create the data directory " + sofar.string() + ": " +
                        std::strerror(errno));
    }
    if (!fs::is_directory(dir, ec)) return fail("the data directory " + dir + " is not a folder");
    return true;
}

}  // namespace host
