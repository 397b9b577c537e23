/*
 * Turns a spinner for as long as the panel is shown: OnShow starts the tween and OnHide stops it.
 */
#include "client/app/dialogs/LoadingPanel.h"

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenService.h"

namespace client {

void LoadingPanel::OnAwake() {
    spinner_ = GetNode()->Find("LoadingAni/spinner");
    adText_ = GetNode()->Find("LoadingAni/Text");
}

void LoadingPanel::OnShow() {
    if (spinner_ != nullptr) {
        if (engine::App* app = engine::App::Current()) {
            // Showing the panel again without a hide between would otherwise leave two tweens
            // turning one node.
            spin_.Kill();
            spinner_->SetRotation(0);
            // Clockwise turns, on real time so that a paused game still shows it is busy.
            spin_ = app->Tweens()
                        .Rotate(*spinner_, -360, kTurnSeconds)
                        .SetEase(engine::Ease::Linear)
                        .SetLoops(-1)
                        .SetIgnoreTimeScale();
        }
    }
    SetSiblingIndex(kTopIndex);
    if (adText_ != nullptr) adText_->SetActive(data.Is<bool>());
}

void LoadingPanel::OnHide() {
    // The tween loops without end, so it has to be stopped here.
    spin_.Kill();
}

}  // namespace client
