#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Node;
}

namespace client {

// The picture of another mayor in lists and on the visit screen: the default portrait of the
// mayor's gender at once, replaced by the downloaded picture when the address is a usable
// http(s) one. A broken address is logged and keeps the default.
class AvatarImage {
  public:
    static constexpr float kSize = 50;

    static void Show(engine::Node& image, const std::string& avatar, int32_t gender);
    // "defaultMalePlayerIcon" for gender 1, else "defaultFemalePlayerIcon".
    static const char* DefaultName(int32_t gender);
    static bool IsUsableAddress(const std::string& avatar);
};

}  // namespace client
