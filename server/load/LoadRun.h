#pragma once

// A load run: many simulated players on their own connections, each logging in as a guest and
// then pinging every few seconds and buying or merging (opening a box, selling when the board is
// stuck) every second, exactly as the game's requests go: encrypted forms, the login token in the
// header. Each player keeps a journal of what the server acknowledged, so that a check afterwards
// (also across a killed and restarted server) can tell whether anything acknowledged was lost.
//
// Several server processes on one shared database may be driven at once: the players are spread
// over their ports, and a player whose process stops answering carries on, with the same login,
// on the next one (as a load balancer would send it there).
//
// Used by the load benchmark (bench/server), the kill-survival tests and `brassmoor-load`.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "protocol/cipher/Cipher.h"
#include "server/storage/Storage.h"

namespace server {

struct LoadOptions {
    std::string host = "127.0.0.1";
    int port = 0;
    std::vector<int> otherPorts;  // more processes serving the same database, beside `port`
    int players = 200;
    double seconds = 60;
    double pingSeconds = 3;
    double actSeconds = 1;
    std::string devicePrefix = "load-player";
};

// What one simulated player saw acknowledged.
struct PlayerJournal {
    int32_t userId = 0;
    std::string token;
    int64_t buys = 0;            // purchases the server answered with success
    int64_t merges = 0;          // merges likewise
    int64_t claims = 0;          // new-level rewards paid
    int64_t uncertain = 0;       // requests that got no answer: they may or may not have happened
    std::vector<int32_t> board;  // what stands on each cell, as the answers said
    bool boardExact = true;      // no unanswered request since the board was last read whole
};

struct LoadReport {
    double seconds = 0;
    int64_t requests = 0;
    int64_t transportErrors = 0;          // no answer at all
    int64_t refusals = 0;                 // answers with a code that the player did not expect
    int64_t doubleClaimsRefused = 0;      // a paid reward token sent again, refused as it must be
    int64_t failovers = 0;                // players that moved to another process after no answer
    std::vector<int64_t> requestsByPort;  // in the order of `port`, then `otherPorts`
    double p50Ms = 0, p99Ms = 0, maxMs = 0;
    std::vector<PlayerJournal> players;
    std::vector<std::string> refusalSamples;  // a few of the unexpected answers, for the log

    double RequestsPerSecond() const { return seconds > 0 ? requests / seconds : 0; }
    int64_t Errors() const { return transportErrors + refusals; }
};

// Runs the load against a server and returns when the time is up.
LoadReport RunLoad(const LoadOptions& options, const host::Cipher& cipher);

struct ConsistencyReport {
    std::vector<std::string> problems;
    bool Ok() const { return problems.empty(); }
};

// Checks the database after a run: no negative balance, nothing standing on a locked cell, no
// reward token used twice; and for every journal, that the acknowledged purchases, merges and
// reward claims are all there (at most `uncertain` more), and, where no request was left without
// an answer since the board was last read, that the board is exactly the acknowledged one.
ConsistencyReport CheckConsistency(Storage& storage, const std::filesystem::path& tablesDir,
                                   const std::vector<PlayerJournal>& journals);
// The same on a SQLite database file.
ConsistencyReport CheckConsistency(const std::filesystem::path& dbFile,
                                   const std::filesystem::path& tablesDir,
                                   const std::vector<PlayerJournal>& journals);

}  // namespace server
