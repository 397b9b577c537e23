/*
 * Decodes short byte strings one character at a time, moving on by the length each result reports,
 * and compares the code points with the expected list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Utf8.h"

namespace engine {
namespace {

TEST(Utf8, EachCharacterDecodesOnceAndBadBytesAreOneReplacementEach) {
    struct Case {
        const char* what;
        std::string_view text;
        // One entry per decoding step: a bad byte gives U+FFFD and uses up one byte, so the
        // cut-off E2 80 gives two.
        std::vector<uint32_t> codePoints;
    };
    const Case cases[] = {
        {"ascii and accents", "a\xC3\xA9", {'a', 0xE9}},
        {"three and four bytes", "\xE2\x80\xA6\xF0\x9F\x98\x80", {0x2026, 0x1F600}},
        {"a stray continuation byte", "\x80z", {0xFFFD, 'z'}},
        {"a sequence cut off by the end", "a\xE2\x80", {'a', 0xFFFD, 0xFFFD}},
        {"a sequence broken by a new one",
         "\xC3"
         "a",
         {0xFFFD, 'a'}},
        {"a lead byte that starts nothing", "\xFF", {0xFFFD}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        for (size_t i = 0; i < c.text.size();) {
            const Utf8Char ch = DecodeUtf8(c.text, i);
            // Fatal, because a length of zero would keep the loop on the same byte for ever.
            ASSERT_GE(ch.bytes, 1u) << c.what;
            got.push_back(ch.codePoint);
            i += ch.bytes;
        }
        EXPECT_EQ(got, c.codePoints) << c.what;
    }
    // Code points above U+FFFF take a surrogate pair in UTF-16: U+1F600 needs two units, U+2026
    // one.
    EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80", 0).Utf16Units(), 2);
    EXPECT_EQ(DecodeUtf8("\xE2\x80\xA6", 0).Utf16Units(), 1);
}

}  // namespace
}  // namespace engine
