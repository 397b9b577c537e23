/*
 * Turns the fixed-size fields of a table file into values and back. The decoders take exactly one
 * field each, while the encoders append to a growing buffer, so the order of calls sets the
 * layout. Doubles travel as text: DecodeDouble goes through DecodeText and ParseDecimal, and
 * FormatDecimal makes the text for the other direction.
 */
#include "protocol/tables/TableCodec.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace config {

int32_t DecodeInt(std::span<const uint8_t, kIntFieldSize> bytes) {
    // Bytes 2C 01 00 00 give 44 + 256 = 300. Widening to unsigned first keeps the shift by 24 out
    // of a signed int's sign bit.
    const uint32_t raw = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                         (static_cast<uint32_t>(bytes[2]) << 16) |
                         (static_cast<uint32_t>(bytes[3]) << 24);
    return static_cast<int32_t>(raw);
}

std::string DecodeText(std::span<const uint8_t, kTextFieldSize> bytes) {
    // Trimming from the back keeps zero bytes inside the text, and a text that fills all 100 bytes
    // needs no terminator.
    size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == 0) --end;
    return std::string(reinterpret_cast<const char*>(bytes.data()), end);
}

double DecodeDouble(std::span<const uint8_t, kTextFieldSize> bytes) {
    return ParseDecimal(DecodeText(bytes));
}

double ParseDecimal(std::string_view text) {
    return TryParseDecimal(text).value_or(0.0);
}

std::optional<double> TryParseDecimal(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars takes no leading '+'; a sign after it ("+-1") must still fail.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    // Only the characters of a decimal number: this keeps out "inf", "nan" and hex forms.
    for (const char c : text) {
        const bool allowed =
            (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!allowed) return std::nullopt;
    }
    double value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // A partial parse fails too: "1.5e" stops before the "e". Empty text yields an error code, and
    // so does "1e999", which is out of range.
    if (ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

void EncodeInt(int32_t value, std::vector<uint8_t>& out) {
    const auto raw = static_cast<uint32_t>(value);
    out.push_back(static_cast<uint8_t>(raw & 0xFF));
    out.push_back(static_cast<uint8_t>((raw >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>((raw >> 16) & 0xFF));
    out.push_back(static_cast<uint8_t>((raw >> 24) & 0xFF));
}

bool EncodeText(std::string_view text, std::vector<uint8_t>& out) {
    // A text of exactly 100 bytes fits and gets no padding.
    if (text.size() > kTextFieldSize) return false;
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), kTextFieldSize - text.size(), uint8_t{0});
    return true;
}

std::string FormatDecimal(double value) {
    char buffer[64];
    // Large values can come out with an exponent, such as 1e+30, a form TryParseDecimal accepts.
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    if (ec != std::errc()) return "0";
    return std::string(buffer, ptr);
}

}  // namespace config
