/*
 * Stores players and their related rows in one SQLite database through a single connection. The
 * constructor configures the connection and migrates the schema; after that, work goes through
 * Transact, which takes a lock, begins a write transaction and hands the callback a SqliteSession.
 * The session's methods run cached prepared statements on that connection, and the callback's
 * result decides between commit and rollback. Because the write lock is held from the start, a
 * method may read first and write afterwards without another writer coming between. Players are
 * saved as differences from the copy that was loaded, with cells, landmarks and counters kept in
 * tables of their own.
 */
#include "server/storage/SqliteStorage.h"

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "server/storage/PlayerColumns.h"
#include "server/storage/Schema.h"
#include "server/storage/SqliteDb.h"

namespace server {

namespace {

namespace columns = player_columns;

// The text is built on the first call and kept for the life of the program, so later calls only
// hand out a reference. '?' is SQLite's parameter prefix.
const std::string& SqlSelectPlayer() {
    static const std::string sql = columns::SelectSql('?');
    return sql;
}
const std::string& SqlInsertPlayer() {
    static const std::string sql = columns::InsertSql('?');
    return sql;
}
// Parameters 1 to kCount are the column values and kCount + 1 is the player's id; SavePlayer binds
// them in that order.
const std::string& SqlUpdatePlayer() {
    static const std::string sql = columns::UpdateSql('?');
    return sql;
}

// Reads by position, so the indexes here must follow kSummaryColumns: a column added in the middle
// there shifts each one after it. The caller must have stepped the statement onto a row.
PlayerSummary ReadSummary(const Statement& s) {
    PlayerSummary p;
    p.id = static_cast<int32_t>(s.Int(0));
    p.kind = static_cast<int32_t>(s.Int(1));
    p.nick_name = s.Text(2);
    p.avatar = s.Text(3);
    p.gender = static_cast<int32_t>(s.Int(4));
    p.max_build_id = static_cast<int32_t>(s.Int(5));
    p.max_level = static_cast<int32_t>(s.Int(6));
    p.max_level_at = s.Int(7);
    p.rubbish_producer = static_cast<int32_t>(s.Int(8));
    p.rubbish_until = s.Int(9);
    return p;
}

// Shared by Summary, MayorsNear and TopPlayers, so that one reader serves all three queries.
constexpr std::string_view kSummaryColumns =
    "id, kind, nick_name, avatar, gender, max_build_id, max_level, max_level_at, "
    "rubbish_producer, rubbish_until";

// The view of the database that a callback gets for one transaction. It begins and ends nothing
// itself. Several methods return with a SELECT still standing on a row; Transact rewinds them all
// before it commits.
class SqliteSession final : public Session {
  public:
    explicit SqliteSession(Connection& db) : db_(db) {}

    // Assembles a player from four tables, which agree with each other because they are read in
    // one transaction. Without a row in players the result is empty; a cell without a row keeps
    // the defaults of a new PlayerState.
    std::optional<PlayerState> LoadPlayer(int32_t id) override {
        Statement& s = db_.Prepare(SqlSelectPlayer());
        s.Bind(1, id);
        if (!s.Step()) return std::nullopt;
        PlayerState p;
        p.id = id;
        columns::Read(s, p);

        Statement& cells = db_.Prepare(
            "SELECT idx, land_id, build_id, status, status_until, add_percent, box_content, "
            "opened_early FROM cells WHERE user_id = ?1");
        cells.Bind(1, id);
        while (cells.Step()) {
            const int64_t idx = cells.Int(0);
            // The index becomes an offset into p.cells. A row outside the board is skipped, as -1
            // cast to size_t would be an enormous offset.
            if (idx < 0 || idx >= kBoardCells) continue;
            Cell& c = p.cells[static_cast<size_t>(idx)];
            c.land_id = static_cast<int32_t>(cells.Int(1));
            c.build_id = static_cast<int32_t>(cells.Int(2));
            c.status = static_cast<int32_t>(cells.Int(3));
            c.status_until = cells.Int(4);
            c.add_percent = static_cast<int32_t>(cells.Int(5));
            c.box_content = static_cast<int32_t>(cells.Int(6));
            c.opened_early = cells.Int(7) != 0;
        }

        // The position column restores the order of the list as SaveLandmarks wrote it; SavePlayer
        // compares the lists in order, so a different order would count as a change.
        Statement& marks =
            db_.Prepare("SELECT landmark_id FROM landmarks WHERE user_id = ?1 ORDER BY position");
        marks.Bind(1, id);
        while (marks.Step()) p.landmarks.push_back(static_cast<int32_t>(marks.Int(0)));

        Statement& counters =
            db_.Prepare("SELECT name, day, value FROM counters WHERE user_id = ?1");
        counters.Bind(1, id);
        while (counters.Step()) {
            // The initialiser takes value (column 2) first and day (column 1) second, the reverse
            // of the SELECT list.
            p.counters[counters.Text(0)] = Counter{counters.Int(2), counters.Int(1)};
        }
        return p;
    }

