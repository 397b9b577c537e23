#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// One character of UTF-8 text: its code point and the bytes it takes.
struct Utf8Char {
    static constexpr uint32_t kReplacement = 0xFFFD;

    uint32_t codePoint = 0;
    size_t bytes = 0;

    // The 16-bit text units the character takes (2 above the basic plane).
    int Utf16Units() const { return codePoint > 0xFFFF ? 2 : 1; }
};

// The character that starts at byte `i` of `text` (i < text.size()). A malformed or cut-off
// sequence decodes as one replacement character of one byte, so a walk over bad input never splits
// a good character, skips bytes or stops.
[[nodiscard]] Utf8Char DecodeUtf8(std::string_view text, size_t i);

}  // namespace engine
