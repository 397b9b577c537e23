/*
 * Runs storage work on PostgreSQL through a bounded pool of connections. Transact takes a
 * connection, opens a transaction, hands the callback a PgSession on that connection, then commits
 * or rolls back and returns the connection to the pool; a conflict runs the callback again from
 * the start. The session turns requests into prepared statements and rows into model structs, and
 * leans on row locks, advisory locks and single-statement updates to keep several processes apart.
 * The idle list, the open count and the retry count share one mutex.
 */
#include "server/storage/PostgresStorage.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "server/storage/PgConnection.h"
#include "server/storage/PgSchema.h"
#include "server/storage/PlayerColumns.h"

namespace server {

namespace {

namespace columns = player_columns;

// The text is built once and kept, since it also serves as the key under which a connection finds
// its prepared statement.
const std::string& SqlSelectPlayer() {
    // The row stays locked until the transaction ends: another process serving the same player
    // waits here instead of reading a balance that is about to change.
    static const std::string sql = columns::SelectSql('$') + " FOR UPDATE";
    return sql;
}
const std::string& SqlInsertPlayer() {
    // The shared column list holds no id, so the database assigns it and RETURNING brings it back
    // with the same statement.
    static const std::string sql = columns::InsertSql('$') + " RETURNING id";
    return sql;
}
const std::string& SqlUpdatePlayer() {
    static const std::string sql = columns::UpdateSql('$');
    return sql;
}

// ReadSummary reads these by position: a column added, removed or moved here has to change there
// as well.
constexpr std::string_view kSummaryColumns =
    "id, kind, nick_name, avatar, gender, max_build_id, max_level, max_level_at, "
    "rubbish_producer, rubbish_until";

PlayerSummary ReadSummary(const PgResult::Row& r) {
    PlayerSummary p;
    p.id = static_cast<int32_t>(r.Int(0));
    p.kind = static_cast<int32_t>(r.Int(1));
    p.nick_name = r.Text(2);
    p.avatar = r.Text(3);
    p.gender = static_cast<int32_t>(r.Int(4));
    p.max_build_id = static_cast<int32_t>(r.Int(5));
    p.max_level = static_cast<int32_t>(r.Int(6));
    p.max_level_at = r.Int(7);
    p.rubbish_producer = static_cast<int32_t>(r.Int(8));
    p.rubbish_until = r.Int(9);
    return p;
}

std::vector<PlayerSummary> ReadSummaries(const PgResult& r) {
    std::vector<PlayerSummary> rows;
    rows.reserve(static_cast<size_t>(r.Rows()));
    for (int i = 0; i < r.Rows(); ++i) rows.push_back(ReadSummary(r.At(i)));
    return rows;
}

// The Session given to one run of a transaction's work. It borrows the connection and neither
// begins nor ends the transaction, so the row and advisory locks its methods take last until
// Transact commits or rolls back. It must not be kept after the callback returns.
class PgSession final : public Session {
  public:
    explicit PgSession(PgConnection& db) : db_(db) {}

    // Reads the player row first, because that query takes the lock, and the child tables after
    // it. At READ COMMITTED each statement sees what was committed before it began, so a loader
    // that had to wait reads cells, landmarks and counters as the other transaction left them.
    // Reading the children first could pair old cells with a new balance.
    std::optional<PlayerState> LoadPlayer(int32_t id) override {
        PgParams key;
        key.Bind(1, id);
        const PgResult row = db_.Run(SqlSelectPlayer(), key);
        if (row.Rows() == 0) return std::nullopt;
        PlayerState p;
        // The shared columns leave out the id, so it is taken from the argument.
        p.id = id;
        columns::Read(row.At(0), p);

        const PgResult cells = db_.Run(
            "SELECT idx, land_id, build_id, status, status_until, add_percent, box_content, "
            "opened_early FROM cells WHERE user_id = $1",
            key);
        for (int i = 0; i < cells.Rows(); ++i) {
            const PgResult::Row r = cells.At(i);
            const int64_t idx = r.Int(0);
            // Checked before idx becomes an array index; a row outside the board is skipped. A
            // cell without a row keeps the value a new PlayerState gives it.
            if (idx < 0 || idx >= kBoardCells) continue;
            Cell& c = p.cells[static_cast<size_t>(idx)];
            c.land_id = static_cast<int32_t>(r.Int(1));
            c.build_id = static_cast<int32_t>(r.Int(2));
            c.status = static_cast<int32_t>(r.Int(3));
            c.status_until = r.Int(4);
            c.add_percent = static_cast<int32_t>(r.Int(5));
            c.box_content = static_cast<int32_t>(r.Int(6));
            c.opened_early = r.Int(7) != 0;
        }

        const PgResult marks =
            db_.Run("SELECT landmark_id FROM landmarks WHERE user_id = $1 ORDER BY position", key);
        for (int i = 0; i < marks.Rows(); ++i) {
            p.landmarks.push_back(static_cast<int32_t>(marks.At(i).Int(0)));
        }

        const PgResult counters =
            db_.Run("SELECT name, day, value FROM counters WHERE user_id = $1", key);
        for (int i = 0; i < counters.Rows(); ++i) {
            const PgResult::Row r = counters.At(i);
            // The query lists day before value while Counter is filled with the value first, hence
            // column 2 before column 1.
            p.counters[r.Text(0)] = Counter{r.Int(2), r.Int(1)};
        }
        return p;
    }

