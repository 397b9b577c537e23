#pragma once

#include <string_view>

namespace client {

// The markup a message may carry: <color=#rrggbb>, <size=N> and <link=ADDRESS>, each closed by
// its own </color>, </size>, </link> in nesting order. Anything else that looks like a tag, or
// tags that do not balance, make the text unfit for rich display; it is then shown as plain text.
class MessageMarkup {
  public:
    [[nodiscard]] static bool IsWellFormed(std::string_view text);
};

}  // namespace client
