/*
 * Turns a repeating timer into a three-step bounce of the building's picture, with the coins and
 * the amount appearing once the first step is over. The interval calls Fire, which rewinds the
 * routine's clock; Update then moves that clock on frame by frame and calls Produce at most once
 * per run. A changed rate arrives through the global dispatcher and restarts the interval.
 */
#include "client/town/BuildProduction.h"

#include <fmt/format.h>

#include "client/app/core/Timers.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/app/util/FormatUtils.h"
#include "client/town/BuildComponent.h"
#include "client/town/BuildProductCoinComponent.h"
#include "client/town/BuildProductTextGroup.h"
#include "client/town/GameController.h"
#include "engine/core/Node.h"
#include "engine/tween/Ease.h"
#include "protocol/tables/BuildConfig.h"

namespace client {

namespace {

engine::Vec2 Lerp(engine::Vec2 a, engine::Vec2 b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void BuildProduction::OnEnable() {
    if (listening_) return;
    listening_ = true;
    GlobalDispatcher::Instance().AddEventListener(
        EventType::CHANGE_PRODUCT_COIN,
        EventListener::Bind<&BuildProduction::OnChangeProductCoin>(this));
}

void BuildProduction::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    GlobalDispatcher::Instance().RemoveEventListener(
        EventType::CHANGE_PRODUCT_COIN,
        EventListener::Bind<&BuildProduction::OnChangeProductCoin>(this));
}

// The listener is removed only if it is still registered, so it does not matter whether the
// component was disabled before. Disabling alone leaves the interval running; it ends here.
void BuildProduction::OnDestroy() {
    OnDisable();
    StopProductCoin();
}

void BuildProduction::StartProductCoin() {
    // Stopping first means that every early return below leaves the timer off and period at 0,
    // which is what IsRunning reads.
    StopProductCoin();
    const auto* build = GetNode()->GetComponent<BuildComponent>();
    if (build == nullptr || build->BuildID() <= 0 || build->LandID() <= 0 ||
        build->Status() != BuildStatus::NORMAL || build->Config() == nullptr ||
        build->Config()->add_amount_cd <= 0)
        return;
    // The config value is in milliseconds: 5000 with a rate of 0.5 gives 2.5 seconds between
    // firings.
    period = static_cast<float>(build->Config()->add_amount_cd) / 1000.0f *
             BuildComponent::productCoinRate;
    SetInterval::Start(Callback::Bind<&BuildProduction::Fire>(this), period);
}

// Only the timer ends. routineTime is left alone, so a bounce already under way plays to its end.
void BuildProduction::StopProductCoin() {
    period = 0;
    SetInterval::Clear(Callback::Bind<&BuildProduction::Fire>(this));
}

void BuildProduction::OnChangeProductCoin(const BaseEvent&) {
    // The sender has set the factor (ProductionBoost): the payload only says whether a boost
    // is running.
    StartProductCoin();
}

void BuildProduction::Fire() {
    const auto* build = GetNode()->GetComponent<BuildComponent>();
    if (build == nullptr || build->IsSelfDrag()) {
        ++skipped;
        return;
    }
    ++played;
    routineTime = 0;
    produced = false;
}

void BuildProduction::Produce() {
    produced = true;
    const auto* build = GetNode()->GetComponent<BuildComponent>();
    if (build == nullptr || build->Config() == nullptr) return;
    const config::BuildConfig& cfg = *build->Config();
    GameController& town = GameController::Instance();
    // With a highest level of 10 the limit is 6, so buildings of levels 7 to 10 throw coins.
    if (cfg.level > town.GetMaxBuildLevel() - kCoinLevelsBelowTop) {
        for (int32_t i = 0; i < kCoinsPerFiring; ++i)
            BuildProductCoinComponentFactory::Instance().GetObject(*GetNode());
    }
    const int32_t percent = town.GetLandAddPercentByLandID(build->LandID());
    // The text is made again only when the building or its bonus changed.
    if (textBuildID != build->BuildID() || textPercent != percent) {
        // In double throughout: a float's 1.1 would show as "+283.360006141663".
        const double bonus = percent / 100.0 + 1.0;
        // 10 coins with a 20 percent bonus and a period of 5000 ms make 10 * 1.2 * 5 = 60.
        // productCoinRate is not a factor here, so a boost changes how often the text appears, not
        // its amount.
        const double amount =
            cfg.produce_coin_amount * bonus * static_cast<double>(cfg.add_amount_cd) / 1000.0;
        amountText = fmt::format("+{}", FormatUtils::FormatNumber(amount));
        textBuildID = build->BuildID();
        textPercent = percent;
    }
    BuildProductTextGroupFactory::Instance().GetObject(*GetNode(), amountText, percent);
}

void BuildProduction::Update(float dt) {
    if (routineTime < 0) return;
    engine::Node* picture = nullptr;
    if (auto* build = GetNode()->GetComponent<BuildComponent>()) picture = build->BuildImage();
    routineTime += dt;
    const engine::Vec2 one{1, 1};
    const engine::Vec2 squash{1.1f, 0.9f};
    const engine::Vec2 stretch{0.9f, 1.1f};
    engine::Vec2 scale = one;
    if (routineTime < kStepSeconds) {
        scale = Lerp(one, squash,
                     engine::ApplyEase(engine::Ease::OutCubic, routineTime / kStepSeconds));
    } else if (routineTime < 2 * kStepSeconds) {
        if (!produced) Produce();
        const float t = (routineTime - kStepSeconds) / kStepSeconds;
        scale = Lerp(squash, stretch, engine::ApplyEase(engine::Ease::InCubic, t));
    } else if (routineTime < 3 * kStepSeconds) {
        if (!produced) Produce();
        const float t = (routineTime - 2 * kStepSeconds) / kStepSeconds;
        scale = Lerp(stretch, one, engine::ApplyEase(engine::Ease::OutBounce, t));
    } else {
        // A slow frame can jump over whole steps, so each later branch tests produced. A first dt
        // of 0.7 s lands here directly and still brings the coins and the text before the routine
        // goes idle at normal scale.
        if (!produced) Produce();
        routineTime = -1;
    }
    if (picture != nullptr) picture->SetScale(scale);
}

}  // namespace client