    // Writes only what differs from `loaded`, the state as it was read; a null `loaded` gives
    // nothing to compare with, so the row, all cells and all landmarks and counters are written.
    // The comparison is sound only while the database still matches `loaded`, which is why load
    // and save belong in one transaction, under the row lock LoadPlayer took.
    void SavePlayer(const PlayerState& p, const PlayerState* loaded) override {
        if (p.id <= 0) throw StorageError("saving a player that was never inserted");
        if (loaded == nullptr || !columns::ScalarsEqual(p, *loaded)) {
            PgParams s;
            columns::Bind(s, p);
            // The shared list has 36 columns, so the id goes in as $37, where UpdateSql puts it in
            // the WHERE clause.
            s.Bind(columns::kCount + 1, p.id);
            // PostgreSQL counts a matched row even if its values stay the same, so a count of 0
            // means that no row has this id.
            if (db_.Run(SqlUpdatePlayer(), s).Changed() != 1) {
                throw StorageError("player " + std::to_string(p.id) + " is gone");
            }
        }
        SaveCells(p, loaded);
        if (loaded == nullptr || p.landmarks != loaded->landmarks) SaveLandmarks(p);
        SaveCounters(p, loaded);
    }

    // The player row goes in first because the child rows need the id it is given. That id is
    // written into `p` at once, and a later rollback does not take it back out of the caller's
    // object.
    int32_t InsertPlayer(PlayerState& p) override {
        PgParams s;
        columns::Bind(s, p);
        const PgResult r = db_.Run(SqlInsertPlayer(), s);
        p.id = static_cast<int32_t>(r.At(0).Int(0));
        SaveCells(p, nullptr);
        SaveLandmarks(p);
        SaveCounters(p, nullptr);
        return p.id;
    }

    std::vector<int32_t> PlayerIds(PlayerKind kind) override {
        PgParams s;
        s.Bind(1, static_cast<int64_t>(kind));
        const PgResult r = db_.Run("SELECT id FROM players WHERE kind = $1 ORDER BY id", s);
        std::vector<int32_t> ids;
        ids.reserve(static_cast<size_t>(r.Rows()));
        for (int i = 0; i < r.Rows(); ++i) ids.push_back(static_cast<int32_t>(r.At(i).Int(0)));
        return ids;
    }

    int64_t CountPlayers() override {
        const PgResult r = db_.Run("SELECT COUNT(*) FROM players");
        return r.Rows() ? r.At(0).Int(0) : 0;
    }

    std::optional<int32_t> FindLogin(LoginKind kind, const std::string& key) override {
        // A login is looked up to be made when absent: a second process looking up the same one
        // waits here until the first has committed, and then finds it, instead of making a
        // second town for one device or binding one account twice.
        PgParams lock;
        // Joining kind and key gives the same key under two kinds separate locks: kind 1 with key
        // "abc" locks on "1:abc". Two texts that happen to share a hash merely wait for each
        // other.
        lock.Bind(1, std::to_string(static_cast<int>(kind)) + ":" + key);
        (void)db_.Run("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))", lock);
        // Has to be a statement of its own after the lock: at READ COMMITTED it gets a new
        // snapshot, and so sees a login committed while this transaction was waiting.
        const PgResult r = db_.Run("SELECT user_id FROM logins WHERE kind = $1 AND login_key = $2",
                                   LoginKey(kind, key));
        if (r.Rows() == 0) return std::nullopt;
        return static_cast<int32_t>(r.At(0).Int(0));
    }

    // Takes no advisory lock, unlike FindLogin, and returns an empty string for an unknown login
    // instead of failing.
    std::string LoginSecretHash(LoginKind kind, const std::string& key) override {
        const PgResult r =
            db_.Run("SELECT secret_hash FROM logins WHERE kind = $1 AND login_key = $2",
                    LoginKey(kind, key));
        return r.Rows() ? r.At(0).Text(0) : std::string();
    }

