/*
 * Drops a box from above the screen onto its board position, then announces the landing and
 * destroys its own node. Init sets the path and starts the fall, Update moves the box by elapsed
 * time, and Land finishes it once FALL_TIME has passed.
 */
#include "client/town/BoxComponent.h"

#include "client/app/events/GamesManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/town/BuildBezierData.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"

namespace client {

void BoxComponent::Init(int32_t newLandID, int32_t newBuildID, engine::Vec2 pos,
                        float screenHeight) {
    landID = newLandID;
    buildID = newBuildID;
    targetPos = pos;
    engine::Node* node = GetNode();
    const float width = node->Size().x;
    // The screen's top edge in the board's space: the board is centred on the screen.
    const engine::Node* parent = node->Parent();
    const float boardY = parent != nullptr ? parent->WorldPosition().y : 0.0f;
    // Half the width lifts the box fully out of view: a screen height of 1280, width 100 and board
    // y of 40 give 640 + 50 - 40 = 650.
    startPos = {pos.x, screenHeight / 2 + width / 2 - boardY};
    elapsed = 0;
    falling = true;
    if (auto* image = node->GetComponent<engine::Image>()) {
        if (auto picture = CommonUtil::LoadBuildImage(buildID)) {
            image->picture = std::move(*picture);
        } else {
            engine::Log::Warn("BoxComponent: no picture for box {}", buildID);
        }
    }
    node->SetPosition(startPos);
}

void BoxComponent::Update(float dt) {
    if (!falling) return;
    elapsed += dt;
    const float t = elapsed / FALL_TIME;
    if (t < 1) {
        const float eased = engine::ApplyEase(engine::Ease::InQuad, t);
        GetNode()->SetPosition(startPos + (targetPos - startPos) * eased);
        return;
    }
    Land();
}

void BoxComponent::Land() {
    // Cleared first so that no later Update lands the box again. The event goes out before
    // Destroy, while the component's ids are still valid.
    falling = false;
    GetNode()->SetPosition(targetPos);
    GlobalDispatcher::Instance().DispatchEvent(EventType::BOX_MOVE_OVER,
                                               BuildBezierData{buildID, landID});
    GetNode()->Destroy();
}

}  // namespace client
