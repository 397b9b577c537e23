/*
 * Shows the daily tasks in a recycling list and the first two main tasks in a pair of fixed rows,
 * both read from HttpManager's lists. OnAwake finds the widgets, AddEventListener requests the
 * lists, and OnShow fills the rows and starts listening for rewards. A collected main task runs
 * SlideMainList, a chain of tweens that swaps the two entries of mainRows, so mainRows[0] is the
 * upper row whichever node that is. OnHide undoes the bindings and puts the rows back in place.
 */
#include "client/rewards/TaskPanel.h"

#include <utility>

#include "client/app/events/BaseEvent.h"
#include "client/app/modules/ModuleManager.h"
#include "client/net/HttpManager.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/GuideController.h"
#include "client/rewards/MainTaskItem.h"
#include "client/rewards/PanelButtons.h"
#include "client/rewards/TaskItem.h"
#include "client/rewards/TaskKinds.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/ScrollList.h"

namespace client {

namespace {

template <typename Row>
Row* RowOf(engine::Node& node) {
    // Recycled list items come through here repeatedly, so an existing component is reused rather
    // than a second one added.
    auto* row = node.GetComponent<Row>();
    return row != nullptr ? row : node.AddComponent<Row>();
}

}  // namespace

void TaskPanel::OnAwake() {
    CommonAppModule::OnAwake();
    isDialog = true;
    cmdEnum = net::CmdEnum::TASK_LIST;
    engine::Node* root = GetNode();
    closeBtn = engine::NodeRef(root->Find("baseUI/closeBtn"));
    allCompleteText = engine::NodeRef(root->Find("baseUI/allCompleteText"));
    noNextTaskText = engine::NodeRef(root->Find("baseUI/noNextTaskText"));
    if (engine::Node* n = root->Find("baseUI/scrollView/Viewport"))
        dailyList = n->GetComponent<engine::ScrollList>();
    if (engine::Node* main = root->Find("baseUI/mainTaskSV/Viewport")) {
        size_t found = 0;
        // Takes the first two children with this name and skips the others; their order in the
        // template decides which one starts as the top row.
        for (size_t k = 0; k < main->ChildCount() && found < mainRows.size(); ++k) {
            engine::Node* row = main->Child(k);
            if (row->Name() != "MainTaskItem") continue;
            RowOf<MainTaskItem>(*row);
            mainRows[found++] = engine::NodeRef(row);
        }
    }
    if (!closeBtn || !allCompleteText || !noNextTaskText || dailyList == nullptr || !mainRows[0] ||
        !mainRows[1])
        engine::Log::Error("TaskPanel: the template misses a widget");
    if (dailyList != nullptr)
        dailyList->SetFill([](int index, engine::Node& item) {
            // The list is read at fill time, and an index past its end leaves the item as it was,
            // which covers a list that shrank after SetCount.
            const std::vector<net::TaskModel>& list = HttpManager::Instance().DailyTaskList;
            if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
            RowOf<TaskItem>(item)->SetInfo(list[static_cast<size_t>(index)]);
        });
}

void TaskPanel::AddEventListener() {
    CommonAppModule::AddEventListener();
    // Sent after the base call, so what the base sets up is in place before the answer can come.
    HttpManager::Instance().ReqTaskList();
}

MainTaskItem* TaskPanel::MainRow(int i) const {
    if (i < 0 || i >= static_cast<int>(mainRows.size())) return nullptr;
    engine::Node* n = mainRows[static_cast<size_t>(i)].Get();
    return n != nullptr ? n->GetComponent<MainTaskItem>() : nullptr;
}

void TaskPanel::OnShow() {
    CommonAppModule::OnShow();
    // A tutorial with a fourth step points at this panel: opening it is that step done.
    GuideController& guide = GuideController::Instance();
    if (guide.needShowGuide && guide.currentGuideID == 4) guide.NextGuide();
    PanelButtons::Bind(closeBtn.Get(), this,
                       [] { ModuleManager::Instance().Hide(ModuleType::TaskPanel); });
    const HttpManager& http = HttpManager::Instance();
    if (dailyList != nullptr) dailyList->SetCount(static_cast<int>(http.DailyTaskList.size()));
    FillMainRows();
    MainListState();
    HostCallUtil::Instance().ReportEvent(Category::Taskpage, EventName::tm_pv, ReportEventType::pv,
                                         WayType::None);
    // Keeps a repeated OnShow from registering the handler again.
    if (!listening_) {
        listening_ = true;
        HttpManager::Instance().AddEventListener(
            EventType::TASK_REWARD, EventListener::Bind<&TaskPanel::OnTaskReward>(this));
    }
}

void TaskPanel::OnHide() {
    PanelButtons::Unbind(closeBtn.Get(), this);
    StopListening();
    // A slide cut short by closing leaves the rows in their places.
    if (engine::App* app = engine::App::Current())
        for (const engine::NodeRef& ref : mainRows)
            if (engine::Node* n = ref.Get()) app->Tweens().KillTweensOf(*n);
    // Positions go by the current order in mainRows, which slides may have swapped: entry 0
    // returns to y 0 and entry 1 to y -95. The tweens are killed first because a running one would
    // move its row away again.
    for (size_t i = 0; i < mainRows.size(); ++i)
        if (engine::Node* n = mainRows[i].Get())
            n->SetPosition({0, -kRowStep * static_cast<float>(i)});
}

void TaskPanel::OnDestroy() {
    StopListening();
}

void TaskPanel::StopListening() {
    if (!listening_) return;
    listening_ = false;
    HttpManager::Instance().RemoveEventListener(
        EventType::TASK_REWARD, EventListener::Bind<&TaskPanel::OnTaskReward>(this));
}

void TaskPanel::FillMainRows() {
    const std::vector<net::TaskModel>& list = HttpManager::Instance().MainTaskList;
    for (size_t i = 0; i < mainRows.size(); ++i) {
        engine::Node* n = mainRows[i].Get();
        if (n == nullptr) continue;
        // Resets x as well as y, since a slide can leave a row at x -580. With one task in the
        // list the second row is hidden.
        n->SetPosition({0, -kRowStep * static_cast<float>(i)});
        n->SetActive(i < list.size());
        if (i < list.size()) RowOf<MainTaskItem>(*n)->SetInfo(list[i]);
    }
}

void TaskPanel::MainListState() {
    const size_t n = HttpManager::Instance().MainTaskList.size();
    if (engine::Node* t = allCompleteText.Get()) t->SetActive(n == 0);
    if (engine::Node* t = noNextTaskText.Get()) t->SetActive(n == 1);
}

void TaskPanel::OnTaskReward(const BaseEvent& e) {
    const auto* sent = e.EventObj().As<net::TaskRewardForm>();
    // Daily claims are left to their TaskItem row; the slide concerns the main list.
    if (sent == nullptr || sent->mission_type != static_cast<int32_t>(TaskType::MainTask)) return;
    SlideMainList();
}

// Runs in three steps of 0.2 seconds: the collected row leaves to x -580, the lower row rises to y
// 0, then the collected node comes back from the right as the new lower row. MainTaskList has to
// have dropped the collected task by then, as its first entry goes to the row that rose. The list
// is read afresh as the steps complete because it can change in between.
void TaskPanel::SlideMainList() {
    engine::App* app = engine::App::Current();
    engine::Node* top = mainRows[0].Get();
    engine::Node* next = mainRows[1].Get();
    if (app == nullptr || top == nullptr || next == nullptr) {
        FillMainRows();
        MainListState();
        return;
    }
    engine::TweenService& tweens = app->Tweens();
    // The callbacks capture a raw this pointer, so they test this reference before touching a
    // member, in case the panel's node is destroyed while a tween runs.
    const engine::NodeRef self = GetNode()->Ref();
    tweens.MoveX(*top, -kSlide, kSlideSeconds).OnComplete([this, self] {
        if (self.Get() == nullptr) return;
        const std::vector<net::TaskModel>& list = HttpManager::Instance().MainTaskList;
        engine::Node* row0 = mainRows[0].Get();
        engine::Node* row1 = mainRows[1].Get();
        if (list.empty() || row0 == nullptr || row1 == nullptr) {
            if (row0 != nullptr) row0->SetActive(false);
            if (row1 != nullptr) row1->SetActive(false);
            MainListState();
            return;
        }
        engine::App* a = engine::App::Current();
        if (a == nullptr) return;
        // The lower row may still be hidden, if the list held a single task when the rows were
        // filled.
        row1->SetActive(true);
        a->Tweens().MoveY(*row1, 0, kSlideSeconds).OnComplete([this, self] {
            if (self.Get() == nullptr) return;
            const std::vector<net::TaskModel>& now = HttpManager::Instance().MainTaskList;
            // The row that slid up is the top one from now on.
            std::swap(mainRows[0], mainRows[1]);
            engine::Node* up = mainRows[0].Get();
            engine::Node* out = mainRows[1].Get();
            if (up == nullptr || out == nullptr) return;
            if (!now.empty()) RowOf<MainTaskItem>(*up)->SetInfo(now[0]);
            if (now.size() < 2) {
                out->SetActive(false);
                out->SetPosition({0, -kRowStep});
                MainListState();
                return;
            }
            // Moved to the right before it is shown, so the node does not appear at x -580, where
            // the first step left it.
            out->SetPosition({kSlide, -kRowStep});
            out->SetActive(true);
            RowOf<MainTaskItem>(*out)->SetInfo(now[1]);
            engine::App* a2 = engine::App::Current();
            if (a2 == nullptr) return;
            a2->Tweens().MoveX(*out, 0, kSlideSeconds).OnComplete([this, self] {
                if (self.Get() != nullptr) MainListState();
            });
        });
    });
}

}  // namespace client
