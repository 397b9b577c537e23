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
// Inline: text layout decodes every character of every text it measures.
[[nodiscard]] inline Utf8Char DecodeUtf8(std::string_view text, size_t i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) return {b0, 1};
    size_t len = 0;
    uint32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return {Utf8Char::kReplacement, 1};
    }
    if (i + len > text.size()) return {Utf8Char::kReplacement, 1};
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return {Utf8Char::kReplacement, 1};
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, len};
}

}  // namespace engine
