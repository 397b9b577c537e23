// Cost of the town model's steady work: a map reload of a full board (twenty buildings, every
// cell checked against the land and building tables), a ping answer without interactions, and a
// move with its undo. Reported with heap allocations per iteration.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/AllocationCounter.h"
#include "client/config/ConfigManager.h"
#include "client/town/GameController.h"
#include "protocol/records/RecordText.h"
#include "protocol/records/Records.h"

namespace {

// A GAME_INIT answer: twenty open cells on lands 101..120, each with a building.
net::ConfigData FullBoard() {
    std::string cells;
    for (int i = 0; i < client::BUILD_BASE_RECT_COUNT; ++i) {
        if (i > 0) cells += ",";
        cells += R"({"land_id":)" + std::to_string(101 + i) + R"(,"build_id":)" +
                 std::to_string(1001 + i % 10) + "}";
    }
    const std::string text = R"({"code":0,"data":{"map_info":{"map_id":1,"max_build_id":1010,)"
                             R"("build_info":[)" +
                             cells + R"(]},"pre_build_info":{"build_id":1001,"coin":30}}})";
    net::Config answer;
    if (!net::ParseText(text, answer)) return {};
    return answer.data;
}

class TownModel {
  public:
    TownModel() {
        client::ConfigManager::Instance().Setup();
        board = FullBoard();
        client::GameController::Instance().FreshMap(board);
    }
    net::ConfigData board;
};

TownModel& Model() {
    static TownModel model;
    return model;
}

void ReportAllocations(benchmark::State& state, size_t before) {
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) /
                           static_cast<double>(state.iterations()));
}

void BM_FreshMapFullBoard(benchmark::State& state) {
    TownModel& model = Model();
    client::GameController& town = client::GameController::Instance();
    if (town.GetBuildInfoByMapId(1) == nullptr) state.SkipWithError("no town");
    const size_t before = bench::AllocationCount();
    for (auto _ : state) {
        town.FreshMap(model.board);
        benchmark::DoNotOptimize(town.GetMapInfo());
    }
    ReportAllocations(state, before);
    int buildings = 0;
    for (const net::BuildInfo& cell : *town.GetBuildInfoByMapId(1))
        buildings += client::BuildId::IsBuilding(cell.build_id) ? 1 : 0;
    if (buildings != client::BUILD_BASE_RECT_COUNT) state.SkipWithError("the board was not kept");
}
BENCHMARK(BM_FreshMapFullBoard);

void BM_PingAnswerWithoutInteractions(benchmark::State& state) {
    Model();
    client::GameController& town = client::GameController::Instance();
    net::HeartData ping;
    ping.coin = 1234;
    ping.pre_build_info.build_id = 1002;
    const size_t before = bench::AllocationCount();
    for (auto _ : state) town.RepHeart(ping);
    ReportAllocations(state, before);
}
BENCHMARK(BM_PingAnswerWithoutInteractions);

void BM_MoveAndUndo(benchmark::State& state) {
    Model();
    client::GameController& town = client::GameController::Instance();
    const size_t before = bench::AllocationCount();
    for (auto _ : state) {
        town.UpdateMapInfosBySwap(0, 19, 1);
        town.UpdateMapInfosByReductionSwap(19, 0, 1);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_MoveAndUndo);

}  // namespace
