#pragma once

// The scalar columns of the `players` table, each named like its PlayerState member (id apart),
// and how a row is bound and read. Shared by every storage engine so that the engines cannot
// disagree about the row: a statement type only needs Bind(int, int64_t / double / string_view)
// and a row type Int / Real / Text by column.

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

#include "server/model/PlayerState.h"

// clang-format off
#define BRASSMOOR_PLAYER_COLUMNS(X) \
    X(kind) \
    X(nick_name) \
    X(avatar) \
    X(gender) \
    X(guide) \
    X(created_at) \
    X(last_seen) \
    X(coins) \
    X(shield) \
    X(energy) \
    X(energy_step_at) \
    X(max_build_id) \
    X(max_level) \
    X(max_level_at) \
    X(rubbish_producer) \
    X(rubbish_until) \
    X(income_at) \
    X(offline_coin) \
    X(offline_seconds) \
    X(free_offer_build_id) \
    X(double_until) \
    X(double_total) \
    X(rain_id) \
    X(rain_started) \
    X(rain_until) \
    X(rain_count) \
    X(next_rain_at) \
    X(next_online_box_at) \
    X(next_bot_event_at) \
    X(box_level) \
    X(box_merges) \
    X(login_days) \
    X(login_claimed_day) \
    X(upgrade_land_id) \
    X(upgrade_opened_at) \
    X(upgrade_reborns)
// clang-format on

namespace server::player_columns {

#define BRASSMOOR_COLUMN_NAME(c) #c,
inline constexpr std::string_view kNames[] = {BRASSMOOR_PLAYER_COLUMNS(BRASSMOOR_COLUMN_NAME)};
#undef BRASSMOOR_COLUMN_NAME

inline constexpr int kCount = static_cast<int>(std::size(kNames));

// A placeholder as the engine writes it: "?3" or "$3".
inline std::string Placeholder(char mark, int n) {
    return std::string(1, mark) + std::to_string(n);
}

// SELECT of every column (in order) of the player whose id is the first parameter.
inline std::string SelectSql(char mark) {
    std::string sql = "SELECT ";
    for (int i = 0; i < kCount; ++i) sql += (i ? ", " : "") + std::string(kNames[i]);
    return sql + " FROM players WHERE id = " + Placeholder(mark, 1);
}

// INSERT of every column, parameters 1..kCount in order.
inline std::string InsertSql(char mark) {
    std::string names, values;
    for (int i = 0; i < kCount; ++i) {
        names += (i ? ", " : "") + std::string(kNames[i]);
        values += (i ? ", " : "") + Placeholder(mark, i + 1);
    }
    return "INSERT INTO players (" + names + ") VALUES (" + values + ")";
}

// UPDATE of every column, parameters 1..kCount, the id as parameter kCount + 1.
inline std::string UpdateSql(char mark) {
    std::string sets;
    for (int i = 0; i < kCount; ++i) {
        sets += (i ? ", " : "") + std::string(kNames[i]) + " = " + Placeholder(mark, i + 1);
    }
    return "UPDATE players SET " + sets + " WHERE id = " + Placeholder(mark, kCount + 1);
}

template <class Statement, class T>
void BindValue(Statement& s, int index, const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        s.Bind(index, std::string_view(value));
    } else if constexpr (std::is_same_v<T, double>) {
        s.Bind(index, value);
    } else {
        s.Bind(index, static_cast<int64_t>(value));
    }
}

template <class Row, class T>
void ReadValue(const Row& r, int column, T& out) {
    if constexpr (std::is_same_v<T, std::string>) {
        out = r.Text(column);
    } else if constexpr (std::is_same_v<T, double>) {
        out = r.Real(column);
    } else {
        out = static_cast<T>(r.Int(column));
    }
}

// Binds the columns as parameters 1..kCount.
template <class Statement>
void Bind(Statement& s, const PlayerState& p) {
    int i = 1;
#define BRASSMOOR_BIND_COLUMN(c) BindValue(s, i++, p.c);
    BRASSMOOR_PLAYER_COLUMNS(BRASSMOOR_BIND_COLUMN)
#undef BRASSMOOR_BIND_COLUMN
}

// Reads the columns from result columns 0..kCount - 1.
template <class Row>
void Read(const Row& r, PlayerState& p) {
    int i = 0;
#define BRASSMOOR_READ_COLUMN(c) ReadValue(r, i++, p.c);
    BRASSMOOR_PLAYER_COLUMNS(BRASSMOOR_READ_COLUMN)
#undef BRASSMOOR_READ_COLUMN
}

// Whether the two states agree on every column (and the id).
inline bool ScalarsEqual(const PlayerState& a, const PlayerState& b) {
#define BRASSMOOR_SAME_COLUMN(c) &&a.c == b.c
    return a.id == b.id BRASSMOOR_PLAYER_COLUMNS(BRASSMOOR_SAME_COLUMN);
#undef BRASSMOOR_SAME_COLUMN
}

}  // namespace server::player_columns
