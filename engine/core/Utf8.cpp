/*
 * Decodes one UTF-8 character per call, letting the lead byte fix the length and the bytes after
 * it add six bits each.
 */
#include "engine/core/Utf8.h"

namespace engine {

Utf8Char DecodeUtf8(std::string_view text, size_t i) {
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
        // For C3 A9: 3 shifted left six is C0, joined with 29 gives E9.
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, len};
}

}  // namespace engine
