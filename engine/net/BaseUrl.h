#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A server's base address, to which request paths ("/user/profile") are appended: "http://" or
// "https://" (any letter case), then a host that is not empty, with any trailing "/" removed so
// that no path starts with "//". Nothing, with the reason in `why`, for anything else: another
// scheme, no host, spaces or control characters.
std::optional<std::string> NormaliseBaseUrl(std::string_view text, std::string* why = nullptr);

}  // namespace engine
