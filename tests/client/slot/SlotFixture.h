#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "client/slot/SlotController.h"
#include "client/slot/SlotPanel.h"
#include "client/slot/SlotRewardPanel.h"
#include "client/slot/SlotRotateComponent.h"
#include "engine/ui/Text.h"
#include "tests/client/rewards/RewardsFixture.h"

namespace client::test {

// The slot machine with its shipped panels against the stub server, the town entered with a
// highest level of 6 (auto spin is offered from level 5) and the stand-in ad network.
class SlotFixture : public RewardsFixture {
  protected:
    static constexpr ModuleType kSlot = ModuleType::SlotPanel;
    static constexpr ModuleType kReward = ModuleType::SlotRewardPanel;
    static constexpr ModuleType kTip = ModuleType::SlotWatchAdTipPanel;
    static constexpr const char* kSubmit = "/slot/submit";
    static constexpr const char* kClaim = "/slot/receive";
    static constexpr const char* kReduce = "/slot/ad/recovery/power";
    static constexpr const char* kConfig = "/slot/config";

    // A returning player with `energy` of 30, its refill `cd` seconds away.
    nlohmann::json SlotProfile(int energy, int cd = 120) {
        nlohmann::json p = Profile(Map({1006, 1001, 0, 0}, 1006));
        p["profile"]["energy"] = {{"energy", energy}, {"max_energy", 30}, {"cd", cd}};
        p["profile"]["shield"] = 1;
        p["profile"]["solt_double_times"] = 15;
        p["profile"]["ad_recovery_power_times"] = 9;
        auto& k = p["app_config"]["gameConstParamsConfig"];
        k["AUTO_SLOT"] = {{"value", 5}};
        k["AUTO_SPIN_COUNT"] = {{{"value", 10}}, {{"value", 30}}, {{"value", 50}}, {{"value", -1}}};
        k["SLOT_LVL"] = {{{"value", 1}}, {{"value", 10}}, {{"value", 20}}};
        return p;
    }
    void EnterSlot(int energy = 20, int cd = 120) {
        LoadProfile(SlotProfile(energy, cd));
        Town().Init();
        Modules().Show(kSlot);
        ASSERT_TRUE(Shown(kSlot));
    }

    // A spin answer: the three symbols, the reward, the energy left.
    static nlohmann::json Spin(std::vector<int> symbols, int type, double reward, int multiple,
                               int energyLeft, const std::string& token = "tok-1") {
        return {{"multiples", symbols},
                {"reward_info",
                 {{"reward_type", type},
                  {"rand_string", token},
                  {"reward", reward},
                  {"multiple", multiple}}},
                {"energy", {{"energy", energyLeft}, {"max_energy", 30}, {"cd", 120}}},
                {"other_attack_info", {{"user_info", {{"other_id", 77}, {"nick_name", "Ada"}}}}}};
    }
    // The claim's answer: coins added and the balance.
    static nlohmann::json Claim(double add, double coin, int energy = -1) {
        return {{"add_coin", add},
                {"coin", coin},
                {"pre_build_info", {{"build_id", 1001}, {"land_id", 104}, {"coin", 30}}},
                {"energy", {{"energy", energy}, {"max_energy", 30}, {"cd", 120}}}};
    }

    SlotPanel& Panel() { return *static_cast<SlotPanel*>(Modules().GetModule(kSlot)); }
    SlotController& Slot() { return SlotController::Instance(); }

    // Taps spin and waits for the answer to start the reels.
    void TapSpin() {
        const size_t before = Sent(kSubmit);
        Press(kSlot, "baseUI/spinBtnGroup/spinBtn");
        ASSERT_TRUE(RunUntil([&] { return Sent(kSubmit) > before && Http().QueueSize() == 0; }));
    }
    // The reels run to rest and the half second before settling passes.
    void LetReelsStop() {
        SlotRotateComponent* last = Panel().Reel(2);
        ASSERT_NE(last, nullptr);
        Advance(last->SpinSeconds() + SlotPanel::kSettleDelay + 0.1);
    }
    // One spin answered with `answer`, played to its settlement.
    void PlaySpin(const nlohmann::json& answer) {
        Reply(kSubmit, answer);
        TapSpin();
        LetReelsStop();
        ASSERT_TRUE(RunUntilIdle());
    }
    // The symbols on the three paylines.
    std::vector<int32_t> Payline() {
        std::vector<int32_t> out;
        for (int i = 0; i < 3; ++i) out.push_back(Panel().Reel(i)->PaylineSymbol());
        return out;
    }
    std::string TextAt(ModuleType t, std::string_view path) {
        engine::Node* n = Widget(t, path);
        const auto* text = n != nullptr ? n->GetComponent<engine::Text>() : nullptr;
        return text != nullptr ? text->text : "<missing>";
    }
    net::Profile& Player() { return Http().UserData()->profile; }
    // Moves time on by `seconds` in small steps, letting every request be answered before the
    // clocks move on (a request in flight would otherwise time out).
    void PlayFor(double seconds) {
        for (double t = 0; t < seconds; t += 0.1) {
            if (Http().QueueSize() > 0) {
                ASSERT_TRUE(RunUntilIdle());
            }
            Advance(0.1);
        }
        ASSERT_TRUE(RunUntilIdle());
    }
};

}  // namespace client::test
