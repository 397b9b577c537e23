#pragma once

// Everything the server keeps, behind one interface. A Storage runs transactions; inside one, a
// Session reads and writes players and the other rows. Handlers see only these two classes, so
// either engine (SqliteStorage, PostgresStorage) serves them without touching a rule.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/model/PlayerState.h"
#include "server/model/Rows.h"

namespace server {

// A storage failure (disk full, corrupt file, a broken invariant). The transaction that met it is
// rolled back; the request answers with a server error.
class StorageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// How a player signs in: by device (guest) or by social account.
enum class LoginKind : int32_t { Device = 0, Facebook = 1 };

class Session {
  public:
    virtual ~Session() = default;

    // --- players ------------------------------------------------------------------------------
    virtual std::optional<PlayerState> LoadPlayer(int32_t id) = 0;
    // Writes what differs from `loaded` (the state as it was read), or everything when null.
    virtual void SavePlayer(const PlayerState& state, const PlayerState* loaded) = 0;
    // Stores a new player and gives it its id.
    virtual int32_t InsertPlayer(PlayerState& state) = 0;
    virtual std::vector<int32_t> PlayerIds(PlayerKind kind) = 0;
    virtual int64_t CountPlayers() = 0;

    // --- logins and sessions ------------------------------------------------------------------
    virtual std::optional<int32_t> FindLogin(LoginKind kind, const std::string& key) = 0;
    // The stored hash of the secret a login was made with (empty when none).
    virtual std::string LoginSecretHash(LoginKind kind, const std::string& key) = 0;
    virtual void PutLogin(LoginKind kind, const std::string& key, int32_t userId,
                          const std::string& secretHash) = 0;
    virtual bool HasLoginOfKind(int32_t userId, LoginKind kind) = 0;

    // Stores a session; the answer numbers it after every session made before it.
    virtual int64_t AddSession(const std::string& tokenHash, int32_t userId, int64_t expiresAt) = 0;
    // The user of a token that has not expired.
    virtual std::optional<int32_t> FindSession(const std::string& tokenHash, int64_t now) = 0;
    // Moves a session's expiry later (never earlier).
    virtual void RenewSession(const std::string& tokenHash, int64_t expiresAt) = 0;
    // Drops expired sessions of a user and all but the `keep` made last; the session numbered
    // `current` (the one being handed out) is never dropped.
    virtual void PruneSessions(int32_t userId, int64_t now, int keep, int64_t current) = 0;

    // --- single-use claims --------------------------------------------------------------------
    virtual void AddClaim(const Claim& claim) = 0;
    // Marks the claim used and returns it, when it exists, belongs to the user, is of that kind,
    // has not been used and was made at or after `notBefore`.
    virtual std::optional<Claim> TakeClaim(const std::string& tokenHash, int32_t userId,
                                           ClaimKind kind, int64_t now, int64_t notBefore) = 0;
    // How many of a user's claims have been paid.
    virtual int64_t ClaimsUsed(int32_t userId) = 0;
    // Forgets claims, notices, sessions and allowances that can no longer be used, older than
    // `before`.
    virtual void PruneOld(int64_t before) = 0;

    // --- allowances (limits shared by every server process) ----------------------------------
    // Counts one use of `key` in the period that starts at `periodStart`; false, with nothing
    // counted, when `limit` uses are counted there already. A new period starts the count again.
    // Exact on one writer (SQLite); across PostgreSQL processes, uses taken at the same moment
    // may pass the limit by as many as run at once.
    virtual bool TakeAllowance(const std::string& key, int64_t periodStart, int limit) = 0;

    // --- messages and notices -----------------------------------------------------------------
    virtual void AddMessage(const MessageRow& message, int keepPerUser) = 0;
    virtual std::vector<MessageRow> Messages(int32_t userId, int limit) = 0;
    virtual void MarkMessagesRead(int32_t userId) = 0;
    virtual bool DeleteMessage(int32_t userId, int32_t messageId) = 0;
    virtual bool HasUnreadMessages(int32_t userId) = 0;

    virtual void AddNotice(const Notice& notice) = 0;
    // The oldest `limit` notices waiting for a user, oldest first; they are removed, the rest
    // wait.
    virtual std::vector<Notice> TakeNotices(int32_t userId, int limit) = 0;

    // --- other mayors -------------------------------------------------------------------------
    // How `userId` stands with `otherId` (what they did to each other, summed).
    virtual int32_t Friendship(int32_t userId, int32_t otherId) = 0;
    virtual void AddFriendship(int32_t userId, int32_t otherId, int32_t delta, int64_t now) = 0;
    // The mayors `userId` has dealings with, most recent first.
    virtual std::vector<int32_t> RelatedMayors(int32_t userId, int limit) = 0;
    virtual std::optional<PlayerSummary> Summary(int32_t userId) = 0;
    // Mayors other than `userId` with at least one building, nearest in level first.
    virtual std::vector<PlayerSummary> MayorsNear(int32_t userId, int32_t level, int limit) = 0;

    // The ranking: best level first, earlier arrival first.
    virtual std::vector<PlayerSummary> TopPlayers(int limit) = 0;
    // The rank a mayor with this level, arrival time and id has among the others (1 = best).
    virtual int32_t RankFor(int32_t userId, int32_t level, int64_t levelAt) = 0;

    // --- setting up the shared world ----------------------------------------------------------
    // Waits until no other server process is setting up the world (seeding the bot towns) and
    // holds it off until this transaction ends. An engine whose transactions already run one at
    // a time (SQLite's single writer) needs nothing more.
    virtual void LockWorld() {}
};

class Storage {
  public:
    virtual ~Storage() = default;

    // Runs `work` in one transaction. It commits when `work` returns true and rolls back when it
    // returns false or throws (the exception is passed on).
    virtual void Transact(const std::function<bool(Session&)>& work) = 0;
};

}  // namespace server
