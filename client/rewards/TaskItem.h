#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "protocol/records/RewardRecords.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace client {

class BaseEvent;

// One row of the task panel: the task's name, progress ("3/5" and a bar), reward ("+N" with the
// coin or energy icon), icon (TaskIcon_<kind>) and state: the collect button while its reward
// is waiting, the collected marks once taken. While its claim is waiting for the server the
// button does nothing more; the answer (TASK_REWARD naming this task) marks it collected, a
// failed claim makes the button work again.
class TaskItem : public engine::Behaviour {
  public:
    std::string_view TypeName() const override { return "TaskItem"; }

    virtual void SetInfo(const net::TaskModel& data);
    const net::TaskModel& Model() const { return model; }
    bool IsUnlock() const { return isUnlock; }
    bool ClaimPending() const { return claimPending_; }
    // A tap on the collect button.
    void OnGetReward();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void FindWidgets();
    void Fill();

    engine::Text* rewardText = nullptr;
    engine::Image* rewardIcon = nullptr;
    engine::Text* nameText = nullptr;
    engine::Text* processText = nullptr;
    engine::Image* taskIcon = nullptr;
    engine::Image* processImg = nullptr;
    engine::NodeRef getRewardBtn;
    engine::NodeRef gettedImg1;
    engine::NodeRef gettedImg2;
    net::TaskModel model;
    bool isUnlock = true;

  private:
    void OnTaskReward(const BaseEvent& e);
    void OnServerReturn(const BaseEvent& e);
    void Listen(bool on);

    bool found_ = false;
    float titleFontSize_ = 0;  // the template's: a long title is drawn smaller, never wider
    bool claimPending_ = false;
    bool listening_ = false;
};

}  // namespace client
