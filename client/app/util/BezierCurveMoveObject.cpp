/*
 * Flies a coin or heart sprite in two stages: a short burst away from the start point, then a
 * curve to the end point, where the node destroys itself. Init sets the picture and must come
 * before StartMove, which picks random burst and curve points. BeginFlight then raises isInit, and
 * from there Update moves the sprite each frame.
 */
#include "client/app/util/BezierCurveMoveObject.h"

#include <cmath>
#include <numbers>

#include "client/app/util/CommonUtil.h"
#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Image.h"

namespace client {

// Shared by all sprites, so those launched one after another burst in neighbouring sectors instead
// of overlapping.
int32_t BezierCurveMoveObject::COUNT = 0;

namespace {
constexpr float kStartScale = 0.6f;  // the sprite grows to full size on its way
}

void BezierCurveMoveObject::SectorOf(int32_t count, int32_t& from, int32_t& to) {
    // The double modulo keeps the slot in 0 to 10 even for a negative count. Count 14 gives slot
    // 3, hence 54 to 72 degrees.
    const int32_t slot = ((count % 11) + 11) % 11;
    from = 18 * slot;
    to = 18 * ((slot + 1) % 11);
}

void BezierCurveMoveObject::Init(BezierCurveMoveObjectType type) {
    engine::Node* node = GetNode();
    image = node->GetComponent<engine::Image>();
    if (image == nullptr) image = node->AddComponent<engine::Image>();
    image->raycastTarget = false;
    image->picture =
        type == BezierCurveMoveObjectType::HEART ? "Texture/powerImg" : "Texture/coinImg";
    image->SetNativeSize();
    isInit = false;
    deltaTime = 0;
}

void BezierCurveMoveObject::StartMove(engine::Vec2 start, engine::Vec2 end, float flightTime) {
    engine::Node* node = GetNode();
    endPos = end;
    // Update divides by this, so it must stay above zero.
    time = flightTime > 0 ? flightTime : 0.01f;
    node->SetPosition(start);
    node->SetScale(kStartScale);

    int32_t from = 0;
    int32_t to = 0;
    SectorOf(COUNT, from, to);
    ++COUNT;
    const int32_t degrees = CommonUtil::GetRandomInt(from, to);
    radius = CommonUtil::GetRandomNum(0.75f * radius, radius);
    const float b = static_cast<float>(degrees) * std::numbers::pi_v<float> / 180.0f;
    // Subtracting the direction puts the burst on the opposite side: at 90 degrees the sprite
    // lands radius below start in y.
    startPos = start - engine::Vec2{std::cos(b), std::sin(b)} * radius;
    middlePos = {startPos.x + static_cast<float>(CommonUtil::GetRandomInt(-300, 300)),
                 (startPos.y + 50) * 0.5f + static_cast<float>(CommonUtil::GetRandomInt(0, 300))};

    engine::App* app = engine::App::Current();
    if (app == nullptr) {
        node->SetPosition(startPos);
        BeginFlight();
        return;
    }
    app->Tweens().Move(*node, startPos, kBurstSeconds).SetEase(engine::Ease::OutBack);
    // Timed from the same kBurstSeconds as the move above, because Update must not set the
    // position while that tween still does.
    app->Tweens()
        .Sequence()
        .AppendInterval(CommonUtil::GetWait(kBurstSeconds).seconds)
        .AppendCallback([this] { BeginFlight(); })
        .SetTarget(*node);
}

void BezierCurveMoveObject::BeginFlight() {
    isInit = true;
    deltaTime = 0;
    if (engine::App* app = engine::App::Current())
        app->Tweens().Scale(*GetNode(), 1.0f, time);
    else
        GetNode()->SetScale(1.0f);
}

void BezierCurveMoveObject::Update(float dt) {
    if (!isInit) return;
    deltaTime += dt;
    const float t = deltaTime / time;
    if (t >= 1) {
        isInit = false;
        GetNode()->Destroy();
        return;
    }
    const float u = 1 - t;
    // Quadratic Bezier curve: at t = 0.5 the weights are 0.25 for startPos, 0.5 for middlePos and
    // 0.25 for endPos. The middle point bends the path without being touched.
    GetNode()->SetPosition(startPos * (u * u) + middlePos * (2 * t * u) + endPos * (t * t));
}

}  // namespace client