    void PutLogin(LoginKind kind, const std::string& key, int32_t userId,
                  const std::string& secretHash) override {
        // LoginKey fills $1 and $2, and the next line adds $3 and $4. For a login that exists both
        // the owner and the secret hash are replaced, so the same call binds and rebinds.
        PgParams s = LoginKey(kind, key);
        s.Bind(3, userId).Bind(4, std::string_view(secretHash));
        (void)db_.Run(
            "INSERT INTO logins (kind, login_key, user_id, secret_hash) VALUES ($1, $2, $3, $4) "
            "ON CONFLICT (kind, login_key) DO UPDATE SET user_id = excluded.user_id, "
            "secret_hash = excluded.secret_hash",
            s);
    }

    bool HasLoginOfKind(int32_t userId, LoginKind kind) override {
        PgParams s;
        s.Bind(1, userId).Bind(2, static_cast<int64_t>(kind));
        return db_.Run("SELECT 1 FROM logins WHERE user_id = $1 AND kind = $2 LIMIT 1", s).Rows() >
               0;
    }

    int64_t AddSession(const std::string& tokenHash, int32_t userId, int64_t expiresAt) override {
        PgParams s;
        s.Bind(1, std::string_view(tokenHash)).Bind(2, userId).Bind(3, expiresAt);
        const PgResult r = db_.Run(
            "INSERT INTO sessions (token_hash, user_id, expires_at) VALUES ($1, $2, $3) "
            "RETURNING id",
            s);
        // An INSERT of one row either returns that row or throws from Run, so row 0 can be read
        // without a check.
        return r.At(0).Int(0);
    }

    // The expiry moment itself no longer counts as valid: a session with expires_at 1000 is found
    // at 999 and not at 1000. PruneSessions draws the line at the same place.
    std::optional<int32_t> FindSession(const std::string& tokenHash, int64_t now) override {
        PgParams s;
        s.Bind(1, std::string_view(tokenHash)).Bind(2, now);
        const PgResult r =
            db_.Run("SELECT user_id FROM sessions WHERE token_hash = $1 AND expires_at > $2", s);
        if (r.Rows() == 0) return std::nullopt;
        return static_cast<int32_t>(r.At(0).Int(0));
    }

    // Can only lengthen a session: a stored expiry that is equal or later stays, so renewals
    // arriving out of order do no harm. An unknown token changes nothing and raises no error.
    void RenewSession(const std::string& tokenHash, int64_t expiresAt) override {
        PgParams s;
        s.Bind(1, std::string_view(tokenHash)).Bind(2, expiresAt);
        (void)db_.Run(
            "UPDATE sessions SET expires_at = $2 WHERE token_hash = $1 AND expires_at < $2", s);
    }

    // Removes the player's expired sessions, then the live ones beyond the newest `keep` by id.
    // `current` is spared by both statements and may come on top of `keep`: with sessions 5, 6, 7
    // and 8, keep 2 and current 5, the newest two are 8 and 7, so only 6 is deleted.
    void PruneSessions(int32_t userId, int64_t now, int keep, int64_t current) override {
        PgParams expired;
        expired.Bind(1, userId).Bind(2, now).Bind(3, current);
        (void)db_.Run("DELETE FROM sessions WHERE user_id = $1 AND expires_at <= $2 AND id <> $3",
                      expired);
        PgParams extra;
        extra.Bind(1, userId).Bind(2, static_cast<int64_t>(keep)).Bind(3, current);
        (void)db_.Run(
            "DELETE FROM sessions WHERE user_id = $1 AND id <> $3 AND id NOT IN (SELECT id "
            "FROM sessions WHERE user_id = $1 ORDER BY id DESC LIMIT $2)",
            extra);
    }

    void AddClaim(const Claim& c) override {
        PgParams s;
        s.Bind(1, std::string_view(c.token_hash))
            .Bind(2, c.user_id)
            .Bind(3, static_cast<int64_t>(c.kind))
            .Bind(4, c.amount)
            .Bind(5, c.multiple)
            .Bind(6, c.ref)
            .Bind(7, c.created_at);
        (void)db_.Run(
            "INSERT INTO claims (token_hash, user_id, kind, amount, multiple, ref, created_at, "
            "used_at) VALUES ($1, $2, $3, $4, $5, $6, $7, NULL)",
            s);
    }

