#pragma once

// Whether a program can be started by name (found executable on PATH).

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace test {

inline bool ProgramOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string_view dirs(path);
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        const std::string file = std::string(dir.empty() ? "." : dir) + "/" + std::string(name);
        if (access(file.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return false;
}

}  // namespace test
