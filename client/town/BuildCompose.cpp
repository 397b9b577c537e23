/*
 * Shows the merge effect as one tween sequence that moves two images of the same building. Play
 * clears what an earlier run left behind, records the owner and starts the sequence, whose last
 * step is Finish. Finish destroys the effect's node and reports the owner to the dispatcher, so an
 * effect object serves until its first completed run.
 */
#include "client/town/BuildCompose.h"

#include "client/app/events/GamesManager.h"
#include "client/app/util/CommonUtil.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Image.h"

namespace client {

void BuildCompose::FindWidgets() {
    if (leftBuildRT) return;
    leftBuildRT = engine::NodeRef(GetNode()->Find("leftBuild"));
    rightBuildRT = engine::NodeRef(GetNode()->Find("rightBuild"));
    if (!leftBuildRT || !rightBuildRT) {
        engine::Log::Error("BuildCompose: the template misses leftBuild or rightBuild");
        return;
    }
    leftBuildImg = leftBuildRT.Get()->GetComponent<engine::Image>();
    rightBuildImg = rightBuildRT.Get()->GetComponent<engine::Image>();
}

// Kills the sequence and the tweens of both halves before resetting x, so that nothing moves them
// afterwards. Without the reset a restart would begin from wherever the halves had got to; y keeps
// its value.
void BuildCompose::Stop() {
    running_.Kill();
    engine::App* app = engine::App::Current();
    for (engine::Node* half : {leftBuildRT.Get(), rightBuildRT.Get()}) {
        if (half == nullptr) continue;
        if (app != nullptr) app->Tweens().KillTweensOf(*half);
        half->SetPosition({0, half->Position().y});
    }
}

void BuildCompose::Play(int32_t buildID, engine::Vec2 localPos, engine::Node& owner) {
    FindWidgets();
    Stop();
    parent = owner.Ref();
    GetNode()->SetPosition(localPos);
    GetNode()->SetActive(true);
    const std::string picture = CommonUtil::LoadBuildImage(buildID).value_or("");
    for (engine::Image* img : {leftBuildImg, rightBuildImg})
        if (img != nullptr) img->picture = picture;

    engine::App* app = engine::App::Current();
    // With nothing to animate, the effect still ends through Finish, so listeners get their event.
    if (app == nullptr || !leftBuildRT || !rightBuildRT) {
        Finish();
        return;
    }
    engine::TweenService& tweens = app->Tweens();
    // Join makes both halves move together: out to x -150 and 150, a pause, back to 0, a second
    // pause, then Finish.
    running_ =
        tweens.Sequence()
            .Append(tweens.MoveX(*leftBuildRT.Get(), -kSpread, kMoveSeconds)
                        .SetEase(engine::Ease::OutQuad))
            .Join(tweens.MoveX(*rightBuildRT.Get(), kSpread, kMoveSeconds)
                      .SetEase(engine::Ease::OutQuad))
            .AppendInterval(CommonUtil::GetWait(kWaitSeconds).seconds)
            .Append(tweens.MoveX(*leftBuildRT.Get(), 0, kMoveSeconds).SetEase(engine::Ease::InBack))
            .Join(tweens.MoveX(*rightBuildRT.Get(), 0, kMoveSeconds).SetEase(engine::Ease::InBack))
            .AppendInterval(CommonUtil::GetWait(kWaitSeconds).seconds)
            .AppendCallback([this] { Finish(); })
            .SetTarget(*GetNode());
}

void BuildCompose::Finish() {
    // The owner is copied to a local because the member is cleared and the node destroyed before
    // the event goes out. If the reference yields no building, no event is sent.
    engine::NodeRef owner = parent;
    parent.Reset();
    GetNode()->Destroy();
    if (engine::Node* building = owner.Get())
        GlobalDispatcher::Instance().DispatchEvent(EventType::COMPOSE_BUILD_OVER, building);
}

void BuildCompose::OnDestroy() {
    // The sequence's callback captures this component, so it must not outlive it.
    running_.Kill();
}

}  // namespace client