    std::optional<Claim> TakeClaim(const std::string& tokenHash, int32_t userId, ClaimKind kind,
                                   int64_t now, int64_t notBefore) override {
        // One statement finds and uses the claim: a second taker, in this process or another,
        // waits for the first one's row lock and then finds it used.
        PgParams s;
        s.Bind(1, std::string_view(tokenHash))
            .Bind(2, userId)
            .Bind(3, static_cast<int64_t>(kind))
            .Bind(4, notBefore)
            .Bind(5, now);
        const PgResult r = db_.Run(
            "UPDATE claims SET used_at = $5 WHERE token_hash = $1 AND user_id = $2 AND kind = $3 "
            "AND used_at IS NULL AND created_at >= $4 RETURNING amount, multiple, ref, created_at",
            s);
        // A wrong token, player or kind, a used claim and one created before `notBefore` all end
        // here alike; the caller cannot tell which it was. A claim created exactly at `notBefore`
        // is still accepted.
        if (r.Rows() != 1) return std::nullopt;
        const PgResult::Row row = r.At(0);
        Claim c;
        // The WHERE clause already fixed these three fields, so they come from the arguments and
        // RETURNING brings only the rest.
        c.token_hash = tokenHash;
        c.user_id = userId;
        c.kind = kind;
        c.amount = row.Real(0);
        c.multiple = static_cast<int32_t>(row.Int(1));
        c.ref = static_cast<int32_t>(row.Int(2));
        c.created_at = row.Int(3);
        return c;
    }

    // Counts the used claims still stored; those PruneOld has deleted drop out of the number.
    int64_t ClaimsUsed(int32_t userId) override {
        PgParams s;
        s.Bind(1, userId);
        const PgResult r =
            db_.Run("SELECT COUNT(*) FROM claims WHERE user_id = $1 AND used_at IS NOT NULL", s);
        return r.Rows() ? r.At(0).Int(0) : 0;
    }

    // One cutoff serves four tables but is compared with different times: creation for claims and
    // notices, expiry for sessions, start of the period for allowance uses. `before` must not lie
    // after the start of a period still being counted, or its uses would be forgotten and the
    // allowance would begin anew.
    void PruneOld(int64_t before) override {
        PgParams s;
        s.Bind(1, before);
        (void)db_.Run("DELETE FROM claims WHERE created_at < $1", s);
        (void)db_.Run("DELETE FROM notices WHERE created_at < $1", s);
        (void)db_.Run("DELETE FROM sessions WHERE expires_at < $1", s);
        (void)db_.Run("DELETE FROM allowance_uses WHERE period_start < $1", s);
    }

    bool TakeAllowance(const std::string& key, int64_t periodStart, int limit) override {
        // Each use is a row of its own, so that uses of one key in several processes never wait
        // for each other (sign-ups from one address would queue behind a shared counter). Two
        // transactions running at the same moment may both see the last free use: the limit
        // holds to within the sign-ups in flight at once, which is what a guard against a
        // client opening towns in a loop needs.
        PgParams s;
        s.Bind(1, std::string_view(key)).Bind(2, periodStart);
        const PgResult count =
            db_.Run("SELECT COUNT(*) FROM allowance_uses WHERE key = $1 AND period_start = $2", s);
        // With limit 3, counts of 0, 1 and 2 go on to add a row and a count of 3 is refused; a
        // limit of 0 refuses the first use. COUNT yields one row even when nothing matches, so row
        // 0 exists.
        if (count.At(0).Int(0) >= limit) return false;
        (void)db_.Run("INSERT INTO allowance_uses (key, period_start) VALUES ($1, $2)", s);
        return true;
    }

    void AddMessage(const MessageRow& m, int keepPerUser) override {
        PgParams s;
        s.Bind(1, m.user_id)
            .Bind(2, m.type)
            .Bind(3, std::string_view(m.content))
            .Bind(4, m.other_id)
            .Bind(5, m.created_at)
            .Bind(6, static_cast<int64_t>(m.read ? 1 : 0));
        (void)db_.Run(
            "INSERT INTO messages (user_id, type, content, other_id, created_at, read) "
            "VALUES ($1, $2, $3, $4, $5, $6)",
            s);
        // Trimming after the insert lets the new message count among those kept: with keepPerUser
        // 50, the 51st message pushes out the one with the lowest id.
        PgParams trim;
        trim.Bind(1, m.user_id).Bind(2, static_cast<int64_t>(keepPerUser));
        (void)db_.Run(
            "DELETE FROM messages WHERE user_id = $1 AND id NOT IN (SELECT id FROM messages "
            "WHERE user_id = $1 ORDER BY id DESC LIMIT $2)",
            trim);
    }

