/*
 * Plays a sequence of pictures driven by one counter. The interval timer and both buttons call
 * ShowNext, which slides in picture number `showCount` or, past the last one, hides the panel.
 * With three pictures and no taps they start at 0, 3 and 6 seconds and the panel hides at 9.
 */
#include "client/rewards/NewbieCartoonPanel.h"

#include "client/app/core/Timers.h"
#include "client/app/modules/ModuleManager.h"
#include "client/net/login/LoginPanel.h"
#include "client/rewards/PanelButtons.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenService.h"

namespace client {

void NewbieCartoonPanel::OnAwake() {
    engine::Node* root = GetNode();
    mask_ = engine::NodeRef(root->Find("mask"));
    nextBtn_ = engine::NodeRef(root->Find("nextBtn"));
    if (engine::Node* base = baseUI.Get()) {
        for (size_t i = 0; i < base->ChildCount(); ++i) {
            engine::Node* picture = base->Child(i);
            // `imgList` and `startX_` grow together, so index i means the same picture in both;
            // OnShow relies on that.
            imgList.push_back(picture->Ref());
            startX_.push_back(picture->Position().x);
        }
    }
    cartoonCount = static_cast<int32_t>(imgList.size());
    if (cartoonCount == 0) engine::Log::Warn("NewbieCartoonPanel: the story has no pictures");
}

void NewbieCartoonPanel::OnShow() {
    showCount = 0;
    // Every picture waits at its start again (a story shown twice plays from the beginning).
    for (size_t i = 0; i < imgList.size(); ++i) {
        if (engine::Node* picture = imgList[i].Get()) {
            engine::Vec2 p = picture->Position();
            p.x = startX_[i];
            picture->SetPosition(p);
        }
    }
    PanelButtons::Bind(mask_.Get(), this, [this] { ShowNext(); });
    PanelButtons::Bind(nextBtn_.Get(), this, [this] { ShowNext(); });
    // A tap does not restart this timer: after a tap at 1 second, the tick at 3 seconds still
    // brings the next picture.
    SetInterval::Start(Callback::Bind<&NewbieCartoonPanel::ShowNext>(this), SHOW_CARTOON_TIME);
    // A story without pictures ends at the first tick instead of while it is being shown.
    if (cartoonCount > 0) ShowNext();
}

void NewbieCartoonPanel::ShowNext() {
    if (isHide) return;
    if (showCount >= cartoonCount) {
        ModuleManager::Instance().Hide(ModuleType::NewbieCartoonPanel);
        return;
    }
    engine::Node* picture = imgList[static_cast<size_t>(showCount)].Get();
    // Counted before the null test, so a picture that no longer exists uses up its turn instead of
    // blocking the story.
    ++showCount;
    if (picture == nullptr) return;
    if (engine::App* app = engine::App::Current()) {
        // The slide ends at x 0; without an app there is no tween service, and the picture is put
        // there directly.
        app->Tweens().MoveX(*picture, 0, kSlideSeconds).SetEase(engine::Ease::OutElastic);
    } else {
        engine::Vec2 p = picture->Position();
        p.x = 0;
        picture->SetPosition(p);
    }
}

void NewbieCartoonPanel::OnHide() {
    StopTimer();
    PanelButtons::Unbind(mask_.Get(), this);
    PanelButtons::Unbind(nextBtn_.Get(), this);
    // Entering the town hangs on hiding, not on the last picture; OnDestroy only stops the timer.
    LoginPanel::EnterTown();
}

void NewbieCartoonPanel::OnDestroy() {
    StopTimer();
}

void NewbieCartoonPanel::StopTimer() {
    SetInterval::Clear(Callback::Bind<&NewbieCartoonPanel::ShowNext>(this));
}

}  // namespace client
