#pragma once

// The reference game server: every command of the client's protocol over HTTP, on a SQLite file
// or (settings "storage": "postgresql") on a PostgreSQL database that several processes share.
// `brassmoor-server` runs one; the game embeds one (EmbeddedServer.h). Start() serves from a
// background thread until Stop() or destruction.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "server/Clock.h"
#include "server/ServerSettings.h"

namespace server {

struct ServerConfig {
    std::filesystem::path dbFile;     // the SQLite file (unused on PostgreSQL)
    std::filesystem::path tablesDir;  // empty: DefaultTablesDir()
    ServerSettings settings;
    const Clock* clock = nullptr;  // not owned; nullptr: the system clock
    std::optional<uint64_t> seed;  // fixed dice, for tests
    bool quiet = false;            // no log lines on standard error
    // The database is opened, brought to the current schema and seeded on a thread of its own
    // while the server already listens: requests wait for it (the game's own server, so that its
    // first frame does not). A database that cannot be opened is then reported by OpenError and
    // answered 503 with the reason.
    bool openInBackground = false;
};

class Server {
  public:
    // Opens (or creates) the database, brings it to the current schema, reads the tables and
    // seeds the bot towns. Nothing, with the reason, when any of it fails (with openInBackground:
    // when the settings or the tables fail; the database follows).
    static std::unique_ptr<Server> Create(ServerConfig config, std::string* error);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on address:port (port 0: any free port) and serves in a background thread.
    bool Start(const std::string& address, int port, std::string* error);
    // Stops serving: new connections are refused at once, requests in progress get
    // `server_stop_seconds` to finish, the rest are closed; a request being run is always
    // answered. Safe to call twice.
    void Stop();
    bool Running() const;
    // The port listened on (0 before Start).
    int Port() const;
    // Whether the database is open (always, unless opened in the background and not done yet).
    bool Opened() const;
    // Why the database could not be opened; empty while opening and once it is open.
    std::string OpenError() const;

    class Impl;
    explicit Server(std::unique_ptr<Impl> impl);  // by Create only: Impl is private to it

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