    // Returns the newest messages first, by id, and leaves their read flags alone;
    // MarkMessagesRead is a separate step.
    std::vector<MessageRow> Messages(int32_t userId, int limit) override {
        PgParams s;
        s.Bind(1, userId).Bind(2, static_cast<int64_t>(limit));
        const PgResult r = db_.Run(
            "SELECT id, type, content, other_id, created_at, read FROM messages WHERE "
            "user_id = $1 ORDER BY id DESC LIMIT $2",
            s);
        std::vector<MessageRow> rows;
        for (int i = 0; i < r.Rows(); ++i) {
            const PgResult::Row row = r.At(i);
            MessageRow m;
            m.id = static_cast<int32_t>(row.Int(0));
            m.user_id = userId;
            m.type = static_cast<int32_t>(row.Int(1));
            m.content = row.Text(2);
            m.other_id = static_cast<int32_t>(row.Int(3));
            m.created_at = row.Int(4);
            m.read = row.Int(5) != 0;
            rows.push_back(std::move(m));
        }
        return rows;
    }

    void MarkMessagesRead(int32_t userId) override {
        PgParams s;
        s.Bind(1, userId);
        (void)db_.Run("UPDATE messages SET read = 1 WHERE user_id = $1 AND read = 0", s);
    }

    // The owner is part of the condition, so a player cannot delete another's message by its id.
    // False covers both an unknown id and a message that belongs to someone else.
    bool DeleteMessage(int32_t userId, int32_t messageId) override {
        PgParams s;
        s.Bind(1, messageId).Bind(2, userId);
        return db_.Run("DELETE FROM messages WHERE id = $1 AND user_id = $2", s).Changed() == 1;
    }

    bool HasUnreadMessages(int32_t userId) override {
        PgParams s;
        s.Bind(1, userId);
        return db_.Run("SELECT 1 FROM messages WHERE user_id = $1 AND read = 0 LIMIT 1", s).Rows() >
               0;
    }

    void AddNotice(const Notice& n) override {
        PgParams s;
        s.Bind(1, n.user_id)
            .Bind(2, n.type)
            .Bind(3, n.other_id)
            .Bind(4, n.land_id)
            .Bind(5, n.created_at);
        (void)db_.Run(
            "INSERT INTO notices (user_id, type, other_id, land_id, created_at) "
            "VALUES ($1, $2, $3, $4, $5)",
            s);
    }

    std::vector<Notice> TakeNotices(int32_t userId, int limit) override {
        // Taken and removed in one statement, so that no notice is delivered twice.
        PgParams s;
        s.Bind(1, userId).Bind(2, static_cast<int64_t>(limit));
        const PgResult r = db_.Run(
            "DELETE FROM notices WHERE id IN (SELECT id FROM notices WHERE user_id = $1 ORDER BY "
            "id LIMIT $2 FOR UPDATE) RETURNING id, type, other_id, land_id, created_at",
            s);
        std::vector<Notice> notices;
        for (int i = 0; i < r.Rows(); ++i) {
            const PgResult::Row row = r.At(i);
            Notice n;
            n.id = static_cast<int32_t>(row.Int(0));
            n.user_id = userId;
            n.type = static_cast<int32_t>(row.Int(1));
            n.other_id = static_cast<int32_t>(row.Int(2));
            n.land_id = static_cast<int32_t>(row.Int(3));
            n.created_at = row.Int(4);
            notices.push_back(n);
        }
        // The inner ORDER BY decides which notices are taken, the oldest ones, but DELETE ...
        // RETURNING promises no order for its rows. Sorting by id restores the order in which they
        // are to be delivered.
        std::sort(notices.begin(), notices.end(),
                  [](const Notice& a, const Notice& b) { return a.id < b.id; });
        return notices;
    }

    // A pair without a row reads as 0. The value belongs to one direction: the row from userId to
    // otherId is separate from the reverse one.
    int32_t Friendship(int32_t userId, int32_t otherId) override {
        PgParams s;
        s.Bind(1, userId).Bind(2, otherId);
        const PgResult r =
            db_.Run("SELECT value FROM friendships WHERE user_id = $1 AND other_id = $2", s);
        return r.Rows() ? static_cast<int32_t>(r.At(0).Int(0)) : 0;
    }

