#pragma once

#include <cstdint>
#include <vector>

#include "client/app/core/SingletonInstance.h"
#include "client/config/GuideConfig.h"

namespace client {

// The tutorial of a new mayor: two purchases and a merge, one step on screen at a time in the
// guide panel. The board reads `needShowGuide` and `currentGuideID` to know which step it is
// in, hides the panel when the player acts on it and calls `NextGuide` when the move is done.
//
// A guide file that is missing, is not JSON, has fewer steps than the tutorial or a step without
// a bright rectangle gives a log line and no guide: the player plays on, nothing is masked.
class GuideController : public SingletonInstance<GuideController> {
  public:
    static constexpr int32_t ALL_GUIDE_STEP_COUNT = 3;

    // Starts the tutorial with the steps the configuration read (step 1 on screen), or logs why
    // it cannot and leaves the guide off. Once a run: a main screen shown again after the guide
    // ended or was skipped does not start it over.
    void Init();
    // currentGuideID = 1 and the guide panel with step 1.
    void StartGuide();
    // Ignored unless the guide runs: the next step, or the end after the last one.
    void NextGuide();
    // The skip button: the guide ends now.
    void SkipGuide();
    // Guide off, no steps, not yet started (a fresh run; tests).
    void Reset();

    // The step on screen, or nullptr when the guide does not run.
    const GuideStepDef* CurrentStep() const;

    std::vector<GuideStepDef> guideConfig;
    bool needShowGuide = false;
    int32_t currentGuideID = 0;

  private:
    friend class SingletonInstance<GuideController>;
    GuideController() = default;

    void ShowStep();
    void Stop();

    bool started_ = false;
};

}  // namespace client
