#include "client/app/util/FormatUtils.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

namespace client {

namespace {

// Splits a value >= 1000 into three significant digits and a decimal exponent. The value is
// first taken to 15 significant digits, then rounded half away from zero, so an amount that
// prints as 1124.99999999999 rounds like 1125.
struct Mantissa {
    int digits = 0;  // 100..999
    int exponent = 0;
};

Mantissa ThreeDigits(double num) {
    // d.dddddddddddddde+XXX, written on the stack: a producing building formats every turn.
    char s[32] = {};
    fmt::format_to_n(s, sizeof s - 1, "{:.14e}", num);
    const char* e = std::strchr(s, 'e');
    int digits = (s[0] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
    int exponent = e != nullptr ? std::atoi(e + 1) : 0;
    if (s[4] >= '5') ++digits;
    if (digits == 1000) {
        digits = 100;
        ++exponent;
    }
    return {digits, exponent};
}

}  // namespace

std::string FormatUtils::FormatNumber(double num) {
    if (!std::isfinite(num)) return "0";  // no amount is ever infinite; never print garbage
    if (num < 1000) {
        std::string s = fmt::format("{:.15G}", num);
        return s == "-0" ? "0" : s;
    }
    const Mantissa m = ThreeDigits(num);
    // m.digits x 10^(exponent mod 3 - 2), written without trailing zeros: 1.23, 12.3, 123, 1, 10.
    const int shift = m.exponent % 3;
    std::string text = std::to_string(m.digits);  // three digits
    const size_t point = static_cast<size_t>(shift) + 1;
    std::string whole = text.substr(0, point);
    std::string fraction = text.substr(point);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    std::string shown = fraction.empty() ? whole : whole + "." + fraction;
    return shown + GetSuffix(m.exponent / 3 - 1);
}

std::string FormatUtils::GetSuffix(int s) {
    if (s < 0) return {};
    if (s < static_cast<int>(kSuffixLetters.size())) return std::string(1, kSuffixLetters[s]);
    const int n = s - 4 > 25 ? s - 4 : s + 6;
    const std::string letters = ToString(n, 36);
    return letters + letters;
}

std::string FormatUtils::ToString(long long num, int base) {
    if (base < 2 || base > static_cast<int>(kDigits.size())) {
        engine::Log::Error("FormatUtils::ToString: base {} is outside 2..36", base);
        return {};
    }
    if (num == 0) return "0";
    const bool negative = num < 0;
    // Work on the magnitude as unsigned so the lowest value does not overflow.
    unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(num)
                                    : static_cast<unsigned long long>(num);
    std::string out;
    while (v > 0) {
        out.insert(out.begin(), kDigits[v % static_cast<unsigned>(base)]);
        v /= static_cast<unsigned>(base);
    }
    return negative ? "-" + out : out;
}

}  // namespace client
