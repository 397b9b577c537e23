#pragma once

// The database schema, versioned: each migration takes the file from one version to the next
// and runs in its own transaction, so a file of any older version is brought up to date on open.

#include <cstdint>

namespace server {

class Connection;

// The version a fully migrated database has. Every engine has its own text of each migration
// (server/storage/PgSchema.cpp for PostgreSQL), sized by this number, so that adding a migration
// to one engine and not the other does not build.
inline constexpr int32_t kSchemaVersion = 3;

int32_t SchemaVersion();

// Brings the file to SchemaVersion(). Refuses (StorageError) a file from a newer server.
void Migrate(Connection& db);

}  // namespace server
