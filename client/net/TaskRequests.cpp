// The request layer's task commands: the daily and main task lists, collecting a task's reward
// and the report of a video watched to the end, which the server counts for the video task.
#include <algorithm>

#include "client/net/HttpManager.h"
#include "client/rewards/TaskKinds.h"
#include "engine/core/Log.h"
#include "protocol/records/RewardRecords.h"

namespace client {

namespace {

using net::CmdEnum;

constexpr int32_t kDailyTask = static_cast<int32_t>(TaskType::DailyTask);
constexpr int32_t kMainTask = static_cast<int32_t>(TaskType::MainTask);
constexpr int32_t kCollected = static_cast<int32_t>(TaskState::Already);

// Keeps the tasks of list `type` that the game can show; the others are logged and dropped. An
// unknown `mission` keeps its task (only its icon is missing); a negative reward is shown as
// none, since the server's answer to the claim is what pays.
std::vector<net::TaskModel> Checked(std::vector<net::TaskModel> tasks, int32_t type) {
    std::vector<net::TaskModel> out;
    out.reserve(tasks.size());
    for (net::TaskModel& t : tasks) {
        if (t.mission_type != type) {
            engine::Log::Warn("HttpManager: task {} of type {} in the list of type {} dropped",
                              t.mission_id, t.mission_type, type);
            continue;
        }
        if (!IsKnownTaskKind(type, t.mission))
            engine::Log::Warn("HttpManager: task {} of unknown kind '{}'", t.mission_id, t.mission);
        if (t.reward_coin < 0 || t.reward_energy < 0) {
            engine::Log::Warn("HttpManager: task {} with a negative reward ({} coins, {} energy)",
                              t.mission_id, t.reward_coin, t.reward_energy);
            t.reward_coin = std::max(0.0, t.reward_coin);
            t.reward_energy = std::max(0, t.reward_energy);
        }
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace

void HttpManager::ReqTaskAdTime() {
    Send(CmdEnum::TASK_AD_TIME, nullptr, ResultHandler{});
}

void HttpManager::ReqTaskList() {
    Send(CmdEnum::TASK_LIST, nullptr, ResultHandler::Bind<&HttpManager::OnTaskList>(this));
}

void HttpManager::ReqTaskReward(const net::TaskModel& task) {
    const std::vector<net::TaskModel>& list =
        task.mission_type == kDailyTask ? DailyTaskList : MainTaskList;
    const bool collected = std::any_of(list.begin(), list.end(), [&](const net::TaskModel& t) {
        return t.mission_id == task.mission_id && t.enable == kCollected;
    });
    if (task.enable == kCollected || collected) {
        engine::Log::Warn("HttpManager: task {} was collected already; nothing sent",
                          task.mission_id);
        return;
    }
    taskRewardForm_.mission_id = task.mission_id;
    taskRewardForm_.mission_type = task.mission_type;
    Send(CmdEnum::TASK_REWARD, &taskRewardForm_,
         ResultHandler::Bind<&HttpManager::OnTaskReward>(this));
}

bool HttpManager::OnTaskList(std::string_view text) {
    net::Task answer;
    if (!net::ParseText(text, answer)) return false;
    DailyTaskList = Checked(std::move(answer.data.mission_day_data), kDailyTask);
    MainTaskList = Checked(std::move(answer.data.mission_main_data), kMainTask);
    return true;
}

bool HttpManager::OnTaskReward(std::string_view text) {
    net::TaskReward answer;
    if (!net::ParseText(text, answer)) return false;
    net::TaskRewardForm sent;
    if (!net::ParseText(SentForm(), sent)) sent = taskRewardForm_;
    const net::TaskRewardData& data = answer.data;
    if (sent.mission_type == kDailyTask) {
        for (net::TaskModel& t : DailyTaskList)
            if (t.mission_id == sent.mission_id) t.enable = kCollected;
    } else if (sent.mission_type == kMainTask) {
        MainTaskList = Checked(data.mission_main_data, kMainTask);
    }
    if (data.reward_coin > 0) {
        if (userData_) userData_->profile.coins += data.reward_coin;
        AnnounceResource("COIN", data.reward_coin);
    } else if (data.energy.energy > 0 && userData_) {
        ChangeEnergy(data.energy, userData_->profile.energy);
    }
    DispatchEvent(EventType::TASK_REWARD, sent);
    return true;
}

}  // namespace client
