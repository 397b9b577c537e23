#pragma once

// The JSON codec of server records, generated from each record's field table (Record.h).
//
// Parsing is forgiving about absence and strict about type: a missing or null field keeps its
// default (a record of defaults, an empty list), unknown keys are ignored, but a value of the
// wrong JSON type, or a number that does not fit its field, fails the whole parse — unless the
// field is declared as not read (BRASSMOOR_RECORD_NOT_READ): such a field keeps its default and
// the skip is reported (SkippedFieldLog.h). Failure is a `false` result, never an exception, and
// leaves the target untouched.
//
// Serialisation writes every field, base fields first, in declaration order, into an
// ordered_json object.

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "protocol/records/Record.h"
#include "protocol/records/RecordList.h"
#include "protocol/records/RecordText.h"
#include "protocol/records/SkippedFieldLog.h"

namespace net {

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class E>
struct IsOptional<std::optional<E>> : std::true_type {};

// Whether the record declares `name` as one of its own fields that nothing reads.
template <Record T>
constexpr bool IsNotRead(std::string_view name) {
    if constexpr (requires { T::kRecordNotRead; }) {
        for (std::string_view n : T::kRecordNotRead)
            if (n == name) return true;
    }
    return false;
}

template <Record T>
constexpr bool NotReadNamesAreOwnFields() {
    if constexpr (requires { T::kRecordNotRead; }) {
        for (std::string_view n : T::kRecordNotRead) {
            const bool found =
                std::apply([n](const auto&... field) { return ((field.name == n) || ...); },
                           T::RecordFields());
            if (!found) return false;
        }
    }
    return true;
}

template <Record T>
constexpr void CheckDeclaration() {
    static_assert(std::is_same_v<typename T::RecordSelf, T>,
                  "a struct derived from a record needs its own BRASSMOOR_RECORD_EXTENDS");
    if constexpr (!std::is_void_v<typename T::RecordBase>) {
        static_assert(std::is_base_of_v<typename T::RecordBase, T>,
                      "BRASSMOOR_RECORD_EXTENDS names a base the struct does not derive from");
    }
    static_assert(NotReadNamesAreOwnFields<T>(),
                  "BRASSMOOR_RECORD_NOT_READ names a field the record does not declare");
}

// The per-type work is done by these plain functions, shared by every field of that type; the
// per-record templates only walk the field table. That keeps the many records cheap to compile.

// An integer JSON value (or an integral-valued float, which some serializers emit) that fits I.
template <class I>
bool ReadInteger(const nlohmann::json& j, I& out) {
    using Limits = std::numeric_limits<I>;
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(Limits::max())) return false;
        out = static_cast<I>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v < static_cast<std::int64_t>(Limits::min()) ||
            v > static_cast<std::int64_t>(Limits::max())) {
            return false;
        }
        out = static_cast<I>(v);
        return true;
    }
    if (j.is_number_float()) {
        const auto d = j.get<double>();
        // The upper bound is exclusive: max()+1 is exactly representable, max() may not be.
        const double upper = static_cast<double>(Limits::max()) + 1.0;
        if (!std::isfinite(d) || std::trunc(d) != d || d < static_cast<double>(Limits::min()) ||
            d >= upper) {
            return false;
        }
        out = static_cast<I>(d);
        return true;
    }
    return false;
}

inline bool ReadLeaf(const nlohmann::json& j, int32_t& out) {
    return ReadInteger(j, out);
}
inline bool ReadLeaf(const nlohmann::json& j, int64_t& out) {
    return ReadInteger(j, out);
}

inline bool ReadLeaf(const nlohmann::json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}

inline bool ReadLeaf(const nlohmann::json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return true;
}

inline bool ReadLeaf(const nlohmann::json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get_ref<const std::string&>();
    return true;
}

