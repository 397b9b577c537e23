#pragma once

#include <vector>

#include "BoardFixture.h"

namespace client::boardtest {

// The board fixture for the core loop: a town is entered once and later towns come as map
// reloads from the server, the way the running game gets a new board.
class LoopFixture : public BoardFixture {
  protected:
    // The town as `cells`: entered the first time, reloaded from the server after that.
    void Load(const std::vector<CellSpec>& cells, int maxBuild) {
        if (Panel() == nullptr || !PanelShown(ModuleType::MainPanel)) {
            Enter(cells, maxBuild);
            return;
        }
        stub_->Queue("/game/init", testsupport::StubAnswer::Json(
                                       Answer({{"map_info", Map(Cells(cells), maxBuild)}})));
        Http().ReqGetMapInfo();
        ASSERT_TRUE(RunUntilIdle());
        for (int i = 0; i < 30; ++i) Frame();
    }
    net::GameConstParamsConfig& Params() {
        return Http().UserData()->app_config.gameConstParamsConfig;
    }
};

}  // namespace client::boardtest
