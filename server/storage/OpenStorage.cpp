/*
 * Turns the settings into one open engine behind the Storage interface. The PostgreSQL branch
 * leaves `sqliteFile` unused, and the SQLite branch leaves `connections` unused but passes on the
 * settings' fullSync choice.
 */
#include "server/storage/OpenStorage.h"

#include "server/storage/PostgresStorage.h"
#include "server/storage/SqliteStorage.h"

namespace server {

std::unique_ptr<Storage> OpenStorage(const ServerSettings& settings,
                                     const std::filesystem::path& sqliteFile, int connections) {
    if (settings.UsesPostgresql()) {
        PostgresOptions options;
        options.url = settings.postgresqlUrl;
        options.connections = connections;
        return std::make_unique<PostgresStorage>(std::move(options));
    }
    SqliteOptions options;
    options.fullSync = settings.fullSync;
    return std::make_unique<SqliteStorage>(sqliteFile, options);
}

}  // namespace server
