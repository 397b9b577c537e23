#pragma once

// Answers of the slot machine commands.

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/records/Envelope.h"
#include "protocol/records/PlayerRecords.h"
#include "protocol/records/Record.h"
#include "protocol/records/SocialRecords.h"
#include "protocol/records/TownRecords.h"

namespace net {

// reward_type: 0 none, 1 coins, 2 energy, 3 steal, 4 shield, 5 rob. rand_string claims it.
struct SlotRewardInfo {
    bool isAutoSpin = false;  // set by the client itself when the claim panel opens
    int32_t reward_type = 0;
    std::string rand_string;
    double reward = 0;
    int32_t multiple = 0;
    BRASSMOOR_RECORD(SlotRewardInfo, isAutoSpin, reward_type, rand_string, reward, multiple);
    BRASSMOOR_RECORD_NOT_READ(isAutoSpin);
};

struct SlotConfigData {
    Energy energy;
    BRASSMOOR_RECORD(SlotConfigData, energy);
};
using SlotConfig = Answer<SlotConfigData>;

struct SlotSubmitData {
    std::vector<int32_t> multiples;
    SlotRewardInfo reward_info;
    Energy energy;
    AttackData other_attack_info;
    double coin = -1;  // −1: balance not sent
    BRASSMOOR_RECORD(SlotSubmitData, multiples, reward_info, energy, other_attack_info, coin);
};
using SlotSubmit = Answer<SlotSubmitData>;

// SLOT_RECEIVE_REWARD answers in the shape of RECEIVE_UPGRADE_REWARD.
using ReceiveSlotReward = Answer<ReceiveUpgradeRewardData>;

struct SlotReduceCDData {
    int32_t success = 0;
    Energy energy;
    BRASSMOOR_RECORD(SlotReduceCDData, success, energy);
    BRASSMOOR_RECORD_NOT_READ(success);
};
using SlotReduceCD = Answer<SlotReduceCDData>;

}  // namespace net
