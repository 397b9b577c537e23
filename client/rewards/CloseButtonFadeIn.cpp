/*
 * Makes a button transparent, waits on a timer, then tweens it to opaque; Stop cancels whichever
 * of the two is pending.
 */
#include "client/rewards/CloseButtonFadeIn.h"

#include "client/app/core/Timers.h"
#include "engine/app/App.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/CanvasGroup.h"

namespace client {

void CloseButtonFadeIn::Start(engine::Node* button) {
    // Must run before button_ is replaced, or a fade on the previous button would go on.
    Stop();
    button_ = engine::NodeRef(button);
    if (button == nullptr) return;
    engine::WriteAlpha(*button, 0.0f);
    SetTimeout::Start(Callback::Bind<&CloseButtonFadeIn::FadeIn>(this), kWaitSeconds);
}

void CloseButtonFadeIn::Stop() {
    SetTimeout::Clear(Callback::Bind<&CloseButtonFadeIn::FadeIn>(this));
    engine::Node* button = button_.Get();
    engine::App* app = engine::App::Current();
    if (button != nullptr && app != nullptr) app->Tweens().KillTweensOf(*button);
}

void CloseButtonFadeIn::FadeIn() {
    engine::Node* button = button_.Get();
    // The node may have gone during the wait.
    if (button == nullptr) return;
    // Without an app there is no tween service, so the button turns opaque at once.
    if (engine::App* app = engine::App::Current())
        app->Tweens().Fade(*button, 1.0f, kFadeSeconds);
    else
        engine::WriteAlpha(*button, 1.0f);
}

}  // namespace client
