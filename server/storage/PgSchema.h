#pragma once

// The database schema on PostgreSQL: the same numbered migrations as the SQLite file's
// (Schema.h), written in PostgreSQL's dialect. The version is kept in the table schema_version.
// Several server processes may start at once on one database: each migration runs in its own
// transaction under an advisory lock, so exactly one of them applies it.

namespace server {

class PgConnection;

// Brings the database to kSchemaVersion. Refuses (StorageError) a database from a newer server.
void MigratePg(PgConnection& db);

// The advisory lock every process takes to migrate or to seed the shared world; another process
// doing the same waits for the first to commit.
inline constexpr long long kPgSchemaLock = 0x62726173736d6f72LL;  // "brassmor"

}  // namespace server
