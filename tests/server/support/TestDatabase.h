#pragma once

// A fresh database for one test server, on whichever engine this run of the server tests uses:
// a SQLite file in its own temporary folder by default, or, when the run was started beside a
// throwaway PostgreSQL (BRASSMOOR_TEST_POSTGRESQL_STATE names its state file, see
// scripts/throwaway-postgres.sh), a new database on that server, dropped again at the end. The
// server tests are written once and run on both.

#include <filesystem>
#include <memory>
#include <string>

#include "server/ServerSettings.h"
#include "server/storage/Storage.h"

namespace servertest {

// Whether this run of the server tests keeps its state on PostgreSQL.
bool OnPostgresql();
// The throwaway server's address, to its "postgres" database (empty on SQLite).
std::string PostgresqlAdminUrl();

class TestDatabase {
  public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Points a server's settings at this database.
    void Use(server::ServerSettings& settings) const;
    // The same as the keys of a settings file, for a `brassmoor-server` process:
    // `"storage":"…"` and, on PostgreSQL, `,"postgresql_url":"…"` (no braces).
    std::string SettingsKeys() const;
    // The folder for the files of the test (its SQLite file is `server.db` in it).
    const std::filesystem::path& Dir() const { return dir_; }
    // The SQLite file (on PostgreSQL, a file that is never made).
    const std::filesystem::path& File() const { return file_; }
    // The PostgreSQL address and name of this database (empty on SQLite).
    const std::string& Url() const { return url_; }
    const std::string& Name() const { return name_; }
    // A storage of its own on the database, as another process would open it.
    std::unique_ptr<server::Storage> Open() const;
    // Every byte the database holds as text (the SQLite file and its journal, or every row of
    // every table), for tests that look for what must never be stored.
    std::string StoredText() const;

  private:
    std::filesystem::path dir_;
    std::filesystem::path file_;
    std::string name_;  // the PostgreSQL database's name
    std::string url_;
};

}  // namespace servertest
