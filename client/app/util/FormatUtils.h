#pragma once

#include <string>
#include <string_view>

namespace client {

// The coin format: amounts below 1000 as they are, larger ones with three significant digits and
// a unit suffix (K, M, B, T, then aa, bb, ... zz, qq, rr, ...).
struct FormatUtils {
    static constexpr std::string_view kSuffixLetters = "KMBT";
    static constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";

    // 999 -> "999", 12.5 -> "12.5", 1234 -> "1.23K", 999500 -> "1M", 1e15 -> "1aa".
    static std::string FormatNumber(double num);
    // The suffix of the `s`-th power of a thousand above the first: 0 "K" ... 3 "T", 4 "aa".
    static std::string GetSuffix(int s);
    // `num` written in `base` (2 to 36) with the digits above; "" (and a log line) for a base
    // outside that range.
    static std::string ToString(long long num, int base);
};

}  // namespace client
