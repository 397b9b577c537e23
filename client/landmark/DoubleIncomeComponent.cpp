/*
 * Shows a running income doubling on the board's landmark and, when none runs, a tip from time to
 * time. OnDoubleIncome takes the server's times, sets the production multiple in ProductionBoost
 * and starts a one-second countdown; EndDoubling takes all of that back. The tips are a second,
 * separate timer chain: an interval shows the tip and a timeout hides it. The two meet in
 * `doubling_`, which keeps TipStep quiet while a doubling runs. CHANGE_PRODUCT_COIN tells the rest
 * of the game whenever the multiple was set.
 */
#include "client/landmark/DoubleIncomeComponent.h"

#include <algorithm>
#include <cmath>

#include "client/app/Main.h"
#include "client/app/core/Timers.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/net/HttpManager.h"
#include "client/platform/HostCallUtil.h"
#include "client/town/BoardPayload.h"
#include "client/town/GameController.h"
#include "client/town/ProductionBoost.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/records/PlayerRecords.h"

namespace client {

namespace {

// Without a Main the time stands at 0; CountDownStep still takes off its minimum of one second a
// step.
double PlayTime() {
    const Main* main = Main::Instance();
    return main != nullptr ? main->PlayTime() : 0.0;
}

// Null until there is user data. The pointer leads into that data, so it is fetched anew for each
// use and not kept.
const net::GameConstParamsConfig* Params() {
    const net::UserData* user = HttpManager::Instance().UserData();
    return user != nullptr ? &user->app_config.gameConstParamsConfig : nullptr;
}

}  // namespace

// Called from every entry that may come first, and done once `countdownGroup` is found.
void DoubleIncomeComponent::FindDoublingWidgets() {
    if (countdownGroup) return;
    engine::Node* node = GetNode();
    countdownGroup = engine::NodeRef(node->Find("countdownGroup"));
    tipGroup = engine::NodeRef(node->Find("tipGroup"));
    if (engine::Node* n = node->Find("countdownGroup/cdImg"))
        cdImg = n->GetComponent<engine::Image>();
    if (engine::Node* n = node->Find("countdownGroup/cdText"))
        cdText = n->GetComponent<engine::Text>();
    if (!countdownGroup || !tipGroup || cdImg == nullptr)
        engine::Log::Error("DoubleIncomeComponent: the template misses a widget");
    // A countdown already running stays visible; the tip starts hidden in any case.
    if (engine::Node* n = countdownGroup.Get(); n != nullptr && !doubling_) n->SetActive(false);
    if (engine::Node* n = tipGroup.Get()) n->SetActive(false);
}

void DoubleIncomeComponent::AddListeners() {
    FindDoublingWidgets();
    if (listening_) return;
    listening_ = true;
    HttpManager::Instance().AddEventListener(
        EventType::DOUBLE_BUILD_INCOME,
        EventListener::Bind<&DoubleIncomeComponent::OnDoubleIncomeEvent>(this));
    GlobalDispatcher::Instance().AddEventListener(
        EventType::REMOVE_LANDMARK_TIP,
        EventListener::Bind<&DoubleIncomeComponent::OnRemoveLandmarkTip>(this));
}

// The tips stop with the listeners, since REMOVE_LANDMARK_TIP could no longer end them.
void DoubleIncomeComponent::RemoveListeners() {
    if (!listening_) return;
    listening_ = false;
    HttpManager::Instance().RemoveEventListener(
        EventType::DOUBLE_BUILD_INCOME,
        EventListener::Bind<&DoubleIncomeComponent::OnDoubleIncomeEvent>(this));
    GlobalDispatcher::Instance().RemoveEventListener(
        EventType::REMOVE_LANDMARK_TIP,
        EventListener::Bind<&DoubleIncomeComponent::OnRemoveLandmarkTip>(this));
    StopTips();
}

void DoubleIncomeComponent::OnDestroy() {
    // A doubling's speed-up belongs to the board it shows on.
    if (doubling_) EndDoubling();
    LandmarkComponent::OnDestroy();
}

void DoubleIncomeComponent::OnSetUp(bool held) {
    FindDoublingWidgets();
    if (held) {
        StartTips();
    } else {
        StopTips();
    }
}

// No data is passed along: the panel requests its own and reads it from AcademyPanel::info.
void DoubleIncomeComponent::OnTap() {
    HostCallUtil::Instance().ReportEvent(Category::Landmark, EventName::tm_landmarksale_click,
                                         ReportEventType::tab, WayType::None);
    ModuleManager::Instance().Show(ModuleType::AcademyPanel, {}, true);
}

// --- the doubling ---------------------------------------------------------------------------

void DoubleIncomeComponent::OnDoubleIncomeEvent(const BaseEvent& e) {
    // An event with any other payload changes nothing.
    if (const auto* info = PayloadRecord<net::LandmarkInfo>(e.EventObj())) OnDoubleIncome(*info);
}

// Also runs for an extension during a doubling: the times, the multiple and the interval are set
// afresh. An answer without time left is ignored and does not end a doubling in progress.
void DoubleIncomeComponent::OnDoubleIncome(const net::LandmarkInfo& info) {
    FindDoublingWidgets();
    if (info.land_mark_seconds.remain_seconds <= 0) return;
    cd = info.land_mark_seconds.remain_seconds;
    max = info.land_mark_seconds.total_seconds;
    // Keeps `max` at or above `cd`, as ShowFill needs: 600 s left of 300 s would give a fill of 1
    // - 2 = -1, while 600 of 600 gives 0.
    if (max < cd) {
        engine::Log::Warn("DoubleIncomeComponent: {} s left of a doubling of {} s; counted as {} s",
                          cd, max, cd);
        max = cd;
    }
    float multiple = static_cast<float>(info.info.multiple);
    // A multiple below 1 would cut the income, so 1 is the floor; the countdown is shown all the
    // same.
    if (multiple < 1.0f) {
        engine::Log::Warn("DoubleIncomeComponent: a doubling with multiple {}; production kept",
                          info.info.multiple);
        multiple = 1.0f;
    }
    doubling_ = true;
    HideTip();
    if (engine::Node* n = countdownGroup.Get()) n->SetActive(true);
    ShowFill();
    // Must be taken before the first step, which would otherwise subtract all the play time since
    // an earlier doubling.
    lastPlayTime_ = PlayTime();
    SetInterval::Start(Callback::Bind<&DoubleIncomeComponent::CountDownStep>(this), 1.0f, true);
    // Set before the event goes out, so listeners that read the boost find the new value.
    ProductionBoost::SetIncomeMultiple(multiple);
    GlobalDispatcher::Instance().DispatchEvent(EventType::CHANGE_PRODUCT_COIN, true);
}

void DoubleIncomeComponent::CountDownStep() {
    // Time in the background counts: the play time since the last step, in whole seconds.
    const double now = PlayTime();
    // Steps 45.3 s apart take off 45, steps 1.2 s apart take off 1, and the minimum of 1 keeps the
    // count falling even when the clock shows no progress.
    cd -= std::max(1, static_cast<int32_t>(std::lround(now - lastPlayTime_)));
    lastPlayTime_ = now;
    ShowFill();
    if (cd <= 0) EndDoubling();
}

// The multiple goes back to 1 before IsBoosted is asked, so the event carries the state without
// this doubling; another boost may still be on.
void DoubleIncomeComponent::EndDoubling() {
    SetInterval::Clear(Callback::Bind<&DoubleIncomeComponent::CountDownStep>(this));
    doubling_ = false;
    cd = 0;
    ProductionBoost::SetIncomeMultiple(1.0f);
    GlobalDispatcher::Instance().DispatchEvent(EventType::CHANGE_PRODUCT_COIN,
                                               ProductionBoost::IsBoosted());
    if (engine::Node* n = countdownGroup.Get()) n->SetActive(false);
}

void DoubleIncomeComponent::ShowFill() {
    // The last step can take `cd` below 0, which would push the fill past 1.
    const int32_t left = std::max(0, cd);
    // The fill grows as time runs out: with 150 s left of 600 s it is 1 - 0.25 = 0.75. A `max` of
    // 0 counts as finished and avoids the division.
    if (cdImg != nullptr)
        cdImg->fillAmount =
            max > 0 ? 1.0f - static_cast<float>(left) / static_cast<float>(max) : 1.0f;
    if (cdText != nullptr) cdText->text = CommonUtil::GetMSTime(left);
}

// --- the tips -------------------------------------------------------------------------------

void DoubleIncomeComponent::StartTips() {
    const net::GameConstParamsConfig* params = Params();
    if (params == nullptr || IsLock()) return;
    // The limit itself is already too high: with a limit of 20, level 19 gets tips and level 20
    // none. The level is looked at here and not again by TipStep.
    if (GameController::Instance().GetMaxBuildLevel() >= params->SHOW_LANDMARK_TIP_MAX_LEVEL.value)
        return;
    if (params->LANDMARK_TIP_CD.value <= 0) {
        engine::Log::Warn("DoubleIncomeComponent: tip period {} s; no tips",
                          params->LANDMARK_TIP_CD.value);
        return;
    }
    SetInterval::Start(Callback::Bind<&DoubleIncomeComponent::TipStep>(this),
                       static_cast<float>(params->LANDMARK_TIP_CD.value), true);
}

// Also takes down a tip that is on screen, together with its pending timeout.
void DoubleIncomeComponent::StopTips() {
    SetInterval::Clear(Callback::Bind<&DoubleIncomeComponent::TipStep>(this));
    HideTip();
}

// Asks the timers themselves, so there is no flag to keep in step with StartTips and StopTips.
bool DoubleIncomeComponent::TipsRunning() {
    return SetInterval::Has(Callback::Bind<&DoubleIncomeComponent::TipStep>(this));
}

// The interval keeps running during a doubling and its steps do nothing, so tips return by
// themselves afterwards.
void DoubleIncomeComponent::TipStep() {
    const net::GameConstParamsConfig* params = Params();
    if (doubling_ || params == nullptr) return;
    if (engine::Node* n = tipGroup.Get()) n->SetActive(true);
    // A duration of 0 or less is raised to one second.
    SetTimeout::Start(Callback::Bind<&DoubleIncomeComponent::HideTip>(this),
                      static_cast<float>(std::max(1, params->LANDMARK_TIP_DURATION.value)), true);
}

// Serves as the timeout's callback and as a direct call. Clearing the timeout matters for the
// second case: left pending, it could hide a later tip too early.
void DoubleIncomeComponent::HideTip() {
    SetTimeout::Clear(Callback::Bind<&DoubleIncomeComponent::HideTip>(this));
    if (engine::Node* n = tipGroup.Get()) n->SetActive(false);
}

// The interval goes as well, so no tip returns until OnSetUp starts them again.
void DoubleIncomeComponent::OnRemoveLandmarkTip(const BaseEvent&) {
    StopTips();
}

}  // namespace client
