#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace client {

// The task lists (`TaskModel.mission_type`) and the kinds of task (`TaskModel.mission`) of each;
// a kind names its icon, "TaskIcon_" followed by the kind.
enum class TaskType : int32_t { DailyTask = 1, MainTask = 2 };
// The collectable states of `TaskModel.enable`; any other value: the goal is still open.
enum class TaskState : int32_t { CanGet = 1, Already = 2 };

inline constexpr std::array<std::string_view, 8> kDailyTaskTypes = {
    "Merge",       "DelectBuildings",       "Watch",     "Plane",
    "BuyBuilding", "CompleteAllDailyTasks", "PlaySlots", "ActiveAcademy"};
inline constexpr std::array<std::string_view, 6> kMainTaskTypes = {
    "BuildingLevel", "Merge", "UseEnergy", "LoginDays", "UnlockLand", "GiftRain"};

// Whether `mission` is a kind of the list `missionType` (1 daily, 2 main).
constexpr bool IsKnownTaskKind(int32_t missionType, std::string_view mission) {
    if (missionType == static_cast<int32_t>(TaskType::DailyTask))
        return std::find(kDailyTaskTypes.begin(), kDailyTaskTypes.end(), mission) !=
               kDailyTaskTypes.end();
    if (missionType == static_cast<int32_t>(TaskType::MainTask))
        return std::find(kMainTaskTypes.begin(), kMainTaskTypes.end(), mission) !=
               kMainTaskTypes.end();
    return false;
}

}  // namespace client
