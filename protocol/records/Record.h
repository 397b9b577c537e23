#pragma once

// The declaration side of server records: a record is a plain aggregate struct that lists its
// fields once with BRASSMOOR_RECORD (or BRASSMOOR_RECORD_EXTENDS for a record built on another).
// The list is the record's JSON shape: key = field name, in declaration order, base fields first.
// The JSON codec (RecordJson.h) and the text helpers (RecordText.h) are generated from it; this
// header stays free of any JSON library so that the many files using records compile fast.
//
//     struct Energy {
//         int32_t energy = -1;
//         int32_t max_energy = 0;
//         BRASSMOOR_RECORD(Energy, energy, max_energy)
//     };
//
// Field types: bool, int32_t, int64_t, double, std::string, enums (as their integer), another
// record, std::vector<T> and std::optional<T> of any of these.
//
// A field the client keeps only so that the record stays whole (the server sends it, nothing
// reads it) is named once more after the declaration, with BRASSMOOR_RECORD_NOT_READ. A value of
// the wrong type in such a field never rejects the answer: the field keeps its default and the
// skip is reported (SkippedFieldLog.h). A wrong type in any other field still fails the parse.
// The rule: every field of an answer record is declared not read unless the client (client/,
// apps/) reads the value the server sent; reads by the server, the load tool or tests do not
// count, nor does a value the client writes over before reading it. Code that starts reading a
// field takes it out of the list. Request forms declare none: the server reads every field of a
// form strictly (server/commands/CommandTable.h checks this at compile time).
//
//     struct SplashAdConfig {
//         bool enable = true;
//         bool first_show = true;
//         BRASSMOOR_RECORD(SplashAdConfig, enable, first_show);
//         BRASSMOOR_RECORD_NOT_READ(first_show);
//     };

#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace net {

// One entry of a record's field table: the JSON key and the member it maps to.
template <class T, class M>
struct Field {
    constexpr Field(std::string_view key, M T::*field) : name(key), member(field) {}
    std::string_view name;
    M T::*member;
};

// A type declared with BRASSMOOR_RECORD or BRASSMOOR_RECORD_EXTENDS.
template <class T>
concept Record = requires {
    typename T::RecordSelf;
    typename T::RecordBase;
    T::RecordFields();
};

namespace detail {

template <class F>
struct FieldMemberOf;
template <class T, class M>
struct FieldMemberOf<Field<T, M>> {
    using type = M;
};

template <class V>
constexpr bool NotReadAnywhereIn();

template <Record T>
constexpr bool NotReadAnywhereInRecord() {
    if constexpr (requires { T::kRecordNotRead; }) {
        return true;
    } else {
        if constexpr (!std::is_void_v<typename T::RecordBase>) {
            if (NotReadAnywhereInRecord<typename T::RecordBase>()) return true;
        }
        return std::apply(
            [](const auto&... field) {
                return (NotReadAnywhereIn<
                            typename FieldMemberOf<std::decay_t<decltype(field)>>::type>() ||
                        ...);
            },
            T::RecordFields());
    }
}

template <class V>
struct ElementOf {
    using type = void;
};
template <class E>
struct ElementOf<std::vector<E>> {
    using type = E;
};
template <class E>
struct ElementOf<std::optional<E>> {
    using type = E;
};

template <class V>
constexpr bool NotReadAnywhereIn() {
    if constexpr (Record<V>) {
        return NotReadAnywhereInRecord<V>();
    } else if constexpr (!std::is_void_v<typename ElementOf<V>::type>) {
        return NotReadAnywhereIn<typename ElementOf<V>::type>();
    } else {
        return false;
    }
}

}  // namespace detail

// Whether T, its base or any record inside it declares a field not read (a field whose wrong
// type is skipped instead of failing the parse). Code that must read every field strictly
// asserts that this is false.
template <Record T>
constexpr bool DeclaresNotRead() {
    return detail::NotReadAnywhereIn<T>();
}

}  // namespace net