    // Writes only what differs from loaded, or everything when loaded is null. loaded must match
    // what is stored: a field that is equal in both copies is not written, even if the database
    // holds something else.
    void SavePlayer(const PlayerState& p, const PlayerState* loaded) override {
        if (p.id <= 0) throw StorageError("saving a player that was never inserted");
        // When only cells, landmarks or counters changed, the players row is not touched, and the
        // check below that it exists is not made either.
        if (loaded == nullptr || !columns::ScalarsEqual(p, *loaded)) {
            Statement& s = db_.Prepare(SqlUpdatePlayer());
            columns::Bind(s, p);
            s.Bind(columns::kCount + 1, p.id);
            s.Run();
            // SQLite counts a matched row even if its values stay the same, so any count but 1
            // means the id has no row. The exception makes Transact roll the whole save back.
            if (db_.Changes() != 1)
                throw StorageError("player " + std::to_string(p.id) + " is gone");
        }
        SaveCells(p, loaded);
        if (loaded == nullptr || p.landmarks != loaded->landmarks) SaveLandmarks(p);
        SaveCounters(p, loaded);
    }

    // Stores a new player and writes the id the database chose into p. The players row must come
    // first, because the other tables refer to it and foreign keys are enforced.
    int32_t InsertPlayer(PlayerState& p) override {
        Statement& s = db_.Prepare(SqlInsertPlayer());
        columns::Bind(s, p);
        s.Run();
        // Must precede the calls below, which take the owner of their rows from p.id. Their null
        // argument means there is no earlier copy, so each cell and counter is written.
        p.id = static_cast<int32_t>(db_.LastInsertId());
        SaveCells(p, nullptr);
        SaveLandmarks(p);
        SaveCounters(p, nullptr);
        return p.id;
    }

    std::vector<int32_t> PlayerIds(PlayerKind kind) override {
        Statement& s = db_.Prepare("SELECT id FROM players WHERE kind = ?1 ORDER BY id");
        s.Bind(1, static_cast<int64_t>(kind));
        std::vector<int32_t> ids;
        while (s.Step()) ids.push_back(static_cast<int32_t>(s.Int(0)));
        return ids;
    }

    int64_t CountPlayers() override {
        Statement& s = db_.Prepare("SELECT COUNT(*) FROM players");
        return s.Step() ? s.Int(0) : 0;
    }

    std::optional<int32_t> FindLogin(LoginKind kind, const std::string& key) override {
        Statement& s = db_.Prepare("SELECT user_id FROM logins WHERE kind = ?1 AND login_key = ?2");
        s.Bind(1, static_cast<int64_t>(kind)).Bind(2, std::string_view(key));
        if (!s.Step()) return std::nullopt;
        return static_cast<int32_t>(s.Int(0));
    }

