/*
 * Keeps the SQLite schema as an ordered array of SQL scripts and applies those a database has not
 * had yet. A script's position in the array is the version it starts from, and the database
 * carries its own version in SQLite's user_version field, which is 0 in a new file. Migrate reads
 * that number once, refuses a database that is ahead of the array, then runs each remaining script
 * in a transaction that also advances the number. A new file therefore runs the whole array and an
 * older one only its tail.
 */
#include "server/storage/Schema.h"

#include <array>
#include <string>
#include <string_view>

#include "server/storage/SqliteDb.h"
#include "server/storage/Storage.h"

namespace server {

namespace {

// Migration i takes version i to version i + 1. Never edit one that has shipped: add another.
constexpr std::array<std::string_view, kSchemaVersion> kMigrations = {
    // 0 -> 1: the first schema.
    R"sql(
CREATE TABLE players (
    id INTEGER PRIMARY KEY,
    kind INTEGER NOT NULL,
    nick_name TEXT NOT NULL,
    avatar TEXT NOT NULL,
    gender INTEGER NOT NULL,
    guide INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    last_seen INTEGER NOT NULL,
    coins REAL NOT NULL CHECK (coins >= 0),
    shield INTEGER NOT NULL CHECK (shield >= 0),
    energy INTEGER NOT NULL CHECK (energy >= 0),
    energy_step_at INTEGER NOT NULL,
    max_build_id INTEGER NOT NULL,
    max_level INTEGER NOT NULL,
    max_level_at INTEGER NOT NULL,
    rubbish_producer INTEGER NOT NULL,
    rubbish_until INTEGER NOT NULL,
    income_at INTEGER NOT NULL,
    offline_coin REAL NOT NULL CHECK (offline_coin >= 0),
    offline_seconds INTEGER NOT NULL,
    free_offer_build_id INTEGER NOT NULL,
    double_until INTEGER NOT NULL,
    double_total INTEGER NOT NULL,
    rain_id INTEGER NOT NULL,
    rain_started INTEGER NOT NULL,
    rain_until INTEGER NOT NULL,
    rain_count INTEGER NOT NULL,
    next_rain_at INTEGER NOT NULL,
    next_online_box_at INTEGER NOT NULL,
    next_bot_event_at INTEGER NOT NULL,
    box_level INTEGER NOT NULL,
    box_merges INTEGER NOT NULL,
    login_days INTEGER NOT NULL,
    login_claimed_day INTEGER NOT NULL,
    upgrade_land_id INTEGER NOT NULL,
    upgrade_opened_at INTEGER NOT NULL,
    upgrade_reborns INTEGER NOT NULL
);
CREATE INDEX players_by_rank ON players (max_level DESC, max_level_at, id);
CREATE INDEX players_by_kind ON players (kind);

CREATE TABLE cells (
    user_id INTEGER NOT NULL REFERENCES players (id),
    idx INTEGER NOT NULL CHECK (idx BETWEEN 0 AND 19),
    land_id INTEGER NOT NULL,
    build_id INTEGER NOT NULL,
    status INTEGER NOT NULL,
    status_until INTEGER NOT NULL,
    add_percent INTEGER NOT NULL,
    box_content INTEGER NOT NULL,
    opened_early INTEGER NOT NULL,
    PRIMARY KEY (user_id, idx)
) WITHOUT ROWID;

CREATE TABLE landmarks (
    user_id INTEGER NOT NULL REFERENCES players (id),
    position INTEGER NOT NULL,
    landmark_id INTEGER NOT NULL,
    PRIMARY KEY (user_id, position)
) WITHOUT ROWID;

CREATE TABLE counters (
    user_id INTEGER NOT NULL REFERENCES players (id),
    name TEXT NOT NULL,
    day INTEGER NOT NULL,
    value INTEGER NOT NULL,
    PRIMARY KEY (user_id, name)
) WITHOUT ROWID;

CREATE TABLE logins (
    kind INTEGER NOT NULL,
    login_key TEXT NOT NULL,
    user_id INTEGER NOT NULL REFERENCES players (id),
    secret_hash TEXT NOT NULL,
    PRIMARY KEY (kind, login_key)
) WITHOUT ROWID;
CREATE INDEX logins_by_user ON logins (user_id);

CREATE TABLE sessions (
    token_hash TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES players (id),
    expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX sessions_by_user ON sessions (user_id, expires_at);

CREATE TABLE claims (
    token_hash TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES players (id),
    kind INTEGER NOT NULL,
    amount REAL NOT NULL,
    multiple INTEGER NOT NULL,
    ref INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    used_at INTEGER
) WITHOUT ROWID;

CREATE TABLE messages (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES players (id),
    type INTEGER NOT NULL,
    content TEXT NOT NULL,
    other_id INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    read INTEGER NOT NULL
);
CREATE INDEX messages_by_user ON messages (user_id, id);

CREATE TABLE notices (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES players (id),
    type INTEGER NOT NULL,
    other_id INTEGER NOT NULL,
    land_id INTEGER NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE INDEX notices_by_user ON notices (user_id, id);

CREATE TABLE friendships (
    user_id INTEGER NOT NULL REFERENCES players (id),
    other_id INTEGER NOT NULL REFERENCES players (id),
    value INTEGER NOT NULL,
    updated_at INTEGER NOT NULL,
    PRIMARY KEY (user_id, other_id)
) WITHOUT ROWID;
CREATE INDEX friendships_by_time ON friendships (user_id, updated_at);
)sql",
    // 1 -> 2: sessions numbered in the order they were made (the newest are the ones kept).
    R"sql(
CREATE TABLE sessions_numbered (
    id INTEGER PRIMARY KEY,
    token_hash TEXT NOT NULL UNIQUE,
    user_id INTEGER NOT NULL REFERENCES players (id),
    expires_at INTEGER NOT NULL
);
INSERT INTO sessions_numbered (token_hash, user_id, expires_at)
    SELECT token_hash, user_id, expires_at FROM sessions ORDER BY expires_at, token_hash;
DROP TABLE sessions;
ALTER TABLE sessions_numbered RENAME TO sessions;
CREATE INDEX sessions_by_user ON sessions (user_id, id);
)sql",
    // 2 -> 3: allowances, the limits every server process on the database counts together.
    R"sql(
CREATE TABLE allowance_uses (
    key TEXT NOT NULL,
    period_start INTEGER NOT NULL
);
CREATE INDEX allowance_uses_by_key ON allowance_uses (key, period_start);
)sql",
};

// Reads the version from the database header. A file that was never migrated reports 0, which is
// also the index of the first script, so it needs no special case.
int32_t ReadVersion(Connection& db) {
    Statement& s = db.Prepare("PRAGMA user_version");
    const int32_t version = s.Step() ? static_cast<int32_t>(s.Int(0)) : 0;
    // The statement is cached and still stands on its row. Rewinding it ends the read, which could
    // otherwise get in the way of the migrations, since SQLite refuses DROP TABLE while a read is
    // unfinished.
    s.Reset();
    return version;
}

}  // namespace

