#pragma once

#include <string_view>

namespace client {

// The kind of an ad request; its name is its text.
enum class AdType { splash_int, game_int, reward, reward_admob, result_native };

// The placement of an ad; its name is its text, sent to the host and in analytics, and carried
// as the payload of the ad manager's events.
enum class AdName {
    Splash,
    OffLineMultipleReward,
    SlotMultipleReward,
    ReducePowerCd,
    MainRewardBox,
    AutoMergeBuild,
    NewBuildMultipleReward,
    BuildSuperUpgrade,
    BuildRain,
    SignMultipleReward,
    LoginReward,
    CLoseSlotResultPanel,
    CloseNewBuildPanel,
    BuildMultipleMerge,
    SlotResultNative,
    DoubleBuildIncome,
    PreviewHandbook,
    BuyBuildByCoinNotEnough,
    BuyBuildByLevelUpgrade,
    UpgradeLandLose,
    UnlockLand,
};
inline constexpr int kAdNameCount = 21;

std::string_view EnumName(AdType v);
std::string_view EnumName(AdName v);

}  // namespace client
