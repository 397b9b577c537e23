#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Downloaded files kept in a folder, one file per address. A file starts with the address it came
// from, so two addresses whose names collide never serve each other's bytes.
class DownloadCache {
  public:
    // The bytes kept for `url`, or nullopt when there are none.
    static std::optional<std::string> Read(const std::string& dir, std::string_view url);
    // Keeps `bytes` for `url`; written to a temporary file and renamed, so a reader never sees
    // half a file. False (and one log line) when the folder cannot be written.
    static bool Write(const std::string& dir, std::string_view url, std::string_view bytes);
    // The file that holds (or would hold) `url`.
    static std::string PathFor(const std::string& dir, std::string_view url);
};

}  // namespace engine