// The array's type fixes its length at kSchemaVersion, so the two numbers agree.
int32_t SchemaVersion() {
    return static_cast<int32_t>(kMigrations.size());
}

// Runs the scripts from the stored version upwards: a file at version 1 gets kMigrations[1], then
// kMigrations[2], and ends at 3. A file already at 3 skips the loop and is left untouched.
void Migrate(Connection& db) {
    int32_t version = ReadVersion(db);
    // Without this check the loop would simply do nothing for a newer file, and the server would
    // go on to use tables it does not know.
    if (version > SchemaVersion()) {
        throw StorageError("the database has schema version " + std::to_string(version) +
                           ", newer than this server's " + std::to_string(SchemaVersion()));
    }
    // One transaction for each step, so finished steps survive a later failure: if 2 -> 3 fails,
    // the file stays at version 2 and the next open resumes there.
    for (; version < SchemaVersion(); ++version) {
        // IMMEDIATE takes the write lock at once, so a database held by another writer is noticed
        // before any of the script has run.
        db.Exec("BEGIN IMMEDIATE");
        try {
            // A script holds several statements, while a prepared SQLite statement covers one,
            // hence Exec.
            db.Exec(kMigrations[static_cast<size_t>(version)]);
            // PRAGMA takes no bound parameters; the number comes from our own counter.
            db.Exec("PRAGMA user_version = " + std::to_string(version + 1));
            // The version number lives in the database header and is part of the transaction, so
            // the commit makes the tables and the number visible together. A crash before it
            // leaves both as they were, and the script can run again.
            db.Exec("COMMIT");
        } catch (...) {
            // Ends the transaction so that the connection is not left inside it, then passes the
            // first error on to whoever opened the database.
            db.Exec("ROLLBACK");
            throw;
        }
    }
}

}  // namespace server
