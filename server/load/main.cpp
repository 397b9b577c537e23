// brassmoor-load: the load run against one running server or several sharing a database (see
// LoadRun.h), with its report. With --db it also checks the database afterwards: a SQLite file
// (run it on the server's machine once the server has stopped or while it serves: SQLite lets a
// reader in beside the writer), or a "postgresql://" address (a password belongs in PGPASSWORD or
// ~/.pgpass, not on the command line).

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "server/ServerSettings.h"
#include "server/load/LoadRun.h"
#include "server/load/SlowConnections.h"
#include "server/storage/OpenStorage.h"

int main(int argc, char** argv) {
    server::LoadOptions options;
    std::vector<int> ports{47615};
    std::string settingsFile;
    std::string db;
    int slow = 0;
    CLI::App cli{
        "Simulated Brassmoor players against a server: each logs in, pings every few "
        "seconds and buys or merges every second."};
    cli.add_option("--host", options.host, "the server's address")->capture_default_str();
    cli.add_option("--port", ports,
                   "the server's port; several (--port A --port B …) drive that many server "
                   "processes on one database, the players spread over them")
        ->capture_default_str();
    cli.add_option("--players", options.players, "simulated players")->capture_default_str();
    cli.add_option("--seconds", options.seconds, "length of the run")->capture_default_str();
    cli.add_option("--act-seconds", options.actSeconds,
                   "each player's time between two purchases or merges")
        ->capture_default_str();
    cli.add_option("--settings", settingsFile,
                   "settings file with the server's cipher (default: the shipped one)");
    cli.add_option("--db", db,
                   "the server's database, to check afterwards: a SQLite file or a "
                   "postgresql:// address");
    cli.add_option("--slow", slow,
                   "connections that dribble a header byte every 2 s beside the players, "
                   "never finishing a request");
    CLI11_PARSE(cli, argc, argv);
    if (ports.empty()) ports.push_back(47615);
    options.port = ports.front();
    options.otherPorts.assign(ports.begin() + 1, ports.end());

    std::vector<std::filesystem::path> files{server::DefaultSettingsFile()};
    if (!settingsFile.empty()) files.emplace_back(settingsFile);
    std::string error;
    const auto settings = server::ServerSettings::FromFiles(files, &error);
    const auto cipher = settings ? settings->MakeCipher(&error) : std::nullopt;
    if (!cipher) {
        std::fprintf(stderr, "brassmoor-load: %s\n", error.c_str());
        return 2;
    }

    std::unique_ptr<server::SlowConnections> dribblers;
    if (slow > 0) {
        dribblers = std::make_unique<server::SlowConnections>(options.host, options.port, slow, 2);
        std::printf("%d slow connections open\n", dribblers->Opened());
    }
    const server::LoadReport r = server::RunLoad(options, *cipher);
    if (dribblers) {
        std::printf("slow connections: %d opened, %d closed by the server during the run\n",
                    dribblers->Opened(), dribblers->ClosedByServer());
    }
    std::printf(
        "%d players, %.1f s: %lld requests, %.1f req/s, median %.2f ms, p99 %.2f ms, "
        "max %.2f ms, %lld errors (%lld without answer), %lld double claims refused\n",
        options.players, r.seconds, static_cast<long long>(r.requests), r.RequestsPerSecond(),
        r.p50Ms, r.p99Ms, r.maxMs, static_cast<long long>(r.Errors()),
        static_cast<long long>(r.transportErrors), static_cast<long long>(r.doubleClaimsRefused));
    if (ports.size() > 1) {
        for (size_t i = 0; i < ports.size(); ++i) {
            std::printf("  port %d: %lld requests\n", ports[i],
                        static_cast<long long>(r.requestsByPort[i]));
        }
        std::printf("  %lld moves to another process after a request without answer\n",
                    static_cast<long long>(r.failovers));
    }
    for (const std::string& s : r.refusalSamples) std::printf("  unexpected: %s\n", s.c_str());
    int status = r.Errors() == 0 ? 0 : 1;
    if (!db.empty()) {
        server::ServerSettings where = *settings;
        if (db.starts_with("postgresql://") || db.starts_with("postgres://")) {
            where.storage = "postgresql";
            where.postgresqlUrl = db;
        } else {
            where.storage = "sqlite";
        }
        server::ConsistencyReport check;
        try {
            const std::unique_ptr<server::Storage> storage = server::OpenStorage(where, db, 1);
            check = server::CheckConsistency(*storage, server::DefaultTablesDir(), r.players);
        } catch (const std::exception& e) {
            check.problems.push_back(std::string("cannot open the database: ") + e.what());
        }
        std::printf("consistency: %s\n", check.Ok() ? "ok" : "PROBLEMS");
        for (const std::string& p : check.problems) std::printf("  %s\n", p.c_str());
        if (!check.Ok()) status = 1;
    }
    return status;
}
