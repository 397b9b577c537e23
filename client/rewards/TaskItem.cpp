/*
 * Draws one task row from a TaskModel and sends the claim for its reward. SetInfo stores the model
 * and Fill writes it to the widgets, which FindWidgets looks up on first use. A tap goes through
 * OnGetReward, which sets claimPending_ and sends the request; OnTaskReward then marks the task
 * collected, or OnServerReturn frees the button after a failure. The row listens for those
 * HttpManager events between OnEnable and OnDisable.
 */
#include "client/rewards/TaskItem.h"

#include <fmt/format.h>

#include <algorithm>

#include "client/app/events/BaseEvent.h"
#include "client/app/util/Constant.h"
#include "client/app/util/FormatUtils.h"
#include "client/net/HttpManager.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/TaskKinds.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/records/Envelope.h"

namespace client {

namespace {

constexpr std::string_view kPowerIcon = "powerImg";
constexpr std::string_view kCoinIcon = "coinImg";
constexpr float kSmallestTitleFontSize = 16;  // still readable on a phone
// The icon of a task whose kind the game does not know.
constexpr std::string_view kFallbackKind = "CompleteAllDailyTasks";

template <typename T>
T* WidgetOf(engine::Node* root, std::string_view path) {
    engine::Node* n = root != nullptr ? root->Find(path) : nullptr;
    return n != nullptr ? n->GetComponent<T>() : nullptr;
}

void SetShown(const engine::NodeRef& ref, bool shown) {
    if (engine::Node* n = ref.Get()) n->SetActive(shown);
}

}  // namespace

void TaskItem::Awake() {
    FindWidgets();
}

void TaskItem::FindWidgets() {
    // Both Awake and Fill come here, so the widgets are found even if SetInfo runs before Awake.
    // The flag is set before the lookup, so the click handler is added once and an incomplete
    // template is logged once.
    if (found_) return;
    found_ = true;
    engine::Node* root = GetNode();
    rewardText = WidgetOf<engine::Text>(root, "rewardText");
    rewardIcon = WidgetOf<engine::Image>(root, "rewardText/rewardIcon");
    nameText = WidgetOf<engine::Text>(root, "nameText");
    // Kept from the template because Fill changes the font size, and a row reused for another task
    // has to start from the full size again.
    if (nameText != nullptr) titleFontSize_ = nameText->fontSize;
    processText = WidgetOf<engine::Text>(root, "processText");
    taskIcon = WidgetOf<engine::Image>(root, "taskIcon");
    processImg = WidgetOf<engine::Image>(root, "processImg");
    getRewardBtn = engine::NodeRef(root->Find("getRewardBtn"));
    gettedImg1 = engine::NodeRef(root->Find("gettedImg1"));
    gettedImg2 = engine::NodeRef(root->Find("gettedImg2"));
    if (rewardText == nullptr || rewardIcon == nullptr || nameText == nullptr ||
        processText == nullptr || taskIcon == nullptr || processImg == nullptr || !getRewardBtn ||
        !gettedImg1 || !gettedImg2)
        engine::Log::Error("TaskItem: the row template misses a widget");
    if (engine::Node* btn = getRewardBtn.Get()) {
        if (auto* button = btn->GetComponent<engine::Button>())
            button->onClick.Add({this, 0}, [this] { OnGetReward(); });
    }
}

void TaskItem::OnEnable() {
    Listen(true);
}

void TaskItem::OnDisable() {
    Listen(false);
}

void TaskItem::OnDestroy() {
    Listen(false);
}

void TaskItem::Listen(bool on) {
    // OnDestroy may follow OnDisable, so a second call to stop has to do nothing; in the same way
    // the listeners are not added twice.
    if (on == listening_) return;
    listening_ = on;
    HttpManager& http = HttpManager::Instance();
    if (on) {
        http.AddEventListener(EventType::TASK_REWARD,
                              EventListener::Bind<&TaskItem::OnTaskReward>(this));
        http.AddEventListener(EventType::SERVER_RETURN,
                              EventListener::Bind<&TaskItem::OnServerReturn>(this));
    } else {
        http.RemoveEventListener(EventType::TASK_REWARD,
                                 EventListener::Bind<&TaskItem::OnTaskReward>(this));
        http.RemoveEventListener(EventType::SERVER_RETURN,
                                 EventListener::Bind<&TaskItem::OnServerReturn>(this));
    }
}

void TaskItem::SetInfo(const net::TaskModel& data) {
    // The ids are compared before model is overwritten. A row handed a different task drops the
    // old wait, while a refresh of the same task keeps it, so a list update during a claim does
    // not allow a second request.
    if (data.mission_id != model.mission_id || data.mission_type != model.mission_type)
        claimPending_ = false;
    model = data;
    isUnlock = true;
    Fill();
}

void TaskItem::Fill() {
    FindWidgets();
    if (nameText != nullptr) {
        // A title longer than its room is drawn smaller rather than under the reward beside it.
        nameText->text = model.title;
        nameText->fontSize = titleFontSize_;
        const float room = nameText->GetNode()->Size().x;
        // Glyph widths do not scale exactly with the size: a few steps close in on the room.
        for (int step = 0; step < 4 && nameText->fontSize > kSmallestTitleFontSize; ++step) {
            const float wide = nameText->PreferredWidth();
            if (wide <= room) break;
            // Shrinks in proportion to the overflow, less another half point. At size 30, a title
            // 300 wide in a room of 240 becomes 30 * 240 / 300 - 0.5 = 23.5; a result below 16 is
            // raised to 16.
            nameText->fontSize =
                std::max(nameText->fontSize * room / wide - 0.5f, kSmallestTitleFontSize);
        }
    }
    if (processText != nullptr)
        processText->text = fmt::format("{}/{}", model.current_progress, model.max_progress);
    // The bar is clamped while the text is not: 7 of 5 reads "7/5" with a full bar. A goal of zero
    // or less gives an empty bar and avoids the division.
    if (processImg != nullptr)
        processImg->fillAmount = model.max_progress > 0
                                     ? std::clamp(static_cast<float>(model.current_progress) /
                                                      static_cast<float>(model.max_progress),
                                                  0.0f, 1.0f)
                                     : 0.0f;
    std::string_view icon = kCoinIcon;
    std::string reward = "+";
    // Energy takes precedence when both rewards are set; with neither, the text is a bare plus
    // sign beside the coin icon.
    if (model.reward_energy > 0) {
        reward += std::to_string(model.reward_energy);
        icon = kPowerIcon;
    } else if (model.reward_coin > 0) {
        reward += FormatUtils::FormatNumber(model.reward_coin);
    }
    if (rewardText != nullptr) rewardText->text = std::move(reward);
    if (rewardIcon != nullptr) {
        rewardIcon->picture = "Texture/" + std::string(icon);
        rewardIcon->SetNativeSize();
    }
    if (taskIcon != nullptr) {
        // The kind is looked up in the list of its own type, so "Plane" is known as a daily task
        // but gets the fallback icon as a main one.
        const bool known = IsKnownTaskKind(model.mission_type, model.mission);
        taskIcon->picture = std::string("Texture/") + std::string(Constant::TASK_ICON) +
                            (known ? model.mission : std::string(kFallbackKind));
        taskIcon->SetNativeSize();
    }
    const bool claimable = model.enable == static_cast<int32_t>(TaskState::CanGet) && isUnlock;
    const bool collected = model.enable == static_cast<int32_t>(TaskState::Already);
    SetShown(getRewardBtn, claimable);
    SetShown(gettedImg1, collected);
    SetShown(gettedImg2, collected);
}

void TaskItem::OnGetReward() {
    if (claimPending_ || !isUnlock || model.enable != static_cast<int32_t>(TaskState::CanGet))
        return;
    claimPending_ = true;
    HostCallUtil::Instance().ReportEvent(Category::Taskpage, EventName::tm_complete_workplan,
                                         ReportEventType::value, WayType::None, {},
                                         model.mission_id);
    HttpManager::Instance().ReqTaskReward(model);
}

void TaskItem::OnTaskReward(const BaseEvent& e) {
    const auto* sent = e.EventObj().As<net::TaskRewardForm>();
    if (sent == nullptr || sent->mission_type != model.mission_type ||
        sent->mission_id != model.mission_id)
        return;
    // Cleared here because SetInfo sees the same ids and would keep the wait.
    claimPending_ = false;
    model.enable = static_cast<int32_t>(TaskState::Already);
    SetInfo(model);
}

void TaskItem::OnServerReturn(const BaseEvent& e) {
    const auto* ret = e.EventObj().As<net::ServerReturn>();
    // A successful return changes nothing here; OnTaskReward handles that case by the task's ids.
    if (ret == nullptr || ret->cmdEnum != net::CmdEnum::TASK_REWARD || ret->isSuccess) return;
    claimPending_ = false;
}

}  // namespace client
