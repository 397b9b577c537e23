/*
 * Shows UpgradeLandPanel on a tap that the base class let through.
 */
#include "client/landmark/UpgradeGoldLandComponent.h"

#include "client/app/modules/ModuleManager.h"

namespace client {

void UpgradeGoldLandComponent::OnTap() {
    ModuleManager::Instance().Show(ModuleType::UpgradeLandPanel, {}, true);
}

}  // namespace client