    // The sum is made in the database, so two additions at the same moment both count instead of
    // one overwriting the other. Within the upsert `excluded.value` is the delta: a stored 5 with
    // delta 3 becomes 8, and a pair without a row starts at 3.
    void AddFriendship(int32_t userId, int32_t otherId, int32_t delta, int64_t now) override {
        PgParams s;
        s.Bind(1, userId).Bind(2, otherId).Bind(3, delta).Bind(4, now);
        (void)db_.Run(
            "INSERT INTO friendships (user_id, other_id, value, updated_at) VALUES ($1, $2, $3, "
            "$4) ON CONFLICT (user_id, other_id) DO UPDATE SET value = friendships.value + "
            "excluded.value, updated_at = excluded.updated_at",
            s);
    }

    // The latest updated_at comes first, so each AddFriendship moves its pair to the front; equal
    // times fall back to the lower id to keep the order stable.
    std::vector<int32_t> RelatedMayors(int32_t userId, int limit) override {
        PgParams s;
        s.Bind(1, userId).Bind(2, static_cast<int64_t>(limit));
        const PgResult r = db_.Run(
            "SELECT other_id FROM friendships WHERE user_id = $1 ORDER BY updated_at DESC, "
            "other_id LIMIT $2",
            s);
        std::vector<int32_t> ids;
        for (int i = 0; i < r.Rows(); ++i) ids.push_back(static_cast<int32_t>(r.At(i).Int(0)));
        return ids;
    }

    std::optional<PlayerSummary> Summary(int32_t userId) override {
        static const std::string sql =
            "SELECT " + std::string(kSummaryColumns) + " FROM players WHERE id = $1";
        PgParams s;
        s.Bind(1, userId);
        const PgResult r = db_.Run(sql, s);
        if (r.Rows() == 0) return std::nullopt;
        return ReadSummary(r.At(0));
    }

    std::vector<PlayerSummary> MayorsNear(int32_t userId, int32_t level, int limit) override {
        // Sorts by distance in level, then by id: for level 10, a player at 11 comes before those
        // at 8 and 12, who are equally far and ordered by id. Players whose max_level is 0 are
        // left out.
        static const std::string sql = "SELECT " + std::string(kSummaryColumns) +
                                       " FROM players WHERE id <> $1 AND max_level > 0 ORDER BY "
                                       "ABS(max_level - $2), id LIMIT $3";
        PgParams s;
        s.Bind(1, userId).Bind(2, level).Bind(3, static_cast<int64_t>(limit));
        return ReadSummaries(db_.Run(sql, s));
    }

    std::vector<PlayerSummary> TopPlayers(int limit) override {
        // On equal levels the one who reached the level earlier stands higher, then the lower id.
        // RankFor spells out the same order as conditions, so the two have to change together.
        static const std::string sql = "SELECT " + std::string(kSummaryColumns) +
                                       " FROM players ORDER BY max_level DESC, max_level_at, id "
                                       "LIMIT $1";
        PgParams s;
        s.Bind(1, static_cast<int64_t>(limit));
        // The temporary result lives until ReadSummaries returns, and the summaries hold copies of
        // its text.
        return ReadSummaries(db_.Run(sql, s));
    }

    // Counts the others who stand ahead in the order of TopPlayers and adds one. For level 12
    // reached at 500, against 13, 12 at 400, 12 at 600 and 9, two are ahead and the rank is 3.
    // Level and time come from the caller, so the player's own stored row does not affect the
    // result.
    int32_t RankFor(int32_t userId, int32_t level, int64_t levelAt) override {
        PgParams s;
        s.Bind(1, userId).Bind(2, level).Bind(3, levelAt);
        const PgResult r = db_.Run(
            "SELECT COUNT(*) FROM players WHERE id <> $1 AND (max_level > $2 OR (max_level = $2 "
            "AND (max_level_at < $3 OR (max_level_at = $3 AND id < $1))))",
            s);
        return r.Rows() ? static_cast<int32_t>(r.At(0).Int(0)) + 1 : 1;
    }

    // Waits for any process that holds the same lock and keeps it until the transaction ends.
    // Taking it again within one transaction does not block.
    void LockWorld() override {
        PgParams s;
        s.Bind(1, static_cast<int64_t>(kPgSchemaLock));
        (void)db_.Run("SELECT pg_advisory_xact_lock($1)", s);
    }

  private:
    // Binds the two parameters that identify a login; statements that use it must keep kind as $1
    // and login_key as $2.
    static PgParams LoginKey(LoginKind kind, const std::string& key) {
        PgParams s;
        s.Bind(1, static_cast<int64_t>(kind)).Bind(2, std::string_view(key));
        return s;
    }

