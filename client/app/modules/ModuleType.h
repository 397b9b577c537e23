#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace client {

// Every panel of the game. A panel's template bears the member's name ("UI/MainPanel"). Values 3
// (never shown, no panel), 5, 17, 25, 26 and 37 are reserved.
enum class ModuleType : int32_t {
    MainPanel = 0,
    AlertPanel = 1,
    LoadingPanel = 2,
    GoToScoreAlertPanel = 3,
    LoginPanel = 4,
    MessagePanel = 6,
    RankPanel = 7,
    LoginRewardPanel = 8,
    TaskPanel = 9,
    PlayerInfoPanel = 10,
    SlotPanel = 11,
    SlotRewardPanel = 12,
    SharePanel = 13,
    HandbookPanel = 14,
    GetNewLevelBuildpanel = 15,
    SuperDoublePanel = 16,
    WatchAdRewardPanel = 18,
    GiftRainPanel = 19,
    NewbieCartoonPanel = 20,
    SelectSexPanel = 21,
    AcademyPanel = 22,
    OfflineRewardPanel = 23,
    SlotWatchAdTipPanel = 24,
    GuidePanel = 27,
    AutoMergePanel = 28,
    LevelBoxPanel = 29,
    VisitPanel = 30,
    SwitchScenePanel = 31,
    SocialEventPanel = 32,
    SocialPanel = 33,
    UpgradeLandLosePanel = 34,
    UpgradeLandWinPanel = 35,
    UpgradeLandPanel = 36,
};

inline constexpr size_t kModuleTypeCount = 38;

// The member's name, which is also its template's name; "" for a reserved value.
std::string_view EnumName(ModuleType type);

}  // namespace client
