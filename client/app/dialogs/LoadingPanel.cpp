/*
 * OnAwake looks up the spinner and text nodes, OnShow starts an endless turn of the spinner, and
 * OnHide kills it. The tween's handle in spin_ links the two.
 */
#include "client/app/dialogs/LoadingPanel.h"

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenService.h"

namespace client {

void LoadingPanel::OnAwake() {
    spinner_ = engine::NodeRef(GetNode()->Find("LoadingAni/spinner"));
    adText_ = engine::NodeRef(GetNode()->Find("LoadingAni/Text"));
}

void LoadingPanel::OnShow() {
    if (engine::Node* spinner = spinner_.Get()) {
        if (engine::App* app = engine::App::Current()) {
            // Ends the turn of an earlier show before its handle is overwritten, since OnHide can
            // kill only the tween held in spin_.
            spin_.Kill();
            spinner->SetRotation(0);
            // Clockwise turns, on real time so that a paused game still shows it is busy.
            spin_ = app->Tweens()
                        .Rotate(*spinner, -360, kTurnSeconds)
                        .SetEase(engine::Ease::Linear)
                        .SetLoops(-1)
                        .SetIgnoreTimeScale();
        }
    }
    SetSiblingIndex(kTopIndex);
    if (engine::Node* text = adText_.Get()) text->SetActive(data.Is<bool>());
}

void LoadingPanel::OnHide() {
    spin_.Kill();
}

}  // namespace client
