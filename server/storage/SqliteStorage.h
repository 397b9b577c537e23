#pragma once

// The SQLite engine behind Storage: one database file in WAL mode, brought to the current schema
// on open. Transactions of this process run one at a time on one connection (BEGIN IMMEDIATE);
// other processes sharing the file wait for the write lock up to the busy time-out.

#include <filesystem>
#include <memory>
#include <mutex>

#include "server/storage/Storage.h"

namespace server {

class Connection;

struct SqliteOptions {
    // FULL survives a power cut; NORMAL (the WAL default) survives a killed process, which is
    // what a game server on one machine needs, at a fraction of the cost per commit.
    bool fullSync = false;
    int busyTimeoutMs = 5000;
};

class SqliteStorage final : public Storage {
  public:
    explicit SqliteStorage(const std::filesystem::path& file, SqliteOptions options = {});
    ~SqliteStorage() override;

    void Transact(const std::function<bool(Session&)>& work) override;

  private:
    std::mutex mutex_;
    std::unique_ptr<Connection> db_;
};

}  // namespace server
