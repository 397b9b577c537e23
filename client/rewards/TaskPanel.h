#pragma once

#include <array>

#include "client/app/modules/CommonAppModule.h"

namespace engine {
class ScrollList;
}

namespace client {

class MainTaskItem;

// The daily and main tasks ("work plans"), opened once TASK_LIST has answered. The daily list
// (`baseUI/scrollView/Viewport`) is a recycling list of TaskItem rows; the main list
// (`baseUI/mainTaskSV/Viewport`) shows the current main task and the next, locked one, in two
// MainTaskItem rows. Collecting a main task slides the collected row out and the next task up.
// `allCompleteText` shows when no main task is left, `noNextTaskText` when only one is.
class TaskPanel : public CommonAppModule {
  public:
    static constexpr float kRowStep = 95;
    static constexpr float kSlide = 580;
    static constexpr float kSlideSeconds = 0.2f;

    std::string_view TypeName() const override { return "TaskPanel"; }

    engine::ScrollList* DailyList() const { return dailyList; }
    // Main row `i` (0 the top one).
    MainTaskItem* MainRow(int i) const;

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;
    // Waiting for its command: sends TASK_LIST.
    void AddEventListener() override;

  private:
    void FillMainRows();
    void MainListState();
    void OnTaskReward(const BaseEvent& e);
    void StopListening();
    void SlideMainList();

    engine::NodeRef closeBtn;
    engine::NodeRef allCompleteText;
    engine::NodeRef noNextTaskText;
    engine::ScrollList* dailyList = nullptr;
    std::array<engine::NodeRef, 2> mainRows{};
    bool listening_ = false;
};

}  // namespace client