    void SaveCells(const PlayerState& p, const PlayerState* loaded) {
        for (size_t i = 0; i < p.cells.size(); ++i) {
            const Cell& c = p.cells[i];
            // Each changed cell costs one statement, so a move that touches two cells writes two
            // rows. The array position is stored as idx, which is how LoadPlayer puts the cell
            // back in its place.
            if (loaded != nullptr && loaded->cells[i] == c) continue;
            PgParams s;
            s.Bind(1, p.id)
                .Bind(2, static_cast<int64_t>(i))
                .Bind(3, c.land_id)
                .Bind(4, c.build_id)
                .Bind(5, c.status)
                .Bind(6, c.status_until)
                .Bind(7, c.add_percent)
                .Bind(8, c.box_content)
                .Bind(9, static_cast<int64_t>(c.opened_early ? 1 : 0));
            (void)db_.Run(
                "INSERT INTO cells (user_id, idx, land_id, build_id, status, status_until, "
                "add_percent, box_content, opened_early) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, "
                "$9) ON CONFLICT (user_id, idx) DO UPDATE SET land_id = excluded.land_id, "
                "build_id = excluded.build_id, status = excluded.status, status_until = "
                "excluded.status_until, add_percent = excluded.add_percent, box_content = "
                "excluded.box_content, opened_early = excluded.opened_early",
                s);
        }
    }

    // Replaces the whole list, because removing one entry shifts the positions after it: dropping
    // 4 from 4, 7, 9 moves 7 to position 0 and 9 to 1. The surrounding transaction keeps others
    // from seeing the list half written.
    void SaveLandmarks(const PlayerState& p) {
        PgParams del;
        del.Bind(1, p.id);
        (void)db_.Run("DELETE FROM landmarks WHERE user_id = $1", del);
        for (size_t i = 0; i < p.landmarks.size(); ++i) {
            PgParams s;
            s.Bind(1, p.id).Bind(2, static_cast<int64_t>(i)).Bind(3, p.landmarks[i]);
            (void)db_.Run(
                "INSERT INTO landmarks (user_id, position, landmark_id) VALUES ($1, $2, $3)", s);
        }
    }

    void SaveCounters(const PlayerState& p, const PlayerState* loaded) {
        // Names that were loaded but are gone from `p` lose their rows; the upserts below would
        // leave them in place, and the next load would bring them back. Without `loaded` there are
        // no names to compare, so this step is skipped.
        if (loaded != nullptr) {
            for (const auto& [name, counter] : loaded->counters) {
                if (p.counters.contains(name)) continue;
                PgParams del;
                del.Bind(1, p.id).Bind(2, std::string_view(name));
                (void)db_.Run("DELETE FROM counters WHERE user_id = $1 AND name = $2", del);
            }
        }
        for (const auto& [name, counter] : p.counters) {
            if (loaded != nullptr) {
                const auto it = loaded->counters.find(name);
                // A counter with the same value and day as when it was loaded needs no write.
                if (it != loaded->counters.end() && it->second == counter) continue;
            }
            PgParams s;
            s.Bind(1, p.id)
                .Bind(2, std::string_view(name))
                .Bind(3, counter.day)
                .Bind(4, counter.value);
            (void)db_.Run(
                "INSERT INTO counters (user_id, name, day, value) VALUES ($1, $2, $3, $4) "
                "ON CONFLICT (user_id, name) DO UPDATE SET day = excluded.day, value = "
                "excluded.value",
                s);
        }
    }

    // Owned by Transact for the length of one attempt.
    PgConnection& db_;
};

}  // namespace

// Names the states after which running the whole transaction again can succeed. After a unique
// violation the new run can see the row the other transaction committed, so work that looks a key
// up before inserting it finds the key this time. A violation caused by the work itself comes back
// on each run until the attempts are used up.
bool IsRetryableSqlState(const std::string& sqlState) {
    return sqlState == "40001"      // serialization_failure
           || sqlState == "40P01"   // deadlock_detected
           || sqlState == "23505";  // unique_violation: another process inserted the same key
}

// Connects and migrates before any work can reach the pool, so a bad address or a failed migration
// surfaces as an exception from the constructor. The connection used for it becomes the first idle
// one.
PostgresStorage::PostgresStorage(PostgresOptions options) : options_(std::move(options)) {
    if (options_.connections < 1) throw StorageError("a PostgreSQL pool needs a connection");
    auto first = std::make_unique<PgConnection>(options_.url);
    MigratePg(*first);
    open_ = 1;
    idle_.push_back(std::move(first));
}

PostgresStorage::~PostgresStorage() = default;

// Hands out an idle connection, or opens one while fewer than `connections` exist, and otherwise
// blocks without a time limit until a slot comes free. open_ counts the connections that are idle,
// lent out or just being opened. A thread that calls Transact from inside its own work needs a
// second connection and, with a pool of one, would wait for itself.
std::unique_ptr<PgConnection> PostgresStorage::Acquire() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || open_ < options_.connections; });
    if (!idle_.empty()) {
        std::unique_ptr<PgConnection> c = std::move(idle_.back());
        idle_.pop_back();
        return c;
    }
    // The slot is claimed before the mutex is let go, so that other threads cannot exceed the
    // limit meanwhile. Connecting can take long and must not keep them from returning or taking
    // idle connections.
    ++open_;
    lock.unlock();
    try {
        return std::make_unique<PgConnection>(options_.url);
    } catch (...) {
        // Gives the claimed slot back and wakes one waiter, which may then try to connect itself.
        // Without this each failed attempt would shrink the pool for good.
        std::lock_guard again(mutex_);
        --open_;
        freed_.notify_one();
        throw;
    }
}

