#pragma once

#include "client/app/modules/AppModule.h"

namespace client {

// The lost land-upgrade try: five more seconds by a rewarded video (`baseUI/watchBtn`) or for
// energy (`baseUI/powerBtn`), each while its stored count since the last won step is below the
// server's limit (and, for energy, while the player has some). A granted continue is announced
// with UPGRADE_LAND_REBORN; closing leaves the challenge. An unfinished video grants nothing.
class UpgradeLandLosePanel : public AppModule {
  public:
    static constexpr std::string_view kAdName = "UpgradeLandLose";

    std::string_view TypeName() const override { return "UpgradeLandLosePanel"; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

  private:
    void OnWatch();
    void OnPower();
    void Grant();
    void OnAdDisplaySuccess(const BaseEvent& e);
    void StopListening();

    engine::NodeRef watchBtn;
    engine::NodeRef powerBtn;
    engine::NodeRef closeBtn;
    bool listening_ = false;
};

}  // namespace client
