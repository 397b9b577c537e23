/*
 * Drops a pig from above the screen to below it while its ring turns, and asks the server for the
 * reward when it is clicked. Init sets the start state and subscribes to the reply; Update moves
 * the pig until the time runs out or a click stops it. Both the finished fall and the reply to a
 * click end in Leave, which unsubscribes before handing the pig over or destroying it.
 */
#include "client/events/CoinRainPigComponent.h"

#include "client/app/events/BaseEvent.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/NodeUtil.h"
#include "client/net/HttpManager.h"
#include "engine/ui/Button.h"

namespace client {

// Shared by all pigs, so successive Init calls alternate sides; the first one goes to the right.
bool& CoinRainPigComponent::NextFromLeft() {
    static bool isLeft = false;
    return isLeft;
}

void CoinRainPigComponent::Init() {
    engine::Node* node = GetNode();
    engine::Node* ring = node->Find("circleRT");
    circleRT = ring != nullptr ? ring->Ref() : engine::NodeRef{};
    bool& isLeft = NextFromLeft();
    const int32_t x = isLeft ? CommonUtil::GetRandomInt(-kOuter, -kInner)
                             : CommonUtil::GetRandomInt(kInner, kOuter);
    isLeft = !isLeft;
    const float h = NodeUtil::ScreenHeight();
    startY = h / 2 + kBeyondEdge;
    endY = -h / 2 - kBeyondEdge;
    node->SetPosition({static_cast<float>(x), startY});
    rotate = 0;
    elapsed = 0;
    falling = true;
    isClick = false;
    if (auto* button = node->GetComponent<engine::Button>())
        button->onClick.AddUnique({this, 0}, [this] { OnClickSelf(); });
    // Init may run again on the same pig; the flag prevents a second subscription, as AddUnique
    // does for the button.
    if (!listening_) {
        listening_ = true;
        HttpManager::Instance().AddEventListener(
            EventType::RECEIVE_COIN_RAIN_PIG,
            EventListener::Bind<&CoinRainPigComponent::OnReceiveCoinRainPig>(this));
    }
}

void CoinRainPigComponent::RemoveListeners() {
    if (!listening_) return;
    listening_ = false;
    HttpManager::Instance().RemoveEventListener(
        EventType::RECEIVE_COIN_RAIN_PIG,
        EventListener::Bind<&CoinRainPigComponent::OnReceiveCoinRainPig>(this));
}

void CoinRainPigComponent::OnDestroy() {
    RemoveListeners();
    if (auto* button = GetNode()->GetComponent<engine::Button>()) button->onClick.Remove({this, 0});
}

void CoinRainPigComponent::Update(float dt) {
    // Turned by a fixed step per update, independent of `dt`, and also while a clicked pig waits
    // for its reply.
    rotate -= kRingDegreesPerFrame;
    if (engine::Node* ring = circleRT.Get()) ring->SetRotation(rotate);
    if (!falling) return;
    elapsed += dt;
    if (elapsed >= FALL_TIME) {
        falling = false;
        Leave();
        return;
    }
    engine::Node* node = GetNode();
    // Linear in time: at half of FALL_TIME the pig is at y = 0, the middle of the screen.
    node->SetPosition({node->Position().x, startY + (endY - startY) * (elapsed / FALL_TIME)});
}

void CoinRainPigComponent::OnClickSelf() {
    // Set before the request goes out, so that OnReceiveCoinRainPig accepts the reply.
    isClick = true;
    falling = false;
    HttpManager::Instance().ReqReceiveCoinRainPig();
}

void CoinRainPigComponent::OnReceiveCoinRainPig(const BaseEvent&) {
    // The event reaches every listening pig; those that were not clicked keep falling.
    if (!isClick) return;
    Leave();
}

void CoinRainPigComponent::Leave() {
    RemoveListeners();
    isClick = false;
    // Without a `gone` handler the pig destroys its own node; otherwise the handler decides what
    // becomes of it.
    if (gone.Empty()) {
        GetNode()->Destroy();
        return;
    }
    gone.Invoke(*this);
}

}  // namespace client
