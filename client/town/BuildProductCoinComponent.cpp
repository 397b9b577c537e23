/*
 * Moves a thrown coin along a computed parabola, fades it and recycles it. The factory's GetObject
 * takes a spare coin or builds one, and Activate resets it for the throw. Update then drives it
 * until Deactivate hands it back to the pool. The shared COUNT spreads successive throws sideways.
 */
#include "client/town/BuildProductCoinComponent.h"

#include <algorithm>
#include <memory>

#include "client/app/resources/ResourceManager.h"
#include "client/app/util/CommonUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"

namespace client {

int32_t BuildProductCoinComponent::COUNT = 0;

void BuildProductCoinComponent::Awake() {
    canvasGroup = GetNode()->GetComponent<engine::CanvasGroup>();
    if (canvasGroup == nullptr) canvasGroup = GetNode()->AddComponent<engine::CanvasGroup>();
}

void BuildProductCoinComponent::Activate(engine::Node& parent) {
    // Fetches the canvas group here if Awake has not done so yet.
    if (canvasGroup == nullptr) Awake();
    time = 0;
    // The remainder picks the range of the sideways speed: counts 0, 1 and 2 give left, near
    // vertical and right, and count 3 starts again at left.
    switch (COUNT++ % 3) {
        case 0:
            speedX = static_cast<float>(CommonUtil::GetRandomInt(-75, -25));
            break;
        case 1:
            speedX = static_cast<float>(CommonUtil::GetRandomInt(-25, 25));
            break;
        default:
            speedX = static_cast<float>(CommonUtil::GetRandomInt(25, 75));
            break;
    }
    engine::Node* node = GetNode();
    if (node->Parent() != &parent) node->SetParent(&parent);
    node->SetActive(true);
    if (canvasGroup != nullptr) canvasGroup->alpha = 1;
    node->SetPosition(PathAt(0));
    node->SetAsLastSibling();
    needMove = true;
}

// With the default speeds y is 70 + 50t - 250t², so the coin peaks at 72.5 after 0.1 s and is down
// to -17.5 at 0.7 s.
engine::Vec2 BuildProductCoinComponent::PathAt(float t) const {
    return {speedX * t, speedY * t - aspeedY / 2 * t * t + kStartY};
}

void BuildProductCoinComponent::Update(float dt) {
    if (!needMove) return;
    time += dt;
    GetNode()->SetPosition(PathAt(time));
    // Alpha stays 1 up to 0.5 s, is 0.5 at 0.6 s and reaches 0 at 0.7 s, when the throw ends. The
    // clamp covers a long frame that overshoots the end.
    if (canvasGroup != nullptr && time > kFadeAfter)
        canvasGroup->alpha = std::max(0.0f, 1 - (time - kFadeAfter) / kFadeSeconds);
    if (time >= kFadeAfter + kFadeSeconds) Deactivate();
}

void BuildProductCoinComponent::Deactivate() {
    needMove = false;
    GetNode()->SetActive(false);
    // A coin the pool refuses has no further use, so its node is destroyed.
    if (!BuildProductCoinComponentFactory::Instance().FreeObject(this)) GetNode()->Destroy();
}

void BuildProductCoinComponent::OnDestroy() {
    // Removes the pool's pointer to this coin, which would otherwise dangle.
    BuildProductCoinComponentFactory::Instance().Forget(this);
}

BuildProductCoinComponent* BuildProductCoinComponentFactory::GetObject(engine::Node& parent) {
    BuildProductCoinComponent* coin = nullptr;
    // Drops spare coins whose node is already destroyed; the loop ends with a usable coin or, once
    // the pool is empty, with null.
    while ((coin = pool_.GetObject()) != nullptr) {
        if (!coin->GetNode()->IsDestroyed()) break;
    }
    if (coin == nullptr) {
        std::unique_ptr<engine::Node> made =
            ResourceManager::Instantiate("UI/BuildProductCoinComponent");
        if (made == nullptr) {
            engine::Log::Error("BuildProductCoinComponent: the coin template cannot be made");
            return nullptr;
        }
        engine::Node* node = parent.AddChild(std::move(made));
        coin = node->GetComponent<BuildProductCoinComponent>();
        if (coin == nullptr) coin = node->AddComponent<BuildProductCoinComponent>();
    }
    // New and reused coins both start here, so Activate must reset all state left from an earlier
    // throw.
    coin->Activate(parent);
    return coin;
}

bool BuildProductCoinComponentFactory::FreeObject(BuildProductCoinComponent* obj) {
    return pool_.FreeObject(obj) != 0;
}

}  // namespace client
