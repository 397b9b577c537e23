#pragma once

// The PostgreSQL engine behind Storage, for several server processes sharing one database.
// Each transaction runs on a connection of a small pool (one per worker at most) at READ
// COMMITTED, with the rows it changes locked: a player is read FOR UPDATE, so two processes
// serving one player take turns and neither overwrites the other; a claim is taken by one
// conditional UPDATE, so only one of two concurrent takers gets it. A transaction that meets a
// deadlock, a serialisation failure or a unique-key race with another process is rolled back and
// run again from the start, a few times, before the failure is passed on.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/storage/Storage.h"

namespace server {

class PgConnection;

struct PostgresOptions {
    std::string url;      // "postgresql://user@host:port/database?…"; may hold a secret
    int connections = 8;  // most connections open at once (transactions running at once)
    int attempts = 8;     // runs of a transaction that keeps meeting conflicts
};

class PostgresStorage final : public Storage {
  public:
    // Connects and brings the database to the current schema (StorageError when it cannot).
    explicit PostgresStorage(PostgresOptions options);
    ~PostgresStorage() override;

    void Transact(const std::function<bool(Session&)>& work) override;

    // How many transactions were run again after a conflict (for the load report and tests).
    int64_t Retries() const;

  private:
    std::unique_ptr<PgConnection> Acquire();
    void Release(std::unique_ptr<PgConnection> connection);

    const PostgresOptions options_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
    int open_ = 0;
    int64_t retries_ = 0;
};

// Whether a failure with this SQLSTATE is a conflict with another transaction that running the
// whole transaction again resolves (serialisation failure, deadlock, unique-key race).
bool IsRetryableSqlState(const std::string& sqlState);

}  // namespace server
