/*
 * Runs the energy countdown and carries one spin from request to claimed reward. RepSubmit stores
 * the answer and announces it, NeedShowRewardPanel settles it by reward type, and coins or energy
 * go on through SettleClaim to ReqReceiveReward, which RepReceiveReward or OnClaimFailed
 * completes. These steps share slotSubmitData and two claim flags, which RepSubmit resets for the
 * next spin. Separately, Init starts the timer behind Tick, which lowers the profile's energy.cd
 * and requests a new config when it runs out.
 */
#include "client/slot/SlotController.h"

#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "client/app/Main.h"
#include "client/app/core/Debug.h"
#include "client/app/core/Timers.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/sound/SoundManager.h"
#include "client/app/sound/SoundName.h"
#include "client/app/util/BezierCurveMoveObject.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/NodeUtil.h"
#include "client/net/HttpManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/social/VisitController.h"

namespace client {

namespace {

float PlayClock() {
    const Main* main = Main::Instance();
    return main != nullptr ? static_cast<float>(main->PlayTime()) : 0.0f;
}

net::Profile* PlayerProfile() {
    net::UserData* user = HttpManager::Instance().UserData();
    return user != nullptr ? &user->profile : nullptr;
}

void ShowGoldLevel(int level) {
    if (Main* main = Main::Instance()) main->ShowGoldLevel(level);
}

void RaiseSlotReward() {
    HttpManager::Instance().DispatchEvent(EventType::SLOT_REWARD);
}

}  // namespace

// --- the energy countdown -------------------------------------------------------------------

void SlotController::Init() {
    const net::Profile* profile = PlayerProfile();
    // A countdown of exactly zero still starts the timer: the first tick finds it spent and
    // requests the config.
    if (profile == nullptr || profile->energy.cd < 0) return;
    lastPlayTime = PlayClock();
    // A repeated Init, as after RepConfig, replaces the running timer instead of adding one.
    SetInterval::Clear(tick_);
    SetInterval::Start(tick_, 1.0f, true);
}

void SlotController::RepConfig(const net::SlotConfigData& data) {
    (void)data;  // the handler has stored the energy in the profile already
    Init();
}

bool SlotController::IsCountingDown() const {
    return SetInterval::Has(tick_);
}

void SlotController::Reset() {
    SetInterval::Clear(tick_);
    lastPlayTime = 0;
    slotSubmitData.reset();
    isDouble = 0;
    showWatchAdTip = true;
    claimPending_ = false;
    claimed_ = false;
}

void SlotController::Tick() {
    net::Profile* profile = PlayerProfile();
    if (profile == nullptr) {
        SetInterval::Clear(tick_);
        return;
    }
    net::Energy& energy = profile->energy;
    const float now = PlayClock();
    // Subtracts the time measured since the last tick rather than a fixed second, so a tick that
    // comes 3 seconds after the previous one turns 10 into 7.
    energy.cd -= static_cast<int32_t>(std::lround(now - lastPlayTime));
    lastPlayTime = now;
    // Announced before the zero test, so listeners also get the last value, which can be negative:
    // 1 left and 2 seconds passed gives -1.
    GlobalDispatcher::Instance().DispatchEvent(EventType::UPDATE_POWER_CD, energy.cd);
    if (energy.cd > 0) return;
    // Stopped before the request; RepConfig starts it again through Init once the answer is in.
    SetInterval::Clear(tick_);
    HttpManager::Instance().ReqSlotConfig(false);
}

// --- spins ------------------------------------------------------------------------------------

bool SlotController::IsPlayable(const net::SlotSubmitData& data, std::string* why) {
    auto fail = [why](std::string text) {
        if (why != nullptr) *why = std::move(text);
        return false;
    };
    if (data.multiples.size() != 3)
        return fail(fmt::format("{} symbols instead of 3", data.multiples.size()));
    for (int32_t symbol : data.multiples)
        if (symbol < 1 || symbol > kSymbolCount)
            return fail(fmt::format("unknown symbol {}", symbol));
    const int32_t type = data.reward_info.reward_type;
    if (type < static_cast<int32_t>(SlotRewardType::NONE) ||
        type > static_cast<int32_t>(SlotRewardType::ROB))
        return fail(fmt::format("unknown reward type {}", type));
    if (data.energy.energy < 0) return fail(fmt::format("energy {}", data.energy.energy));
    return true;
}

// Turns an answer into a spin without a reward. Clearing rand_string matters as well as the type,
// since ReqReceiveReward refuses an empty one. The energy is left as it came.
void SlotController::MakeNeutral(net::SlotSubmitData& data) {
    data.multiples.assign(std::begin(kNeutralSymbols), std::end(kNeutralSymbols));
    data.reward_info.reward_type = static_cast<int32_t>(SlotRewardType::NONE);
    data.reward_info.rand_string.clear();
    data.reward_info.reward = 0;
    data.reward_info.multiple = 0;
}

void SlotController::ReqSubmit() {
    HttpManager::Instance().ReqSlotSubmit();
}

void SlotController::RepSubmit(const net::SlotSubmitData& data) {
    slotSubmitData = data;
    // The new spin can be claimed again. isDouble is kept, because SettleClaim looks at how the
    // previous claim was made.
    claimPending_ = false;
    claimed_ = false;
    // Listeners get a pointer to the stored copy, not to the caller's data. Its contents change
    // with the next spin, and it must not be used after Reset.
    const net::SlotSubmitData* stored = &*slotSubmitData;
    GlobalDispatcher::Instance().DispatchEvent(EventType::SLOT_SUBMIT, stored);
}

int32_t SlotController::GetMultiple() const {
    return slotSubmitData ? slotSubmitData->reward_info.multiple : 0;
}

int32_t SlotController::GetRewardType() const {
    return slotSubmitData ? slotSubmitData->reward_info.reward_type : 0;
}

double SlotController::GetSocialReward() const {
    return slotSubmitData ? slotSubmitData->reward_info.reward : 0;
}

// Raises SLOT_REWARD itself for a spin without reward, a steal or rob, an unknown type and a
// missing spin. For a shield, coins or energy it returns without raising it, because the spin
// still has an animation or a claim ahead.
void SlotController::NeedShowRewardPanel(bool isAutoSpin) {
    if (!slotSubmitData) {
        Debug::LogWarning("SlotController: a settlement without a spin");
        RaiseSlotReward();
        return;
    }
    net::SlotRewardInfo& info = slotSubmitData->reward_info;
    switch (static_cast<SlotRewardType>(info.reward_type)) {
        case SlotRewardType::NONE:
            RaiseSlotReward();
            SoundManager::Instance().PlaySound(SoundName::NO_GIFT);
            return;
        case SlotRewardType::STEAL:
        case SlotRewardType::ROB: {
            const bool steal = info.reward_type == static_cast<int32_t>(SlotRewardType::STEAL);
            HostCallUtil::Instance().ReportEvent(
                Category::Slotpage, steal ? EventName::tm_slot_steal : EventName::tm_slot_rob,
                ReportEventType::value, WayType::None);
            if (isAutoSpin) {
                // An auto spin skips the visit: the raid's coins show as a gain; the balance
                // follows the next coin ping.
                ShowGoldLevel(2);
                SoundManager::Instance().PlaySound(SoundName::Get_LITTLE_COIN);
                HttpManager::Instance().AnnounceResource("COIN", info.reward);
            } else {
                // The intermission leads on to the visit (GotoOtherPlayerScene).
                ModuleManager::Instance().Show(ModuleType::SocialEventPanel, info.reward_type);
            }
            RaiseSlotReward();
            return;
        }
        // The reward replaces the shield count rather than adding to it: 2 shields and a reward of
        // 3 leave 3.
        case SlotRewardType::SHIELD:
            // The slot panel's shield animation ends the spin.
            if (net::Profile* profile = PlayerProfile())
                profile->shield = static_cast<int32_t>(info.reward);
            return;
        case SlotRewardType::COIN:
        case SlotRewardType::POWER:
            SettleClaim(isAutoSpin);
            return;
    }
    Debug::LogWarning("SlotController: unknown reward type {}", info.reward_type);
    RaiseSlotReward();
}

// Requires a stored spin, as it is read without a check. Doubling is offered if the profile has
// doublings left, multiple is 2 and the last claim was not doubled; otherwise the plain claim goes
// out at once. With 3 left, multiple 2 and isDouble 1, this spin is claimed plainly, and sending
// that claim sets isDouble to 0, so the next spin can be offered the doubling.
void SlotController::SettleClaim(bool isAutoSpin) {
    net::SlotRewardInfo& info = slotSubmitData->reward_info;
    const net::Profile* profile = PlayerProfile();
    const int32_t doublesLeft = profile != nullptr ? profile->solt_double_times : 0;
    if (doublesLeft <= 0) {
        ReqReceiveReward(0);
        return;
    }
    if (isDouble == 1 || info.multiple != 2) {
        // Right after a doubled claim no doubling is offered.
        if (info.reward_type == static_cast<int32_t>(SlotRewardType::COIN)) {
            ShowGoldLevel(2);
            SoundManager::Instance().PlaySound(SoundName::Get_LITTLE_COIN);
        }
        ReqReceiveReward(0);
        return;
    }
    ShowGoldLevel(3);
    SoundManager::Instance().PlaySound(SoundName::GET_BIG_COIN);
    info.isAutoSpin = isAutoSpin;
    ModuleManager::Instance().Show(ModuleType::SlotRewardPanel, info);
}

void SlotController::GotoOtherPlayerScene() {
    if (!slotSubmitData) {
        Debug::LogWarning("SlotController: a visit asked for without a spin");
        return;
    }
    const int32_t type = GetRewardType();
    if (type != static_cast<int32_t>(SlotRewardType::STEAL) &&
        type != static_cast<int32_t>(SlotRewardType::ROB)) {
        Debug::LogWarning("SlotController: the last spin ({}) leads to no visit", type);
        return;
    }
    // The cast relies on VisitType using the same numbers as SlotRewardType for STEAL and ROB.
    VisitController::Instance().VisitOtherPlayerScene(slotSubmitData->other_attack_info,
                                                      static_cast<VisitType>(type));
}

void SlotController::ReqReceiveReward(int32_t doubled) {
    if (!slotSubmitData || slotSubmitData->reward_info.rand_string.empty()) {
        Debug::LogWarning("SlotController: no claim token; nothing is claimed");
        return;
    }
    // One claim per spin: claimPending_ blocks a repeat before the answer and claimed_ one after
    // it, until RepSubmit clears both.
    if (claimPending_ || claimed_) {
        Debug::LogWarning("SlotController: this spin's reward was claimed already");
        return;
    }
    isDouble = doubled;
    claimPending_ = true;
    HttpManager::Instance().ReqReceiveSlotReward(slotSubmitData->reward_info.rand_string, doubled);
}

void SlotController::RepReceiveReward() {
    claimPending_ = false;
    claimed_ = true;
    // The doubling is charged to the local profile once the claim is answered, so a failed claim
    // costs none.
    if (isDouble == 1)
        if (net::Profile* profile = PlayerProfile()) profile->solt_double_times -= 1;
    if (GetRewardType() == static_cast<int32_t>(SlotRewardType::POWER)) {
        const float h = NodeUtil::ScreenHeight();
        CommonUtil::CreateBezierCurveMoveObject({0, 300}, {0, h / 2 - 907},
                                                BezierCurveMoveObjectType::HEART, 10, 0.5f);
    }
}

void SlotController::OnClaimFailed() {
    // claimed_ stays false, so the same reward can be requested again.
    claimPending_ = false;
}

void SlotController::ReqReduceCD() {
    const net::Profile* profile = PlayerProfile();
    if (profile == nullptr || profile->energy.cd <= 0) return;
    if (profile->ad_recovery_power_times <= 0) return;
    // The first request after Reset shows the tip in place of the video, and the next one goes to
    // the ad. The checks above come first, so the tip is not used up when there is no countdown to
    // shorten or no ad recovery left.
    if (showWatchAdTip) {
        showWatchAdTip = false;
        ModuleManager::Instance().Show(ModuleType::SlotWatchAdTipPanel);
        return;
    }
    AdMananger::Instance().ShowAd(AdName::ReducePowerCd, AdType::reward, true, true, WayType::None);
}

}  // namespace client
