#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/app/core/Delegate.h"
#include "client/app/core/SingletonInstance.h"
#include "protocol/records/SlotRecords.h"

namespace client {

// Reward types of a spin (`SlotRewardInfo.reward_type`).
enum class SlotRewardType : int32_t {
    NONE = 0,
    COIN = 1,
    POWER = 2,
    STEAL = 3,
    SHIELD = 4,
    ROB = 5
};

// The slot machine's controller. It keeps the last spin's answer, settles its reward once the
// reels have stopped, sends the claim of a coin or energy win (once per spin), counts down the
// next energy refill and asks for the cool-down to be shortened by a video. The server decides
// every outcome; the controller never computes a reward.
//
// The energy countdown: the seconds until the next refill (`Energy.cd` of the player's profile)
// tick down once a second on the play clock and are announced with UPDATE_POWER_CD
// (GlobalDispatcher, int32); at 0 the energy is asked for again (SLOT_CONFIG, without the busy
// indicator), whose answer restarts the countdown.
class SlotController : public SingletonInstance<SlotController> {
  public:
    // The symbols a spin answer that cannot be shown lands on: three that win nothing.
    static constexpr int32_t kNeutralSymbols[3] = {6, 7, 8};
    static constexpr int32_t kSymbolCount = 11;  // symbols are numbered 1..11

    // Restarts the countdown from the profile's current energy. A negative cd starts nothing; a
    // countdown already running then keeps running on the new value.
    void Init();
    // The SLOT_CONFIG answer has replaced the energy: the countdown restarts.
    void RepConfig(const net::SlotConfigData& data);
    // Whether the one-second countdown is running.
    bool IsCountingDown() const;
    // Stops the countdown and forgets every spin (a fresh run; tests).
    void Reset();

    // --- spins ----------------------------------------------------------------------------------
    // Whether a spin answer can be shown and settled: three known symbols, a known reward type and
    // an energy record. When not, `why` says what is wrong.
    [[nodiscard]] static bool IsPlayable(const net::SlotSubmitData& data, std::string* why);
    // The same answer made harmless: the neutral symbols, no reward, nothing to claim.
    static void MakeNeutral(net::SlotSubmitData& data);

    // Sends one spin (SLOT_SUBMIT, without the busy indicator).
    void ReqSubmit();
    // The spin's answer, before the energy is replaced: stored, then SLOT_SUBMIT with it
    // (GlobalDispatcher).
    void RepSubmit(const net::SlotSubmitData& data);
    // Settles the last spin once its reels have stopped.
    void NeedShowRewardPanel(bool isAutoSpin);
    // Claims the last spin's coin or energy win, doubled when `isDouble` is 1. A spin's claim goes
    // out once: a second call while it is pending or after it was answered is logged and ignored.
    void ReqReceiveReward(int32_t isDouble);
    // The claim was answered (called by its handler before coins and energy are applied).
    void RepReceiveReward();
    // The claim failed: it may be sent again.
    void OnClaimFailed();
    // Asks for the energy cool-down to be shortened: the first time in a run the explanation,
    // afterwards the video "ReducePowerCd".
    void ReqReduceCD();
    // Starts the visit of the last spin's steal or rob (the intermission calls it).
    void GotoOtherPlayerScene();

    int32_t GetMultiple() const;
    int32_t GetRewardType() const;
    double GetSocialReward() const;
    const net::SlotSubmitData* SubmitData() const {
        return slotSubmitData ? &*slotSubmitData : nullptr;
    }
    bool ClaimPending() const { return claimPending_; }

    // The doubling flag of the last claim sent.
    int32_t isDouble = 0;
    // True until the first cool-down request of the run, which shows the explanation instead.
    bool showWatchAdTip = true;
    // The play clock at the last tick.
    float lastPlayTime = 0;

  private:
    friend class SingletonInstance<SlotController>;
    SlotController() = default;

    void Tick();
    void SettleClaim(bool isAutoSpin);

    std::optional<net::SlotSubmitData> slotSubmitData;
    bool claimPending_ = false;
    bool claimed_ = false;  // the last spin's claim was answered

    // The countdown's timer key.
    const Callback tick_ = Callback::Bind<&SlotController::Tick>(this);
};

}  // namespace client