// The member's value in an object, or nullptr when it is absent or null (both mean "default").
inline const nlohmann::json* FindMember(const nlohmann::json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

inline void PutMember(nlohmann::ordered_json& object, std::string_view key,
                      nlohmann::ordered_json&& value) {
    object.emplace(std::string(key), std::move(value));
}

inline nlohmann::ordered_json LeafJson(bool v) {
    return v;
}
inline nlohmann::ordered_json LeafJson(int32_t v) {
    return v;
}
inline nlohmann::ordered_json LeafJson(int64_t v) {
    return v;
}
inline nlohmann::ordered_json LeafJson(double v) {
    return v;
}
inline nlohmann::ordered_json LeafJson(const std::string& v) {
    return v;
}

template <class V>
constexpr bool kIsLeaf =
    std::is_same_v<V, bool> || std::is_same_v<V, int32_t> || std::is_same_v<V, int64_t> ||
    std::is_same_v<V, double> || std::is_same_v<V, std::string>;

template <Record T>
bool ReadFields(const nlohmann::json& object, T& out);

template <class V>
bool ReadValue(const nlohmann::json& j, V& out) {
    if constexpr (kIsLeaf<V>) {
        return ReadLeaf(j, out);
    } else if constexpr (std::is_enum_v<V>) {
        static_assert(kIsLeaf<std::underlying_type_t<V>>, "enum fields are int32_t or int64_t");
        std::underlying_type_t<V> raw{};
        if (!ReadLeaf(j, raw)) return false;
        out = static_cast<V>(raw);
        return true;
    } else if constexpr (IsVector<V>::value) {
        if (!j.is_array()) return false;
        V items;
        items.reserve(j.size());
        for (const auto& element : j) {
            auto& item = items.emplace_back();
            if (element.is_null()) continue;  // a null entry is an entry of defaults
            if (!ReadValue(element, item)) return false;
        }
        out = std::move(items);
        return true;
    } else if constexpr (IsOptional<V>::value) {
        typename V::value_type value{};
        if (!ReadValue(j, value)) return false;
        out = std::move(value);
        return true;
    } else if constexpr (Record<V>) {
        if (!j.is_object()) return false;
        return ReadFields(j, out);
    } else {
        static_assert(sizeof(V) == 0, "unsupported record field type");
    }
}

template <class T, class M>
bool ReadField(const nlohmann::json& object, const Field<T, M>& field, T& out) {
    const nlohmann::json* value = FindMember(object, field.name);
    if (value == nullptr || ReadValue(*value, out.*(field.member))) return true;
    if (!IsNotRead<T>(field.name)) return false;
    // Nothing reads it: keep the declared default (a nested record may be half written by now).
    out.*(field.member) = T{}.*(field.member);
    ReportSkippedField(T::RecordName(), field.name);
    return true;
}

// Reads the fields of T (and, first, of its base) from the object into out.
template <Record T>
bool ReadFields(const nlohmann::json& object, T& out) {
    CheckDeclaration<T>();
    if constexpr (!std::is_void_v<typename T::RecordBase>) {
        if (!ReadFields(object, static_cast<typename T::RecordBase&>(out))) return false;
    }
    return std::apply([&](const auto&... field) { return (ReadField(object, field, out) && ...); },
                      T::RecordFields());
}

template <Record T>
void WriteFields(const T& value, nlohmann::ordered_json& out);

template <class V>
nlohmann::ordered_json WriteValue(const V& value) {
    if constexpr (kIsLeaf<V>) {
        return LeafJson(value);
    } else if constexpr (std::is_enum_v<V>) {
        return LeafJson(static_cast<std::underlying_type_t<V>>(value));
    } else if constexpr (IsVector<V>::value) {
        auto array = nlohmann::ordered_json::array();
        for (const auto& item : value) array.push_back(WriteValue(item));
        return array;
    } else if constexpr (IsOptional<V>::value) {
        return value ? WriteValue(*value) : nlohmann::ordered_json(nullptr);
    } else if constexpr (Record<V>) {
        auto object = nlohmann::ordered_json::object();
        WriteFields(value, object);
        return object;
    } else {
        static_assert(sizeof(V) == 0, "unsupported record field type");
    }
}

template <Record T>
void WriteFields(const T& value, nlohmann::ordered_json& out) {
    CheckDeclaration<T>();
    if constexpr (!std::is_void_v<typename T::RecordBase>) {
        WriteFields(static_cast<const typename T::RecordBase&>(value), out);
    }
    std::apply(
        [&](const auto&... field) {
            (PutMember(out, field.name, WriteValue(value.*(field.member))), ...);
        },
        T::RecordFields());
}

}  // namespace detail

// Parses the JSON object j into out. On failure out is left as it was.
template <Record T>
bool FromJson(const nlohmann::json& j, T& out) {
    T parsed{};
    if (!j.is_object() || !detail::ReadFields(j, parsed)) return false;
    out = std::move(parsed);
    return true;
}

// Every field of value, base fields first, in declaration order.
template <Record T>
nlohmann::ordered_json ToJson(const T& value) {
    auto object = nlohmann::ordered_json::object();
    detail::WriteFields(value, object);
    return object;
}

template <Record T>
bool ParseText(std::string_view text, T& out) {
    try {
        const auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr,
                                             /*allow_exceptions=*/false);
        if (j.is_discarded()) return false;
        return FromJson(j, out);
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

template <Record T>
std::string ToText(const T& value) {
    // Text fields can hold anything a player typed or a login provider sent; bytes that are not
    // valid UTF-8 are replaced rather than letting the serializer throw.
    return ToJson(value).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The records of this folder are compiled once, in RecordText.cpp; files including this header
// link to those copies instead of compiling the codec again. Other records are compiled where used.
#define BRASSMOOR_EXTERN_RECORD_CODEC(T)                               \
    extern template bool FromJson<T>(const nlohmann::json& j, T& out); \
    extern template nlohmann::ordered_json ToJson<T>(const T& value);  \
    extern template bool ParseText<T>(std::string_view text, T & out); \
    extern template std::string ToText<T>(const T& value);

BRASSMOOR_EVERY_RECORD(BRASSMOOR_EXTERN_RECORD_CODEC)

#undef BRASSMOOR_EXTERN_RECORD_CODEC

}  // namespace net
