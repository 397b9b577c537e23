#pragma once

// The server as the game runs it when no --server is given: on the loopback interface, with its
// database `server.db` in the game's data directory, on a port that stays the same from run to
// run (the client's login belongs to one server address): the port remembered in the data
// directory, at first the default one; another is chosen, and remembered, only when it is taken.
//
//     std::string error;
//     auto server = server::EmbeddedServer::Start({.dataDir = dir}, &error);
//     host.SetServerAddress(server->BaseUrl());   // "http://127.0.0.1:47615"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/Clock.h"
#include "server/Server.h"

namespace server {

inline constexpr int kDefaultEmbeddedPort = 47615;

struct EmbeddedOptions {
    std::filesystem::path dataDir;
    // Settings files, later ones overriding earlier ones; empty: the shipped default file and the
    // data directory's settings.json.
    std::vector<std::filesystem::path> settingsFiles;
    int preferredPort = kDefaultEmbeddedPort;
    // The server's "now" (not owned; outlives the server, read from its worker threads);
    // nullptr: the system clock. The game hands it the device's clock, so that moving the
    // device's clock moves the server's too.
    const Clock* clock = nullptr;
};

class EmbeddedServer {
  public:
    static std::unique_ptr<EmbeddedServer> Start(const EmbeddedOptions& options,
                                                 std::string* error);
    ~EmbeddedServer();

    std::string BaseUrl() const;
    int Port() const { return server_->Port(); }
    void Stop() { server_->Stop(); }

    explicit EmbeddedServer(std::unique_ptr<Server> server) : server_(std::move(server)) {}

  private:
    std::unique_ptr<Server> server_;
};

// The file in the data directory that remembers the port.
std::filesystem::path PortFile(const std::filesystem::path& dataDir);

}  // namespace server
