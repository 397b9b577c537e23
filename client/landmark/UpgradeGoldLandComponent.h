#pragma once

#include "client/landmark/LandmarkComponent.h"

namespace client {

// The land-upgrade landmark (20002) on its plot: a tap opens the tapping challenge
// (UpgradeLandPanel) once its command has answered.
class UpgradeGoldLandComponent : public LandmarkComponent {
  public:
    static constexpr int32_t kType = 20002;

    UpgradeGoldLandComponent() : LandmarkComponent(kType) {}
    std::string_view TypeName() const override { return "UpgradeGoldLandComponent"; }

  protected:
    void OnTap() override;
};

}  // namespace client
