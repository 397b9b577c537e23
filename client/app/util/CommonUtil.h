#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace client {

// An enumeration opts into `ToDescription` by declaring, in its own namespace,
// `std::string_view EnumName(E)` and, for members that carry a display text,
// `std::string_view DisplayText(E)` (answering "" for members without one).
template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumName(e) } -> std::convertible_to<std::string_view>;
};

// Shared helpers: countdown and relative-time texts, the second-resolution device clock, random
// numbers, enum display texts, text shortening and opening a web page.
struct CommonUtil {
    // "MM:SS" of a countdown; whole hours are dropped (3725 -> "02:05"); negative counts as 0.
    static std::string GetMSTime(int64_t seconds);
    // "HH:MM:SS", the hours with at least two digits (3725 -> "01:02:05", 100 h -> "100:00:00").
    static std::string GetHMSTime(int64_t seconds);
    // The age of a message: "Just now", "5 minutes ago", "3 hours ago", "2 days ago".
    static std::string GetTime(int64_t seconds);

    // The device's local wall-clock time in whole seconds since 1970 (half a second rounds to the
    // even neighbour). Every elapsed-time comparison on the device uses it.
    static int64_t GetTimeStamp();

    // A uniformly random number between `min` and `max`.
    static float GetRandomNum(float min, float max);

    // The display text of an enumeration member, or its name when it has none.
    template <NamedEnum E>
    static std::string ToDescription(E value) {
        if constexpr (requires { DisplayText(value); }) {
            const std::string_view text = DisplayText(value);
            if (!text.empty()) return std::string(text);
        }
        return std::string(EnumName(value));
    }

    // `value` when it has at most `maxSize` characters (counted in 16-bit text units, as the
    // server counts them), else its first `maxSize` - 3 followed by "…". A character that needs
    // two units is never cut in half.
    static std::string SetTextWithEllipsis(std::string_view value, int maxSize);

    // Opens a web or mail address in the system's browser: the name the game knows for
    // `engine::UrlOpener` (only http, https and mailto addresses; one argument, never a shell).
    // Answers whether the opener was started.
    static bool OpenURL(std::string_view url);

    // Parses a whole decimal integer (an optional "-" and digits, nothing else); false, with
    // `out` untouched, on anything else or on overflow.
    static bool ParseInt(std::string_view text, int32_t& out);
    static bool ParseInt(std::string_view text, int64_t& out);

    // The picture of a message kind (1 steal, 2 rob, 3 defence, 4 rubbish, 5 cleaned, 6 healed).
    static std::string_view GetMessageIconName(int type);
};

}  // namespace client
