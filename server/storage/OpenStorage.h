#pragma once

// The one place that picks the storage engine from the settings: the SQLite file, or the shared
// PostgreSQL database. The server, the load run's database check and the tests all open their
// storage here.

#include <filesystem>
#include <memory>

#include "server/ServerSettings.h"
#include "server/storage/Storage.h"

namespace server {

// Opens (creating and migrating when needed) the storage the settings name; `sqliteFile` is the
// database file when they name SQLite. `connections` bounds the transactions running at once on
// PostgreSQL. Throws StorageError when it cannot be opened.
std::unique_ptr<Storage> OpenStorage(const ServerSettings& settings,
                                     const std::filesystem::path& sqliteFile, int connections);

}  // namespace server
