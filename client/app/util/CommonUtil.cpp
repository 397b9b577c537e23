/*
 * Formats countdowns and message ages, parses whole integers, draws random numbers and shortens
 * texts for display. Both countdown formatters first raise negative input to zero, and both
 * integer parsers go through one template that accepts a text only as a whole. The random helpers
 * share one generator, the only state kept here between calls. Shortening walks the text twice,
 * once to measure it and once to find the cut.
 */
#include "client/app/util/CommonUtil.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>

#include "engine/app/UrlOpener.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/time/DeviceClock.h"

namespace client {

namespace {

template <typename T>
bool ParseWhole(std::string_view text, T& out) {
    // Parsing goes into a local, so `out` changes only on success: "12x" stops before `end` and
    // 99999999999 overflows an int32_t, and both give false.
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return false;
    out = value;
    return true;
}

std::mt19937& Random() {
    // Seeded once, on the first draw; later draws continue the same sequence.
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

}  // namespace

std::string CommonUtil::GetMSTime(int64_t seconds) {
    seconds = std::max<int64_t>(seconds, 0);
    return fmt::format("{:02}:{:02}", (seconds % 3600) / 60, seconds % 60);
}

std::string CommonUtil::GetHMSTime(int64_t seconds) {
    seconds = std::max<int64_t>(seconds, 0);
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

std::string CommonUtil::GetTime(int64_t seconds) {
    if (seconds < 120) return "Just now";
    // Tested from the largest unit down, because 200000 s also passes the hour test; the division
    // truncates, giving "2 days ago".
    if (seconds >= 86400) return fmt::format("{} days ago", seconds / 86400);
    if (seconds >= 3600) return fmt::format("{} hours ago", seconds / 3600);
    return fmt::format("{} minutes ago", seconds / 60);
}

int64_t CommonUtil::GetTimeStamp() {
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    return static_cast<int64_t>(std::nearbyint(engine::DeviceClock::Instance().Now()));
}

bool CommonUtil::ParseInt(std::string_view text, int32_t& out) {
    return ParseWhole(text, out);
}
bool CommonUtil::ParseInt(std::string_view text, int64_t& out) {
    return ParseWhole(text, out);
}

float CommonUtil::GetRandomNum(float min, float max) {
    if (!(min < max)) return min;  // an empty or reversed range has one answer
    return std::uniform_real_distribution<float>(min, max)(Random());
}

int32_t CommonUtil::GetRandomInt(int32_t min, int32_t max) {
    // Equal bounds must leave here: the distribution below needs min <= max - 1.
    if (min == max) return min;
    if (max < min) std::swap(min, max);
    return std::uniform_int_distribution<int32_t>(min, max - 1)(Random());
}

std::string CommonUtil::SetTextWithEllipsis(std::string_view value, int maxSize) {
    int units = 0;
    for (size_t i = 0; i < value.size();) {
        const engine::Utf8Char c = engine::DecodeUtf8(value, i);
        units += c.Utf16Units();
        i += c.bytes;
    }
    if (units <= maxSize) return std::string(value);
    // Room for three units is reserved although the ellipsis takes one: a `maxSize` of 10 keeps up
    // to 7 units. Below 3 nothing is kept and the ellipsis stands alone.
    const int keep = std::max(maxSize - 3, 0);
    size_t end = 0;
    for (int used = 0; end < value.size();) {
        const engine::Utf8Char c = engine::DecodeUtf8(value, end);
        // With 7 units to keep and 6 used, a two-unit character ends the loop, so the cut falls
        // before it.
        if (used + c.Utf16Units() > keep) break;
        used += c.Utf16Units();
        end += c.bytes;
    }
    return std::string(value.substr(0, end)) + "\xE2\x80\xA6";  // U+2026
}

bool CommonUtil::OpenURL(std::string_view url) {
    return engine::UrlOpener().Open(url);
}

std::string_view CommonUtil::GetMessageIconName(int type) {
    switch (type) {
        case 1:
            return "slotItem9";
        case 2:
            return "slotItem11";
        case 3:
            return "slotItem10";
        case 4:
            return "visitPanelRubbish";
        case 5:
            return "cleanToolIcon";
        case 6:
            return "visitPanelHealIcon";
        default:
            return "messageSystemIcon";
    }
}

}  // namespace client
