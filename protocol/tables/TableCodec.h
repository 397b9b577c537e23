#pragma once

// The binary encoding of the configuration tables. A table file is an int32 record count followed
// by the records back to back. Inside a record every field has a fixed size:
//   int    4 bytes, signed, little-endian (enums too);
//   text   100 bytes of UTF-8 padded with zero bytes; the value ends at the last non-zero byte;
//   double the same 100-byte text field holding a decimal number; text that is not one reads 0.
// A record's fields are its BRASSMOOR_RECORD list, in order, so the layout is declared once.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "protocol/records/Record.h"

namespace config {

inline constexpr size_t kIntFieldSize = 4;
inline constexpr size_t kTextFieldSize = 100;
inline constexpr size_t kCountSize = 4;

int32_t DecodeInt(std::span<const uint8_t, kIntFieldSize> bytes);
std::string DecodeText(std::span<const uint8_t, kTextFieldSize> bytes);
// A double field: the number its text holds, 0 when the text is not a number.
double DecodeDouble(std::span<const uint8_t, kTextFieldSize> bytes);
// The number a text holds: optional sign, digits, "." as the decimal point, optional
// exponent, surrounding blanks allowed. Anything else, and any value that is not finite, is 0.
double ParseDecimal(std::string_view text);
// The same, telling a text that is not a number apart from "0".
std::optional<double> TryParseDecimal(std::string_view text);

void EncodeInt(int32_t value, std::vector<uint8_t>& out);
// False, with nothing written, when the text does not fit the field.
bool EncodeText(std::string_view text, std::vector<uint8_t>& out);
// The shortest decimal text that reads back as the same double.
std::string FormatDecimal(double value);

namespace detail {

template <class M>
constexpr bool IsInt32Field() {
    if constexpr (std::is_enum_v<M>) {
        return std::is_same_v<std::underlying_type_t<M>, int32_t>;
    } else {
        return std::is_same_v<M, int32_t>;
    }
}

template <class M>
constexpr size_t FieldSize() {
    if constexpr (IsInt32Field<M>()) {
        return kIntFieldSize;
    } else if constexpr (std::is_same_v<M, double> || std::is_same_v<M, std::string>) {
        return kTextFieldSize;
    } else {
        static_assert(sizeof(M) == 0, "table fields are int32_t, int32 enums, double or string");
    }
}

template <class T, class M>
constexpr size_t FieldSizeOf(const net::Field<T, M>&) {
    return FieldSize<M>();
}

}  // namespace detail

// Bytes of one record of T.
template <net::Record T>
constexpr size_t RecordSize() {
    return std::apply([](const auto&... f) { return (detail::FieldSizeOf(f) + ... + 0); },
                      T::RecordFields());
}

// Decodes one record from exactly RecordSize<T>() bytes.
template <net::Record T>
T DecodeRecord(std::span<const uint8_t> bytes) {
    T record{};
    size_t at = 0;
    std::apply(
        [&](const auto&... field) {
            const auto readOne = [&](const auto& f) {
                auto& member = record.*(f.member);
                using M = std::remove_reference_t<decltype(member)>;
                if constexpr (detail::FieldSize<M>() == kIntFieldSize) {
                    const int32_t v = DecodeInt(bytes.subspan(at).template first<kIntFieldSize>());
                    member = static_cast<M>(v);
                } else {
                    const auto text = bytes.subspan(at).template first<kTextFieldSize>();
                    if constexpr (std::is_same_v<M, double>) {
                        member = DecodeDouble(text);
                    } else {
                        member = DecodeText(text);
                    }
                }
                at += detail::FieldSize<M>();
            };
            (readOne(field), ...);
        },
        T::RecordFields());
    return record;
}

// Appends the record's bytes. Fails (returns the name of the first text field that does not fit,
// with `out` as it was) when a text is longer than its field.
template <net::Record T>
std::string_view EncodeRecord(const T& record, std::vector<uint8_t>& out) {
    const size_t start = out.size();
    std::string_view failed;
    std::apply(
        [&](const auto&... field) {
            const auto writeOne = [&](const auto& f) {
                if (!failed.empty()) return;
                const auto& member = record.*(f.member);
                using M = std::remove_cvref_t<decltype(member)>;
                if constexpr (detail::FieldSize<M>() == kIntFieldSize) {
                    EncodeInt(static_cast<int32_t>(member), out);
                } else if constexpr (std::is_same_v<M, double>) {
                    if (!EncodeText(FormatDecimal(member), out)) failed = f.name;
                } else {
                    if (!EncodeText(member, out)) failed = f.name;
                }
            };
            (writeOne(field), ...);
        },
        T::RecordFields());
    if (!failed.empty()) out.resize(start);
    return failed;
}

}  // namespace config
