#pragma once

#include <cstdint>

#include "client/app/modules/AppModule.h"
#include "protocol/records/TownRecords.h"

namespace engine {
class Text;
}

namespace client {

class BuildComponent;

// The reward for a new highest building level, opened by the town controller with the answer's
// UpgradeInfo while the board stays blocked. It shows the level, the coins and the building
// rising to it; the player takes the coins (getBtn or closeBtn: closing never throws the reward
// away) or, at the levels the server's rule names, doubles them by a video (doubleBtn). Only
// the server's answer closes it, and that frees the board again.
class GetNewLevelBuildpanel : public AppModule {
  public:
    std::string_view TypeName() const override { return "GetNewLevelBuildpanel"; }

    // Whether the double button is offered at highest level `level`: above `levellimit`, at
    // every `windowInterval`-th level counted from it (every level for a negative interval,
    // never for 0).
    [[nodiscard]] static bool OffersDouble(int32_t level, int32_t levellimit,
                                           int32_t windowInterval);

    // A claim of the reward is on its way to the server.
    bool IsClaiming() const { return claiming_; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

  private:
    void OnGet();
    void OnDouble();
    void Claim(int32_t isDouble);
    void OnAdDisplaySuccess(const BaseEvent& e);
    void OnGetNewBuildReward(const BaseEvent& e);
    void OnServerReturn(const BaseEvent& e);
    // Hides the panel and lets the board go on (CHECK_MERGE, the guard released unless a merge
    // or a box command is in flight).
    void Finish();
    void StopListening();

    engine::Text* levelText = nullptr;
    engine::Text* rewardText = nullptr;
    BuildComponent* buildComponent = nullptr;
    engine::NodeRef closeBtn;
    engine::NodeRef doubleBtn;
    engine::NodeRef getBtn;
    net::UpgradeInfo info_;
    bool claiming_ = false;
};

}  // namespace client
