// Cost of reading the configuration tables: the shipped files from memory, a large synthetic
// building table, lookups, and ConfigManager::Setup through the resource loader with cold caches.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "client/config/ConfigManager.h"
#include "engine/resources/Resources.h"
#include "protocol/tables/ConfigTables.h"

namespace {

// Hands back just the bytes and drops the error text, so a caller has to judge by the content, as
// the check for an empty `build` does below.
std::vector<uint8_t> ShippedFile(const std::string& name) {
    std::vector<uint8_t> bytes;
    std::string error;
    config::ReadFileBytes(std::string(BRASSMOOR_ASSETS_GENERATED) + "/Config/" + name, bytes,
                          error);
    return bytes;
}

void BM_ShippedTablesFromMemory(benchmark::State& state) {
    const auto build = ShippedFile("build");
    const auto land = ShippedFile("land");
    const auto rain = ShippedFile("gift_rain");
    const auto mark = ShippedFile("landmark");
    // After SkipWithError the loop below runs no iterations, so the empty table is never loaded.
    if (build.empty()) state.SkipWithError("shipped tables not built");
    for (auto _ : state) {
        // New tables for every pass, so no load can profit from records or storage left by the one
        // before.
        config::ConfigTables tables;
        tables.build.Load(build);
        tables.land.Load(land);
        tables.giftRain.Load(rain);
        tables.landmark.Load(mark);
        benchmark::DoNotOptimize(tables);
    }
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations()) *
        static_cast<int64_t>(build.size() + land.size() + rain.size() + mark.size()));
}
BENCHMARK(BM_ShippedTablesFromMemory);

// Per-record cost: a building table of N levels.
void BM_BuildTableRecords(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    std::vector<uint8_t> bytes;
    // The record count leads the data and the records follow it, so it must be encoded before the
    // loop.
    config::EncodeInt(count, bytes);
    for (int32_t i = 1; i <= count; ++i) {
        // The last two values link neighbouring levels, with 0 at either end. For 30 levels, i = 2
        // gives id 1002 with 1003 and 1001; i = 1 ends in 0, and i = 30 has 0 in the place before
        // last.
        config::BuildConfig b{1000 + i,
                              1,
                              30.0 * i,
                              120.0 * i,
                              i,
                              0,
                              30002,
                              30005,
                              3,
                              1.5 * i,
                              3000,
                              i < count ? 1001 + i : 0,
                              i > 1 ? 999 + i : 0};
        config::EncodeRecord(b, bytes);
    }
    for (auto _ : state) {
        config::ConfigTable<config::BuildConfig> table;
        benchmark::DoNotOptimize(table.Load(bytes));
    }
    // Counts records rather than loads, so the runs with 30 and 10000 levels can be compared per
    // record.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}
BENCHMARK(BM_BuildTableRecords)->Arg(30)->Arg(10000);

void BM_LookupBuildConfig(benchmark::State& state) {
    config::ConfigTable<config::BuildConfig> table;
    table.Load(ShippedFile("build"));
    int32_t id = 1001;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Get(id));
        // The ids go round from 1001 to 1031, so one lookup in every 31 takes the fallback.
        id = id == 1031 ? 1001 : id + 1;  // 1031 is missing: the first-record fallback
    }
}
BENCHMARK(BM_LookupBuildConfig);

void BM_ConfigManagerSetupColdCache(benchmark::State& state) {
    for (auto _ : state) {
        // Inside the timed loop, so clearing is part of the result. Without it, later passes could
        // be served from the loader's caches.
        engine::Resources::Instance().ClearCaches();
        client::ConfigManager::Instance().Setup();
    }
    // Checked after the loop because Setup is what fills the map; an empty one marks the whole run
    // as an error.
    if (client::ConfigManager::Instance().BuildConfigMap().Empty()) {
        state.SkipWithError("shipped tables not found");
    }
}
BENCHMARK(BM_ConfigManagerSetupColdCache);

}  // namespace
