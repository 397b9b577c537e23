#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Node;
}

namespace client {

// The picture of another mayor in lists and on the visit screen: the default portrait of the
// mayor's gender at once, replaced by the downloaded picture when the address is a usable
// http(s) one, or a portrait of the game server itself ("/avatar/<name>.svg", fetched from the
// server the game plays on). A broken address is logged and keeps the default.
class AvatarImage {
  public:
    static constexpr float kSize = 50;

    static void Show(engine::Node& image, const std::string& avatar, int32_t gender);
    // "defaultMalePlayerIcon" for gender 1, else "defaultFemalePlayerIcon".
    static const char* DefaultName(int32_t gender);
    static bool IsUsableAddress(const std::string& avatar);
    // Where to fetch `avatar` from: the address itself when it is a usable http(s) one; a
    // server portrait's path after `serverHost` (the game server's base URL); else nothing.
    [[nodiscard]] static std::optional<std::string> DownloadAddress(const std::string& avatar,
                                                                    std::string_view serverHost);
};

}  // namespace client
