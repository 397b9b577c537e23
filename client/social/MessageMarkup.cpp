/*
 * Scans text once, keeping a stack of open tag names that closing tags must match in reverse
 * order. Text without an opening angle bracket passes, an empty one included.
 */
#include "client/social/MessageMarkup.h"

#include <array>
#include <vector>

namespace client {

namespace {
constexpr std::array<std::string_view, 3> kTags = {"color", "size", "link"};

bool KnownTag(std::string_view name) {
    for (std::string_view t : kTags)
        if (t == name) return true;
    return false;
}
}  // namespace

bool MessageMarkup::IsWellFormed(std::string_view text) {
    std::vector<std::string_view> open;
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string_view::npos) {
        const size_t end = text.find('>', i);
        if (end == std::string_view::npos) return false;
        std::string_view tag = text.substr(i + 1, end - i - 1);
        i = end + 1;
        if (!tag.empty() && tag.front() == '/') {
            // After color and then size are opened, closing color first fails, since size is on
            // top.
            if (open.empty() || open.back() != tag.substr(1)) return false;
            open.pop_back();
            continue;
        }
        const size_t eq = tag.find('=');
        // Demands at least one character after the equals sign; the value itself is not examined.
        if (eq == std::string_view::npos || eq + 1 >= tag.size()) return false;
        const std::string_view name = tag.substr(0, eq);
        if (!KnownTag(name)) return false;
        open.push_back(name);
    }
    return open.empty();
}

}  // namespace client
