/*
 * Turns a ModuleType into its name by using the value as an index into a constant table.
 */
#include "client/app/modules/ModuleType.h"

#include <array>

namespace client {

namespace {
// Order matters: SlotPanel is 11, so its name must stay at index 11. Empty entries hold the places
// of reserved values; removing one would shift the names after it.
constexpr std::array<std::string_view, kModuleTypeCount> kNames = {
    "MainPanel",
    "AlertPanel",
    "LoadingPanel",
    "GoToScoreAlertPanel",
    "LoginPanel",
    "",
    "MessagePanel",
    "RankPanel",
    "LoginRewardPanel",
    "TaskPanel",
    "PlayerInfoPanel",
    "SlotPanel",
    "SlotRewardPanel",
    "SharePanel",
    "HandbookPanel",
    "GetNewLevelBuildpanel",
    "SuperDoublePanel",
    "",
    "WatchAdRewardPanel",
    "GiftRainPanel",
    "NewbieCartoonPanel",
    "SelectSexPanel",
    "AcademyPanel",
    "OfflineRewardPanel",
    "SlotWatchAdTipPanel",
    "",
    "",
    "GuidePanel",
    "AutoMergePanel",
    "LevelBoxPanel",
    "VisitPanel",
    "SwitchScenePanel",
    "SocialEventPanel",
    "SocialPanel",
    "UpgradeLandLosePanel",
    "UpgradeLandWinPanel",
    "UpgradeLandPanel",
    "",
};
}  // namespace

std::string_view EnumName(ModuleType type) {
    // A negative value becomes a huge size_t, so the single upper bound check covers it too.
    const auto i = static_cast<size_t>(type);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

}  // namespace client
