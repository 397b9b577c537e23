#pragma once

// The portraits the server hands out as picture addresses of its own mayors (the bot towns):
// the SVG files of one folder, read once at start and served from memory as
// GET /avatar/<name>.svg. A request names a portrait only by a key of that table, so no part of
// a request path ever reaches the file system.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace server {

class MayorPortraits {
  public:
    static constexpr std::string_view kPathPrefix = "/avatar/";
    static constexpr std::string_view kSuffix = ".svg";

    // Reads every "<name>.svg" of `folder` whose name is a portrait name; a missing folder
    // gives an empty table (each address then answers 404 and the game shows its default).
    static MayorPortraits Load(const std::filesystem::path& folder);

    // The address a portrait is served at: "/avatar/<name>.svg".
    static std::string Address(std::string_view name);
    // Letters, digits and "_", 1 to 40 of them.
    static bool IsPortraitName(std::string_view name);

    // The picture of a request path, or nullptr when the path names none.
    [[nodiscard]] const std::string* Find(std::string_view path) const;

  private:
    std::map<std::string, std::string, std::less<>> pictures_;  // name -> SVG text
};

}  // namespace server