    // A missing login and a login stored with an empty hash both give an empty string; FindLogin
    // tells the two apart.
    std::string LoginSecretHash(LoginKind kind, const std::string& key) override {
        Statement& s =
            db_.Prepare("SELECT secret_hash FROM logins WHERE kind = ?1 AND login_key = ?2");
        s.Bind(1, static_cast<int64_t>(kind)).Bind(2, std::string_view(key));
        return s.Step() ? s.Text(0) : std::string();
    }

    // The pair (kind, login_key) is the primary key, so putting an existing login again moves it
    // to userId and replaces its hash instead of failing.
    void PutLogin(LoginKind kind, const std::string& key, int32_t userId,
                  const std::string& secretHash) override {
        Statement& s = db_.Prepare(
            "INSERT INTO logins (kind, login_key, user_id, secret_hash) VALUES (?1, ?2, ?3, ?4) "
            "ON CONFLICT (kind, login_key) DO UPDATE SET user_id = excluded.user_id, "
            "secret_hash = excluded.secret_hash");
        s.Bind(1, static_cast<int64_t>(kind))
            .Bind(2, std::string_view(key))
            .Bind(3, userId)
            .Bind(4, std::string_view(secretHash));
        s.Run();
    }

    bool HasLoginOfKind(int32_t userId, LoginKind kind) override {
        Statement& s = db_.Prepare("SELECT 1 FROM logins WHERE user_id = ?1 AND kind = ?2 LIMIT 1");
        s.Bind(1, userId).Bind(2, static_cast<int64_t>(kind));
        return s.Step();
    }

    // Returns the new row's id, which is higher than any id still in the table. PruneSessions
    // relies on that to find the newest sessions and takes such an id as current. A repeated token
    // hash breaks the UNIQUE rule and throws.
    int64_t AddSession(const std::string& tokenHash, int32_t userId, int64_t expiresAt) override {
        Statement& s = db_.Prepare(
            "INSERT INTO sessions (token_hash, user_id, expires_at) VALUES (?1, ?2, ?3)");
        s.Bind(1, std::string_view(tokenHash)).Bind(2, userId).Bind(3, expiresAt);
        s.Run();
        return db_.LastInsertId();
    }

    // The expiry moment itself is already too late: a session with expires_at 1000 is found at 999
    // but not at 1000. PruneSessions draws the line at the same point.
    std::optional<int32_t> FindSession(const std::string& tokenHash, int64_t now) override {
        Statement& s =
            db_.Prepare("SELECT user_id FROM sessions WHERE token_hash = ?1 AND expires_at > ?2");
        s.Bind(1, std::string_view(tokenHash)).Bind(2, now);
        if (!s.Step()) return std::nullopt;
        return static_cast<int32_t>(s.Int(0));
    }

    // Only ever extends: with 2000 stored, a call with 1500 changes nothing. An unknown token hash
    // is ignored without an error.
    void RenewSession(const std::string& tokenHash, int64_t expiresAt) override {
        Statement& s = db_.Prepare(
            "UPDATE sessions SET expires_at = ?2 WHERE token_hash = ?1 AND expires_at < ?2");
        s.Bind(1, std::string_view(tokenHash)).Bind(2, expiresAt);
        s.Run();
    }

    // Deletes a user's expired sessions, then those beyond the newest keep, sparing current in
    // both steps. With ids 3, 5, 8 and 9 unexpired, keep 2 and current 3, the subquery picks 9 and
    // 8, so only 5 goes and three sessions remain.
    void PruneSessions(int32_t userId, int64_t now, int keep, int64_t current) override {
        Statement& expired = db_.Prepare(
            "DELETE FROM sessions WHERE user_id = ?1 AND expires_at <= ?2 AND id <> ?3");
        expired.Bind(1, userId).Bind(2, now).Bind(3, current);
        expired.Run();
        // Runs after the expired rows are gone; otherwise a newer but expired session could fill
        // one of the keep places and push out a live one.
        Statement& extra = db_.Prepare(
            "DELETE FROM sessions WHERE user_id = ?1 AND id <> ?3 AND id NOT IN (SELECT id "
            "FROM sessions WHERE user_id = ?1 ORDER BY id DESC LIMIT ?2)");
        extra.Bind(1, userId).Bind(2, static_cast<int64_t>(keep)).Bind(3, current);
        extra.Run();
    }