// --- field-list expansion (each name becomes a net::Field{"name", &Type::name}) ---------------

#define BRASSMOOR_RECORD_PARENS ()
#define BRASSMOOR_RECORD_EXPAND(...) \
    BRASSMOOR_RECORD_EXPAND3(BRASSMOOR_RECORD_EXPAND3(BRASSMOOR_RECORD_EXPAND3(__VA_ARGS__)))
#define BRASSMOOR_RECORD_EXPAND3(...) \
    BRASSMOOR_RECORD_EXPAND2(BRASSMOOR_RECORD_EXPAND2(BRASSMOOR_RECORD_EXPAND2(__VA_ARGS__)))
#define BRASSMOOR_RECORD_EXPAND2(...) \
    BRASSMOOR_RECORD_EXPAND1(BRASSMOOR_RECORD_EXPAND1(BRASSMOOR_RECORD_EXPAND1(__VA_ARGS__)))
#define BRASSMOOR_RECORD_EXPAND1(...) __VA_ARGS__

#define BRASSMOOR_RECORD_FIELD(Type, name) ::net::Field(#name, &Type::name)
#define BRASSMOOR_RECORD_FIELDS(Type, ...) \
    __VA_OPT__(BRASSMOOR_RECORD_EXPAND(BRASSMOOR_RECORD_FIELDS_STEP(Type, __VA_ARGS__)))
#define BRASSMOOR_RECORD_FIELDS_STEP(Type, first, ...) \
    BRASSMOOR_RECORD_FIELD(Type, first)                \
    __VA_OPT__(, BRASSMOOR_RECORD_FIELDS_AGAIN BRASSMOOR_RECORD_PARENS(Type, __VA_ARGS__))
#define BRASSMOOR_RECORD_FIELDS_AGAIN() BRASSMOOR_RECORD_FIELDS_STEP

#define BRASSMOOR_RECORD_NAMES(...) \
    __VA_OPT__(BRASSMOOR_RECORD_EXPAND(BRASSMOOR_RECORD_NAMES_STEP(__VA_ARGS__)))
#define BRASSMOOR_RECORD_NAMES_STEP(first, ...) \
    std::string_view(#first)                    \
        __VA_OPT__(, BRASSMOOR_RECORD_NAMES_AGAIN BRASSMOOR_RECORD_PARENS(__VA_ARGS__))
#define BRASSMOOR_RECORD_NAMES_AGAIN() BRASSMOOR_RECORD_NAMES_STEP

// RecordSelf lets the codec notice a struct that derives from a record but forgot its own
// declaration (it would otherwise silently inherit the base's field table).
#define BRASSMOOR_RECORD_BODY(Type, Base, ...)                         \
    using RecordSelf = Type;                                           \
    using RecordBase = Base;                                           \
    static constexpr std::string_view RecordName() {                   \
        return #Type;                                                  \
    }                                                                  \
    static constexpr auto RecordFields() {                             \
        return std::tuple{BRASSMOOR_RECORD_FIELDS(Type, __VA_ARGS__)}; \
    }                                                                  \
    friend bool operator==(const Type&, const Type&) = default

// Inside a struct: BRASSMOOR_RECORD(Type, field1, field2, ...);
#define BRASSMOOR_RECORD(Type, ...) BRASSMOOR_RECORD_BODY(Type, void, __VA_ARGS__)

// Inside `struct Type : Base`: BRASSMOOR_RECORD_EXTENDS(Type, Base, own fields...); the base's
// fields come first in the JSON.
#define BRASSMOOR_RECORD_EXTENDS(Type, Base, ...) BRASSMOOR_RECORD_BODY(Type, Base, __VA_ARGS__)

// Inside a record, after its BRASSMOOR_RECORD: the fields nothing in the client reads (see the top
// of this file). Each name must be one of the record's own fields.
#define BRASSMOOR_RECORD_NOT_READ(...) \
    static constexpr std::string_view kRecordNotRead[] = {BRASSMOOR_RECORD_NAMES(__VA_ARGS__)}
