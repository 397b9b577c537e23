#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class Component;
class Node;
}  // namespace engine

namespace client {

enum class BezierCurveMoveObjectType : int32_t;

// A pause of a timed sequence. `CommonUtil::GetWait` hands out one shared object per duration.
struct WaitForSeconds {
    float seconds = 0;
};

// An enumeration opts into `ToDescription` by declaring, in its own namespace,
// `std::string_view EnumName(E)` and, for members that carry a display text,
// `std::string_view DisplayText(E)` (answering "" for members without one).
template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumName(e) } -> std::convertible_to<std::string_view>;
};

// Shared helpers: countdown and relative-time texts, the second-resolution device clock, random
// numbers, enum display texts, text shortening and opening a web page; and the visual helpers
// shared by the board and the panels: resource flights, pictures by name, greying, waits.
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
    // A uniformly random whole number from `min` up to, not including, `max`; with the bounds the
    // wrong way round, one from `max` up to `min`; `min` when they are equal.
    static int32_t GetRandomInt(int32_t min, int32_t max);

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

    // --- visual helpers -----------------------------------------------------------------------
    // Ten coin sprites fly from the centre to the coin counter in 0.5 s.
    static void CoinEffect();
    // Ten energy sprites fly from the centre to the energy counter in 0.5 s.
    static void PowerEffect();
    // `count` sprites of `type` fly from `startPos` to `endPos` (local positions of the UI layer)
    // in `time` seconds, each made from the entry object's flying-object template and drawn above
    // its siblings. `delay` is accepted and has no effect. Nothing happens without the entry
    // object, its UI layer or its template.
    static void CreateBezierCurveMoveObject(engine::Vec2 startPos, engine::Vec2 endPos,
                                            BezierCurveMoveObjectType type, int count, float time,
                                            float delay = 0);

    // The resource path of the picture "Texture/" + `name`, or nothing when there is none.
    [[nodiscard]] static std::optional<std::string> LoadImage(std::string_view name);
    // The picture of a building or box: "Texture/build/build_level_" + the id in decimal.
    [[nodiscard]] static std::optional<std::string> LoadBuildImage(int32_t buildID);
    // Downloads the picture at `url` (through the engine's download cache) and shows it on
    // `image`'s picture at `width` x `height`. A failed download is logged and leaves the image
    // as it was; an image destroyed meanwhile is left alone.
    static void LoadImage(const std::string& url, engine::Node& image, float width, float height);

    // Greys out (or restores) every picture and text of `obj`'s subtree.
    static void SetGray(engine::Node& obj, bool isGray);
    // The same for the component's node; a component other than a picture (a button, say) is
    // also enabled or disabled by `enabled`.
    static void SetGray(engine::Component& obj, bool isGray, bool enabled);

    // The wait object of exactly `seconds`, created on first use and shared afterwards.
    static const WaitForSeconds& GetWait(float seconds);

    // The picture of a message kind (1 steal, 2 rob, 3 defence, 4 rubbish, 5 cleaned, 6 healed).
    static std::string_view GetMessageIconName(int type);
};

}  // namespace client
