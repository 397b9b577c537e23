/*
 * Steps the player through a fixed number of guide steps by showing each one in the guide panel.
 * Init loads and checks the steps, then StartGuide and each NextGuide set the current id and go
 * through ShowStep. Running past the last step, skipping or finding no usable step all end in
 * Stop, which turns needShowGuide off and hides the panel.
 */
#include "client/rewards/GuideController.h"

#include "client/app/core/Debug.h"
#include "client/app/modules/ModuleManager.h"
#include "client/config/ConfigManager.h"

namespace client {

namespace {

// Why these steps cannot run the tutorial, or nullptr when they can.
const char* UnusableBecause(const std::vector<GuideStepDef>& steps) {
    // Extra steps are accepted but never shown, since NextGuide ends at the fixed count.
    if (steps.size() < static_cast<size_t>(GuideController::ALL_GUIDE_STEP_COUNT))
        return "fewer steps than the tutorial has";
    for (int32_t i = 0; i < GuideController::ALL_GUIDE_STEP_COUNT; ++i) {
        const GuideRect& r = steps[static_cast<size_t>(i)].rect;
        // Written as a negation, the test also rejects NaN, which a plain `<= 0` would let
        // through.
        if (!(r.width > 0) || !(r.height > 0)) return "a step without a bright rectangle";
    }
    return nullptr;
}

}  // namespace

void GuideController::Init() {
    if (started_) return;
    // Set before the check, so unusable steps are reported once and not tried again until Reset.
    started_ = true;
    guideConfig = ConfigManager::Instance().GuideSteps();
    if (const char* why = UnusableBecause(guideConfig)) {
        Debug::LogWarning("GuideController: no tutorial: the guide has {} ({} steps)", why,
                          guideConfig.size());
        Stop();
        return;
    }
    needShowGuide = true;
    StartGuide();
}

void GuideController::StartGuide() {
    if (!needShowGuide) return;
    currentGuideID = 1;
    ShowStep();
}

void GuideController::NextGuide() {
    if (!needShowGuide) return;
    ++currentGuideID;
    // Called on step 3, the id becomes 4 and the guide ends.
    if (currentGuideID > ALL_GUIDE_STEP_COUNT) {
        Stop();
        return;
    }
    ShowStep();
}

void GuideController::SkipGuide() {
    Stop();
}

void GuideController::Reset() {
    started_ = false;
    needShowGuide = false;
    currentGuideID = 0;
    guideConfig.clear();
}

const GuideStepDef* GuideController::CurrentStep() const {
    if (!needShowGuide || currentGuideID < 1 ||
        static_cast<size_t>(currentGuideID) > guideConfig.size())
        return nullptr;
    // Ids count from 1, so id 1 reads index 0.
    return &guideConfig[static_cast<size_t>(currentGuideID) - 1];
}

void GuideController::ShowStep() {
    const GuideStepDef* step = CurrentStep();
    if (step == nullptr) {
        Stop();
        return;
    }
    ModuleManager& modules = ModuleManager::Instance();
    // A step is shown on a hidden panel (the board hides it when the player acts).
    if (modules.ModuleIsShow(ModuleType::GuidePanel)) modules.Hide(ModuleType::GuidePanel);
    modules.Show(ModuleType::GuidePanel, *step);
}

// Leaves started_ set, which is what keeps a later Init from starting the guide over.
void GuideController::Stop() {
    needShowGuide = false;
    ModuleManager& modules = ModuleManager::Instance();
    if (modules.ModuleIsShow(ModuleType::GuidePanel)) modules.Hide(ModuleType::GuidePanel);
}

}  // namespace client