    // A null used_at marks the claim as still open; TakeClaim fills it in.
    void AddClaim(const Claim& c) override {
        Statement& s = db_.Prepare(
            "INSERT INTO claims (token_hash, user_id, kind, amount, multiple, ref, created_at, "
            "used_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, NULL)");
        s.Bind(1, std::string_view(c.token_hash))
            .Bind(2, c.user_id)
            .Bind(3, static_cast<int64_t>(c.kind))
            .Bind(4, c.amount)
            .Bind(5, c.multiple)
            .Bind(6, c.ref)
            .Bind(7, c.created_at);
        s.Run();
    }

    // Uses up a claim once and returns its stored terms. Token, user, kind and age must all match,
    // and a mismatch leaves the claim open. An empty result does not say which condition failed. A
    // claim created exactly at notBefore still counts.
    std::optional<Claim> TakeClaim(const std::string& tokenHash, int32_t userId, ClaimKind kind,
                                   int64_t now, int64_t notBefore) override {
        Statement& s = db_.Prepare(
            "SELECT amount, multiple, ref, created_at FROM claims WHERE token_hash = ?1 AND "
            "user_id = ?2 AND kind = ?3 AND used_at IS NULL AND created_at >= ?4");
        s.Bind(1, std::string_view(tokenHash))
            .Bind(2, userId)
            .Bind(3, static_cast<int64_t>(kind))
            .Bind(4, notBefore);
        if (!s.Step()) return std::nullopt;
        Claim c;
        c.token_hash = tokenHash;
        c.user_id = userId;
        c.kind = kind;
        c.amount = s.Real(0);
        c.multiple = static_cast<int32_t>(s.Int(1));
        c.ref = static_cast<int32_t>(s.Int(2));
        c.created_at = s.Int(3);
        // The values are copied out by now, so the read is ended before the same table is updated.
        s.Reset();
        Statement& use =
            db_.Prepare("UPDATE claims SET used_at = ?2 WHERE token_hash = ?1 AND used_at IS NULL");
        use.Bind(1, std::string_view(tokenHash)).Bind(2, now);
        use.Run();
        // The UPDATE repeats the used_at IS NULL condition, so one changed row proves that this
        // call is the one that took the claim.
        if (db_.Changes() != 1) return std::nullopt;
        return c;
    }

    // Counts the used claims still in the table; PruneOld removes old ones, so the number can
    // fall.
    int64_t ClaimsUsed(int32_t userId) override {
        Statement& s =
            db_.Prepare("SELECT COUNT(*) FROM claims WHERE user_id = ?1 AND used_at IS NOT NULL");
        s.Bind(1, userId);
        return s.Step() ? s.Int(0) : 0;
    }

    // Applies one cutoff to different clocks: creation time for claims and notices, expiry for
    // sessions, period start for allowances. Rows exactly at the cutoff stay. Claims go whether
    // used or not, so the cutoff must lie no later than the oldest notBefore still in use.
    void PruneOld(int64_t before) override {
        Statement& claims = db_.Prepare("DELETE FROM claims WHERE created_at < ?1");
        claims.Bind(1, before);
        claims.Run();
        Statement& notices = db_.Prepare("DELETE FROM notices WHERE created_at < ?1");
        notices.Bind(1, before);
        notices.Run();
        Statement& sessions = db_.Prepare("DELETE FROM sessions WHERE expires_at < ?1");
        sessions.Bind(1, before);
        sessions.Run();
        // A cutoff later than the start of a running period would erase its uses and let the
        // allowance be taken afresh.
        Statement& allowances = db_.Prepare("DELETE FROM allowance_uses WHERE period_start < ?1");
        allowances.Bind(1, before);
        allowances.Run();
    }

