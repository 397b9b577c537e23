#include "server/EmbeddedServer.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace server {

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr int kEmbeddedThreads = 8;

int RememberedPort(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string text;
    // A missing or empty file gives 0, which Start takes as nothing remembered.
    if (!(in >> text)) return 0;
    int port = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    return ec == std::errc() && port > 0 && port < 65536 ? port : 0;
}

void RememberPort(const std::filesystem::path& file, int port) {
    std::ofstream out(file, std::ios::trunc);
    out << port << "\n";
}

}  // namespace

std::filesystem::path PortFile(const std::filesystem::path& dataDir) {
    return dataDir / "server.port";
}

std::unique_ptr<EmbeddedServer> EmbeddedServer::Start(const EmbeddedOptions& options,
                                                      std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);

    std::vector<std::filesystem::path> files = options.settingsFiles;
    if (files.empty()) files = {DefaultSettingsFile(), options.dataDir / "settings.json"};
    std::optional<ServerSettings> settings = ServerSettings::FromFiles(files, error);
    if (!settings) return nullptr;

    ServerConfig config;
    config.dbFile = options.dataDir / "server.db";
    config.settings = std::move(*settings);
    // One player on this machine: a few threads serve the game and its retries.
    config.settings.threads = std::min(config.settings.threads, kEmbeddedThreads);
    config.quiet = true;
    config.clock = options.clock;
    std::unique_ptr<Server> server = Server::Create(std::move(config), error);
    if (!server) return nullptr;

    const std::filesystem::path portFile = PortFile(options.dataDir);
    const int remembered = RememberedPort(portFile);
    // With 50000 remembered and 47615 preferred the order is 50000, 47615, 0; on a first run it is
    // 47615, 0. Port 0 asks the system for a free port, so it comes last.
    std::vector<int> candidates;
    if (remembered > 0) candidates.push_back(remembered);
    if (options.preferredPort > 0 && options.preferredPort != remembered) {
        candidates.push_back(options.preferredPort);
    }
    candidates.push_back(0);
    for (const int port : candidates) {
        std::string why;
        // A failed Start leaves the server without a running front end, so the same object can try
        // the next port.
        if (!server->Start(kLoopback, port, &why)) continue;
        if (server->Port() != remembered) RememberPort(portFile, server->Port());
        return std::make_unique<EmbeddedServer>(std::move(server));
    }
    if (error) *error = "no loopback port is free for the embedded server";
    return nullptr;
}

EmbeddedServer::~EmbeddedServer() {
    server_->Stop();
}

std::string EmbeddedServer::BaseUrl() const {
    return std::string("http://") + kLoopback + ":" + std::to_string(server_->Port());
}

}  // namespace server
