// The server under load: 200 simulated players on loopback for 60 seconds, each pinging every
// three seconds and buying or merging every second (start coins are raised so that coins never
// stop them), against a server on a fresh database file. Reports requests per second, median and
// 99th-percentile latency and errors, then checks the database: no negative balance, nothing on
// a locked cell, no reward paid twice, everything acknowledged stored. A second benchmark times
// one player's pings back to back (the cost of one command).
//
// BRASSMOOR_LOAD_PLAYERS and BRASSMOOR_LOAD_SECONDS shorten the run for a quick look.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "protocol/records/RecordText.h"
#include "protocol/records/Records.h"
#include "server/Server.h"
#include "server/load/LoadRun.h"

namespace {

constexpr const char* kKey = "7d1e0f4a9b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6";

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}

struct BenchServer {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("brassmoor-bench-" + std::to_string(::getpid()));
    std::unique_ptr<server::Server> server;

    BenchServer() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        server::ServerConfig config;
        config.dbFile = dir / "server.db";
        config.settings.cipherKey = kKey;
        config.settings.tuning.start.coins = 1e12;
        // Every simulated player comes from this machine's one address.
        config.settings.connectionsPerAddress = 100000;
        config.settings.newTownsPerMinute = 100000;
        config.quiet = true;
        std::string error;
        server = server::Server::Create(std::move(config), &error);
        if (!server || !server->Start("127.0.0.1", 0, &error)) {
            std::fprintf(stderr, "bench server: %s\n", error.c_str());
            std::exit(1);
        }
    }
    ~BenchServer() {
        server.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_LoadRun(benchmark::State& state) {
    const host::Cipher cipher = *host::Cipher::Aes256Gcm(kKey);
    for (auto _ : state) {
        BenchServer bench;
        server::LoadOptions options;
        options.port = bench.server->Port();
        options.players = EnvInt("BRASSMOOR_LOAD_PLAYERS", 200);
        options.seconds = EnvInt("BRASSMOOR_LOAD_SECONDS", 60);
        const server::LoadReport report = server::RunLoad(options, cipher);
        bench.server->Stop();
        const server::ConsistencyReport check = server::CheckConsistency(
            bench.dir / "server.db", server::DefaultTablesDir(), report.players);

        state.counters["players"] = options.players;
        state.counters["requests"] = static_cast<double>(report.requests);
        state.counters["req_per_s"] = report.RequestsPerSecond();
        state.counters["p50_ms"] = report.p50Ms;
        state.counters["p99_ms"] = report.p99Ms;
        state.counters["max_ms"] = report.maxMs;
        state.counters["errors"] = static_cast<double>(report.Errors());
        state.counters["double_claims_refused"] = static_cast<double>(report.doubleClaimsRefused);
        state.counters["consistency_problems"] = static_cast<double>(check.problems.size());
        for (const std::string& s : report.refusalSamples)
            std::fprintf(stderr, "unexpected: %s\n", s.c_str());
        for (size_t i = 0; i < check.problems.size() && i < 10; ++i) {
            std::fprintf(stderr, "inconsistent: %s\n", check.problems[i].c_str());
        }
        if (report.Errors() != 0 || !check.Ok())
            state.SkipWithError("errors or an inconsistent database");
    }
}
BENCHMARK(BM_LoadRun)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_PingRoundTrip(benchmark::State& state) {
    BenchServer bench;
    const host::Cipher cipher = *host::Cipher::Aes256Gcm(kKey);
    httplib::Client http("127.0.0.1", bench.server->Port());
    net::LoginForm login;
    login.device_id = "ping-bench";
    const auto logged =
        http.Post("/user/guest/login", *cipher.Encrypt(net::ToText(login)), "text/plain");
    net::Login answer;
    if (!logged || !net::ParseText(logged->body, answer) || answer.code != 0) {
        state.SkipWithError("no login");
        return;
    }
    net::BuildProductCoinForm ping;
    ping.user_id = answer.data.user_id;
    const httplib::Headers headers{{"Authorization", answer.data.token}};
    for (auto _ : state) {
        const auto r =
            http.Post("/game/ping", headers, *cipher.Encrypt(net::ToText(ping)), "text/plain");
        if (!r || r->status != 200) state.SkipWithError("ping failed");
    }
}
BENCHMARK(BM_PingRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
