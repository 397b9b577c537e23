/*
 * Moves a picture along a curve laid out by Init, one Update at a time, then announces the landing
 * and removes the node. Before Init and after the landing, the flying flag makes Update do
 * nothing.
 */
#include "client/town/BuildBezierGO.h"

#include "client/app/events/GamesManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/town/BuildBezierData.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"

namespace client {

void BuildBezierGO::Init(int32_t newLandID, int32_t newBuildID, engine::Vec2 end,
                         BuildBezierType newType, float screenHeight) {
    landID = newLandID;
    buildID = newBuildID;
    type = newType;
    // On a screen 1920 high the start is (0, -1080); an end at (200, -300) then puts the middle
    // point at (100, 200).
    startPos = {0, kStartAboveBottom - screenHeight};
    endPos = end;
    middlePos = {(startPos.x + endPos.x) / 2, endPos.y + kArcHeight};
    elapsed = 0;
    flying = true;
    image = GetNode()->GetComponent<engine::Image>();
    if (image != nullptr) {
        if (auto picture = CommonUtil::LoadBuildImage(buildID)) {
            image->picture = std::move(*picture);
        } else {
            engine::Log::Warn("BuildBezierGO: no picture for building {}", buildID);
        }
    }
    GetNode()->SetPosition(startPos);
}

engine::Vec2 BuildBezierGO::PointAt(float t) const {
    const float u = 1 - t;
    // The three weights add up to 1: at t = 0.5 they are 0.25, 0.5 and 0.25.
    return startPos * (u * u) + middlePos * (2 * t * u) + endPos * (t * t);
}

void BuildBezierGO::Update(float dt) {
    if (!flying) return;
    elapsed += dt;
    const float t = elapsed / MOVE_TIME;
    if (t < 1) {
        GetNode()->SetPosition(PointAt(t));
        return;
    }
    Land();
}

void BuildBezierGO::Land() {
    // Cleared first, so a further Update cannot land the building twice.
    flying = false;
    GetNode()->SetPosition(endPos);
    const BuildBezierData data{buildID, landID};
    switch (type) {
        case BuildBezierType::BUILD:
        case BuildBezierType::REWARD_WATCH_AD:
        case BuildBezierType::NOT_COIN:
            GlobalDispatcher::Instance().DispatchEvent(EventType::BEZIER_BUILD_OVER_BUILD, data);
            break;
        case BuildBezierType::COMPOSE:
            GlobalDispatcher::Instance().DispatchEvent(EventType::BEZIER_BUILD_OVER_COMPOSE, data);
            break;
        // NOT_POSITION ends here: no event goes out, but the node is still destroyed below.
        default:
            engine::Log::Warn("BuildBezierGO: a flight of type {} lands silently",
                              static_cast<int32_t>(type));
            break;
    }
    GetNode()->Destroy();
}

}  // namespace client
