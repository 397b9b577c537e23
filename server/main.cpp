// brassmoor-server: the reference game server on its own, for a group of players sharing a town
// world. Serves until interrupted.

#include <CLI/CLI.hpp>

#include <sys/resource.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "server/Server.h"

namespace {

// Written by the signal handler and polled by the loop in main, hence atomic.
std::atomic<bool> gStop{false};

// Little is allowed inside a signal handler, so it only raises the flag; the shutdown itself runs
// on the main thread.
void OnSignal(int) {
    gStop = true;
}

// "ADDR:PORT" (the address may be empty: all interfaces).
bool SplitListen(const std::string& listen, std::string& address, int& port) {
    // The last colon separates the port, so an address with colons of its own stays whole:
    // "::1:8080" gives "::1" and 8080.
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos) return false;
    address = listen.substr(0, colon);
    if (address.empty()) address = "0.0.0.0";
    try {
        size_t used = 0;
        port = std::stoi(listen.substr(colon + 1), &used);
        return used == listen.size() - colon - 1 && port >= 0 && port < 65536;
    } catch (const std::exception&) {
        // stoi throws on an empty or non-numeric port and on one too large for an int; both count
        // as a malformed address. The outputs may already be partly written on failure, so callers
        // must not use them then.
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string listen = "127.0.0.1:47615";
    std::string db = "server.db";
    std::string settingsFile;
    std::string tables;
    CLI::App cli{
        "The Brassmoor game server: every command of the game's protocol over HTTP, on a "
        "SQLite database or (settings \"storage\": \"postgresql\") a PostgreSQL database "
        "that several server processes share."};
    cli.set_version_flag("--version", BRASSMOOR_VERSION);
    cli.add_option("--listen", listen, "address and port to serve on, ADDR:PORT (port 0: any)")
        ->capture_default_str();
    cli.add_option("--db", db,
                   "the SQLite database file (created when absent; unused on PostgreSQL)")
        ->capture_default_str();
    cli.add_option("--settings", settingsFile,
                   "a settings file overriding the shipped assets/settings.default.json (cipher, "
                   "cipher_key, server_rules, ...)");
    cli.add_option("--tables", tables,
                   "folder of the configuration tables (default: the build's generated tables)");
    CLI11_PARSE(cli, argc, argv);

    // Every connection is a file: take all the files the system lets this process have.
    rlimit openFiles{};
    if (getrlimit(RLIMIT_NOFILE, &openFiles) == 0 && openFiles.rlim_cur < openFiles.rlim_max) {
        openFiles.rlim_cur = openFiles.rlim_max;
        setrlimit(RLIMIT_NOFILE, &openFiles);
    }

    std::string address;
    int port = 0;
    if (!SplitListen(listen, address, port)) {
        std::fprintf(stderr, "brassmoor-server: --listen wants ADDR:PORT, not \"%s\"\n",
                     listen.c_str());
        return 2;
    }

    std::vector<std::filesystem::path> files{server::DefaultSettingsFile()};
    if (!settingsFile.empty()) {
        if (!std::filesystem::exists(settingsFile)) {
            std::fprintf(stderr, "brassmoor-server: no settings file %s\n", settingsFile.c_str());
            return 2;
        }
        files.emplace_back(settingsFile);
    }
    std::string error;
    std::optional<server::ServerSettings> settings =
        server::ServerSettings::FromFiles(files, &error);
    if (!settings) {
        std::fprintf(stderr, "brassmoor-server: %s\n", error.c_str());
        return 2;
    }

    server::ServerConfig config;
    config.dbFile = db;
    config.tablesDir = tables;
    config.settings = std::move(*settings);
    std::unique_ptr<server::Server> server = server::Server::Create(std::move(config), &error);
    if (!server || !server->Start(address, port, &error)) {
        std::fprintf(stderr, "brassmoor-server: %s\n", error.c_str());
        return 1;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!gStop && server->Running()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    server->Stop();
    return 0;
}
