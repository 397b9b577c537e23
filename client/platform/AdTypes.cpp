/*
 * Turns the two ad enums into text by using the value as an index into a constant table, so each
 * table must keep its enum's declaration order.
 */
#include "client/platform/AdTypes.h"

#include <array>

namespace client {

namespace {

constexpr std::array<std::string_view, 5> kAdTypeNames = {"splash_int", "game_int", "reward",
                                                          "reward_admob", "result_native"};

constexpr std::array<std::string_view, kAdNameCount> kAdNames = {
    "Splash",
    "OffLineMultipleReward",
    "SlotMultipleReward",
    "ReducePowerCd",
    "MainRewardBox",
    "AutoMergeBuild",
    "NewBuildMultipleReward",
    "BuildSuperUpgrade",
    "BuildRain",
    "SignMultipleReward",
    "LoginReward",
    "CLoseSlotResultPanel",
    "CloseNewBuildPanel",
    "BuildMultipleMerge",
    "SlotResultNative",
    "DoubleBuildIncome",
    "PreviewHandbook",
    "BuyBuildByCoinNotEnough",
    "BuyBuildByLevelUpgrade",
    "UpgradeLandLose",
    "UnlockLand",
};
// UnlockLand is 20, and 20 + 1 matches the 21 of kAdNameCount; this compares the count only, not
// the order of the texts.
static_assert(static_cast<int>(AdName::UnlockLand) + 1 == kAdNameCount);

}  // namespace

std::string_view EnumName(AdType v) {
    // A negative value turns huge as size_t, so one comparison covers both ends and gives an empty
    // view.
    const auto i = static_cast<size_t>(v);
    return i < kAdTypeNames.size() ? kAdTypeNames[i] : std::string_view();
}

std::string_view EnumName(AdName v) {
    const auto i = static_cast<size_t>(v);
    return i < kAdNames.size() ? kAdNames[i] : std::string_view();
}

}  // namespace client