    // Each use is one row, and the count of rows for the key and period is compared with the
    // limit. With limit 3 and two rows, this call adds the third and returns true; the next
    // returns false. Counting and inserting share one write transaction, so two processes cannot
    // both take the last place. If the transaction is rolled back, the use is given back too.
    bool TakeAllowance(const std::string& key, int64_t periodStart, int limit) override {
        Statement& count =
            db_.Prepare("SELECT COUNT(*) FROM allowance_uses WHERE key = ?1 AND period_start = ?2");
        count.Bind(1, std::string_view(key)).Bind(2, periodStart);
        const int64_t used = count.Step() ? count.Int(0) : 0;
        count.Reset();
        if (used >= limit) return false;
        Statement& use =
            db_.Prepare("INSERT INTO allowance_uses (key, period_start) VALUES (?1, ?2)");
        use.Bind(1, std::string_view(key)).Bind(2, periodStart);
        use.Run();
        return true;
    }

    // Adds the message, then trims the user's list to the newest keepPerUser. With a limit of 50
    // and 50 stored, the new one makes 51 and the lowest id goes.
    void AddMessage(const MessageRow& m, int keepPerUser) override {
        Statement& s = db_.Prepare(
            "INSERT INTO messages (user_id, type, content, other_id, created_at, read) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        s.Bind(1, m.user_id)
            .Bind(2, m.type)
            .Bind(3, std::string_view(m.content))
            .Bind(4, m.other_id)
            .Bind(5, m.created_at)
            .Bind(6, static_cast<int64_t>(m.read ? 1 : 0));
        s.Run();
        Statement& trim = db_.Prepare(
            "DELETE FROM messages WHERE user_id = ?1 AND id NOT IN (SELECT id FROM messages "
            "WHERE user_id = ?1 ORDER BY id DESC LIMIT ?2)");
        trim.Bind(1, m.user_id).Bind(2, static_cast<int64_t>(keepPerUser));
        trim.Run();
    }

    // Newest first, by id rather than by created_at, so messages from the same moment still have a
    // fixed order.
    std::vector<MessageRow> Messages(int32_t userId, int limit) override {
        Statement& s = db_.Prepare(
            "SELECT id, type, content, other_id, created_at, read FROM messages WHERE "
            "user_id = ?1 ORDER BY id DESC LIMIT ?2");
        s.Bind(1, userId).Bind(2, static_cast<int64_t>(limit));
        std::vector<MessageRow> rows;
        while (s.Step()) {
            MessageRow m;
            m.id = static_cast<int32_t>(s.Int(0));
            m.user_id = userId;
            m.type = static_cast<int32_t>(s.Int(1));
            m.content = s.Text(2);
            m.other_id = static_cast<int32_t>(s.Int(3));
            m.created_at = s.Int(4);
            m.read = s.Int(5) != 0;
            rows.push_back(std::move(m));
        }
        return rows;
    }

    void MarkMessagesRead(int32_t userId) override {
        Statement& s = db_.Prepare("UPDATE messages SET read = 1 WHERE user_id = ?1 AND read = 0");
        s.Bind(1, userId);
        s.Run();
    }

    // The user is part of the condition, so the id of somebody else's message deletes nothing and
    // gives false, just as an unknown id does.
    bool DeleteMessage(int32_t userId, int32_t messageId) override {
        Statement& s = db_.Prepare("DELETE FROM messages WHERE id = ?1 AND user_id = ?2");
        s.Bind(1, messageId).Bind(2, userId);
        s.Run();
        return db_.Changes() == 1;
    }

    bool HasUnreadMessages(int32_t userId) override {
        Statement& s =
            db_.Prepare("SELECT 1 FROM messages WHERE user_id = ?1 AND read = 0 LIMIT 1");
        s.Bind(1, userId);
        return s.Step();
    }

    void AddNotice(const Notice& n) override {
        Statement& s = db_.Prepare(
            "INSERT INTO notices (user_id, type, other_id, land_id, created_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5)");
        s.Bind(1, n.user_id)
            .Bind(2, n.type)
            .Bind(3, n.other_id)
            .Bind(4, n.land_id)
            .Bind(5, n.created_at);
        s.Run();
    }

    // Hands out the oldest notices and deletes them in the same transaction, so a rollback puts
    // them back. With ids 4, 7, 9 and 12 and limit 3, it returns 4, 7 and 9, and 12 waits for the
    // next call.
    std::vector<Notice> TakeNotices(int32_t userId, int limit) override {
        Statement& s = db_.Prepare(
            "SELECT id, type, other_id, land_id, created_at FROM notices WHERE user_id = ?1 "
            "ORDER BY id LIMIT ?2");
        s.Bind(1, userId).Bind(2, static_cast<int64_t>(limit));
        std::vector<Notice> notices;
        while (s.Step()) {
            Notice n;
            n.id = static_cast<int32_t>(s.Int(0));
            n.user_id = userId;
            n.type = static_cast<int32_t>(s.Int(1));
            n.other_id = static_cast<int32_t>(s.Int(2));
            n.land_id = static_cast<int32_t>(s.Int(3));
            n.created_at = s.Int(4);
            notices.push_back(n);
        }
        s.Reset();
        if (!notices.empty()) {
            // The rows came in id order, so everything up to the last id is exactly what was read.
            // Without ORDER BY id above, this could delete notices that were never returned.
            Statement& del = db_.Prepare("DELETE FROM notices WHERE user_id = ?1 AND id <= ?2");
            del.Bind(1, userId).Bind(2, notices.back().id);
            del.Run();
        }
        return notices;
    }

    // The value is kept per direction: (1, 2) and (2, 1) are separate rows. A pair without a row
    // counts as 0.
    int32_t Friendship(int32_t userId, int32_t otherId) override {
        Statement& s =
            db_.Prepare("SELECT value FROM friendships WHERE user_id = ?1 AND other_id = ?2");
        s.Bind(1, userId).Bind(2, otherId);
        return s.Step() ? static_cast<int32_t>(s.Int(0)) : 0;
    }

    // The first call stores delta as the value and later ones add to it: 5 stored and a delta of 3
    // give 8. In the update, the bare value is the stored one and excluded.value the new one. The
    // opposite direction is not touched.
    void AddFriendship(int32_t userId, int32_t otherId, int32_t delta, int64_t now) override {
        Statement& s = db_.Prepare(
            "INSERT INTO friendships (user_id, other_id, value, updated_at) VALUES (?1, ?2, ?3, "
            "?4) ON CONFLICT (user_id, other_id) DO UPDATE SET value = value + excluded.value, "
            "updated_at = excluded.updated_at");
        s.Bind(1, userId).Bind(2, otherId).Bind(3, delta).Bind(4, now);
        s.Run();
    }

    // Most recently changed friendship first, since AddFriendship refreshes updated_at; ties go to
    // the lower id.
    std::vector<int32_t> RelatedMayors(int32_t userId, int limit) override {
        Statement& s = db_.Prepare(
            "SELECT other_id FROM friendships WHERE user_id = ?1 ORDER BY updated_at DESC, "
            "other_id LIMIT ?2");
        s.Bind(1, userId).Bind(2, static_cast<int64_t>(limit));
        std::vector<int32_t> ids;
        while (s.Step()) ids.push_back(static_cast<int32_t>(s.Int(0)));
        return ids;
    }

    std::optional<PlayerSummary> Summary(int32_t userId) override {
        Statement& s =
            db_.Prepare("SELECT " + std::string(kSummaryColumns) + " FROM players WHERE id = ?1");
        s.Bind(1, userId);
        if (!s.Step()) return std::nullopt;
        return ReadSummary(s);
    }

    // Sorts the other players by their distance from level, in either direction: for level 10,
    // players at 7, 9 and 12 come out as 9, 12, 7. Equal distances go to the lower id, and players
    // at level 0 are left out.
    std::vector<PlayerSummary> MayorsNear(int32_t userId, int32_t level, int limit) override {
        Statement& s = db_.Prepare("SELECT " + std::string(kSummaryColumns) +
                                   " FROM players WHERE id <> ?1 AND max_level > 0 ORDER BY "
                                   "ABS(max_level - ?2), id LIMIT ?3");
        s.Bind(1, userId).Bind(2, level).Bind(3, static_cast<int64_t>(limit));
        std::vector<PlayerSummary> rows;
        while (s.Step()) rows.push_back(ReadSummary(s));
        return rows;
    }

    // The order matches the players_by_rank index and the comparison in RankFor; change one and
    // the list and the ranks no longer agree.
    std::vector<PlayerSummary> TopPlayers(int limit) override {
        Statement& s = db_.Prepare("SELECT " + std::string(kSummaryColumns) +
                                   " FROM players ORDER BY max_level DESC, max_level_at, id "
                                   "LIMIT ?1");
        s.Bind(1, static_cast<int64_t>(limit));
        std::vector<PlayerSummary> rows;
        while (s.Step()) rows.push_back(ReadSummary(s));
        return rows;
    }

    // Rank is one more than the number of players ahead: a higher level, or the same level reached
    // earlier, or both equal with a lower id. For level 10 at time 500, others at level 12, level
    // 10 at 400 and level 10 at 600 give two ahead, so rank 3. The user's own row is excluded, so
    // the level passed in may differ from the stored one.
    int32_t RankFor(int32_t userId, int32_t level, int64_t levelAt) override {
        Statement& s = db_.Prepare(
            "SELECT COUNT(*) FROM players WHERE id <> ?1 AND (max_level > ?2 OR (max_level = ?2 "
            "AND (max_level_at < ?3 OR (max_level_at = ?3 AND id < ?1))))");
        s.Bind(1, userId).Bind(2, level).Bind(3, levelAt);
        return s.Step() ? static_cast<int32_t>(s.Int(0)) + 1 : 1;
    }

  private:
    // Compares cell by cell with the loaded copy and upserts those that changed. No row is deleted
    // here; a cleared cell is stored with its new values.
    void SaveCells(const PlayerState& p, const PlayerState* loaded) {
        for (size_t i = 0; i < p.cells.size(); ++i) {
            const Cell& c = p.cells[i];
            if (loaded != nullptr && loaded->cells[i] == c) continue;
            Statement& s = db_.Prepare(
                "INSERT INTO cells (user_id, idx, land_id, build_id, status, status_until, "
                "add_percent, box_content, opened_early) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
                "?9) ON CONFLICT (user_id, idx) DO UPDATE SET land_id = excluded.land_id, "
                "build_id = excluded.build_id, status = excluded.status, status_until = "
                "excluded.status_until, add_percent = excluded.add_percent, box_content = "
                "excluded.box_content, opened_early = excluded.opened_early");
            s.Bind(1, p.id)
                .Bind(2, static_cast<int64_t>(i))
                .Bind(3, c.land_id)
                .Bind(4, c.build_id)
                .Bind(5, c.status)
                .Bind(6, c.status_until)
                .Bind(7, c.add_percent)
                .Bind(8, c.box_content)
                .Bind(9, static_cast<int64_t>(c.opened_early ? 1 : 0));
            s.Run();
        }
    }

    // Rewrites the whole list, since position is part of the key: removing an entry moves all
    // later ones, and a shorter list would leave old rows at its end.
    void SaveLandmarks(const PlayerState& p) {
        Statement& del = db_.Prepare("DELETE FROM landmarks WHERE user_id = ?1");
        del.Bind(1, p.id);
        del.Run();
        for (size_t i = 0; i < p.landmarks.size(); ++i) {
            Statement& s = db_.Prepare(
                "INSERT INTO landmarks (user_id, position, landmark_id) VALUES (?1, ?2, ?3)");
            s.Bind(1, p.id).Bind(2, static_cast<int64_t>(i)).Bind(3, p.landmarks[i]);
            s.Run();
        }
    }

    // Works in two passes: names that were loaded but are gone from p are deleted, then new or
    // changed counters are upserted. Without loaded there is nothing to tell which names were
    // dropped, so only the second pass runs.
    void SaveCounters(const PlayerState& p, const PlayerState* loaded) {
        if (loaded != nullptr) {
            for (const auto& [name, counter] : loaded->counters) {
                if (p.counters.contains(name)) continue;
                Statement& del =
                    db_.Prepare("DELETE FROM counters WHERE user_id = ?1 AND name = ?2");
                del.Bind(1, p.id).Bind(2, std::string_view(name));
                del.Run();
            }
        }
        for (const auto& [name, counter] : p.counters) {
            if (loaded != nullptr) {
                const auto it = loaded->counters.find(name);
                if (it != loaded->counters.end() && it->second == counter) continue;
            }
            Statement& s = db_.Prepare(
                "INSERT INTO counters (user_id, name, day, value) VALUES (?1, ?2, ?3, ?4) "
                "ON CONFLICT (user_id, name) DO UPDATE SET day = excluded.day, value = "
                "excluded.value");
            s.Bind(1, p.id)
                .Bind(2, std::string_view(name))
                .Bind(3, counter.day)
                .Bind(4, counter.value);
            s.Run();
        }
    }

    // Borrowed from SqliteStorage; a session is only usable inside the callback it was made for.
    Connection& db_;
};

}  // namespace

// The order matters: the timeout comes first so that the later steps wait for a lock held by
// another process, and Migrate comes last so that it runs with all settings in force.
SqliteStorage::SqliteStorage(const std::filesystem::path& file, SqliteOptions options)
    : db_(std::make_unique<Connection>(file)) {
    sqlite3_busy_timeout(db_->Handle(), options.busyTimeoutMs);
    db_->Exec("PRAGMA journal_mode = WAL");
    // In WAL mode FULL syncs the log on every commit, while NORMAL may lose the latest commits in
    // a power cut but keeps the database consistent.
    db_->Exec(options.fullSync ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    // SQLite keeps this setting per connection and ignores it inside a transaction, so it is set
    // here, before the first one begins.
    db_->Exec("PRAGMA foreign_keys = ON");
    Migrate(*db_);
}

SqliteStorage::~SqliteStorage() = default;

// Runs work in one transaction: true commits, false or an exception rolls back. The lock lets one
// thread at a time use the shared connection. work must not call Transact again, because SQLite
// does not nest BEGIN.
void SqliteStorage::Transact(const std::function<bool(Session&)>& work) {
    std::lock_guard lock(mutex_);
    // Taking the write lock now avoids a failure halfway, when a read would have to turn into a
    // write. It stands outside the try block because a failed BEGIN leaves nothing to roll back.
    db_->Exec("BEGIN IMMEDIATE");
    try {
        SqliteSession session(*db_);
        const bool commit = work(session);
        // Ends the reads that session methods left on a row, so that none of them outlives the
        // transaction.
        db_->ResetAll();
        db_->Exec(commit ? "COMMIT" : "ROLLBACK");
    } catch (...) {
        db_->ResetAll();
        // Calls SQLite directly and ignores the result: SQLite may have rolled back already, and
        // an exception thrown here would replace the one being passed on.
        sqlite3_exec(db_->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace server