// Each connection from Acquire must come back here once, or its slot stays taken. A lost
// connection is not pooled; it is closed as the parameter is destroyed, after the local lock has
// been released.
void PostgresStorage::Release(std::unique_ptr<PgConnection> connection) {
    std::lock_guard lock(mutex_);
    if (connection && connection->Healthy()) {
        idle_.push_back(std::move(connection));
    } else {
        --open_;  // a lost connection is replaced by a new one when next needed
    }
    // Either outcome lets one waiter go on: there is an idle connection to take or a free slot to
    // open one in.
    freed_.notify_one();
}

int64_t PostgresStorage::Retries() const {
    std::lock_guard lock(mutex_);
    return retries_;
}

// Runs `work` in a transaction and commits if it returns true, rolls back if it returns false;
// both count as success. `work` may run several times, each time with a new session, so whatever
// it changes outside the session must come out right when it is done over.
void PostgresStorage::Transact(const std::function<bool(Session&)>& work) {
    // Ending covers the time from sending COMMIT or ROLLBACK. Before it, a lost connection means
    // nothing was committed; after it, that can no longer be told.
    enum class Stage { Running, Ending };
    for (int attempt = 1;; ++attempt) {
        // Stands outside the try block: a failure to connect goes straight to the caller, with no
        // transaction to undo and no connection to return.
        std::unique_ptr<PgConnection> db = Acquire();
        Stage stage = Stage::Running;
        const auto rollBack = [&] {
            if (stage == Stage::Ending || !db->Healthy()) return;  // nothing left open
            // An error from this ROLLBACK is swallowed so that the exception that led here is the
            // one the caller gets.
            try {
                db->Exec("ROLLBACK");
            } catch (const StorageError&) {
            }
        };
        try {
            db->Exec("BEGIN ISOLATION LEVEL READ COMMITTED");
            PgSession session(*db);
            const bool commit = work(session);
            // Set before the command is sent, so that a connection lost during COMMIT is not taken
            // for one lost earlier and the work is not applied twice.
            stage = Stage::Ending;
            db->Exec(commit ? "COMMIT" : "ROLLBACK");
            Release(std::move(db));
            return;
        } catch (const PgError& e) {
            // A conflict, or a connection lost before the end of the transaction (a database
            // restarted since the connection was pooled): nothing was committed, so the whole
            // transaction runs again. A connection lost while committing leaves it unknown
            // whether the commit happened: that is passed on.
            const bool lostBeforeEnd = stage == Stage::Running && !db->Healthy();
            // Must come before Release: a connection pooled with its transaction open would keep
            // its locks and pass them on to the next user. Release moves `db` away, which is why
            // its health was checked beforehand.
            rollBack();
            Release(std::move(db));
            // `attempts` counts runs, not repeats: with 3, the third failure is passed on. Other
            // SQL errors, such as a syntax error, are thrown after the first run.
            if (attempt >= options_.attempts ||
                !(IsRetryableSqlState(e.SqlState()) || lostBeforeEnd)) {
                throw;
            }
            {
                // The enclosing block frees the mutex before the pause, so sleeping does not hold
                // up the pool. The pause is 2 ms after the first run, 4 ms after the second and 20
                // ms from the tenth on.
                std::lock_guard lock(mutex_);
                ++retries_;
            }
            // A short, growing pause, so that the transactions that met do not meet again.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(attempt * 2, 20)));
        } catch (...) {
            // Reached by whatever is not a PgError, such as the StorageError of SavePlayer for a
            // missing player or an exception of the callback's own. Running again would not help,
            // so it is undone and passed on.
            rollBack();
            Release(std::move(db));
            throw;
        }
    }
}

}  // namespace server
