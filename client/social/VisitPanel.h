#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "client/app/core/Delegate.h"
#include "client/app/modules/AppModule.h"
#include "client/social/VisitType.h"
#include "engine/core/Node.h"

namespace client {

class BaseEvent;
class BuildBaseRect;
class VisitBuildComponent;

// Another mayor's town, drawn with the own town's board (cells in visit mode) and read-only:
// nothing can be dragged, bought or unlocked. A normal visit offers the way home, cleaning and
// littering (each one SOCIAL_INTERACT) and healing a recovering building; a steal or rob visit
// waits for the target to be taken, plays the rob, pops the loot and goes home by itself.
class VisitPanel : public AppModule {
  public:
    static constexpr float kHomeDelay = 2.0f;
    static constexpr float kCleanSeconds = 1.2f;
    static constexpr float kRobSeconds = 1.5f;

    std::string_view TypeName() const override { return "VisitPanel"; }

    int32_t BuildCount() const { return buildCount; }
    VisitType Type() const { return type; }
    const std::vector<engine::NodeRef>& Builds() const { return builds; }
    VisitBuildComponent* Build(size_t i) const;
    BuildBaseRect* Cell(size_t i) const;
    size_t CellCount() const { return cells.size(); }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

  private:
    void LayoutBuilds();
    void CreateBuild(int32_t landID, int32_t buildID, int32_t index, int32_t status,
                     int32_t duration);
    void RenderScene();
    void RenderVisitType();
    void RenderRubbish(int32_t producer);
    void Listen(bool on);
    void StopTimers();

    void OnTrouble(const BaseEvent& e);
    void OnClearRubbish(const BaseEvent& e);
    void OnHealBuild(const BaseEvent& e);
    void OnSocialEventOver(const BaseEvent& e);
    void OnCleanDone();
    void OnRobDone();
    void ShowResult();
    void GoHome();

    engine::NodeRef buildGroup;
    engine::NodeRef lines[4];
    std::vector<engine::NodeRef> decorations;  // row r at 2r (behind) and 2r + 1 (before)
    std::vector<engine::NodeRef> scenes;       // lvl_0 .. lvl_2
    std::vector<engine::NodeRef> rubbish;
    std::vector<engine::NodeRef> cells;
    engine::NodeRef visitGroup;
    engine::NodeRef closeBtn;
    engine::NodeRef clearBtn;
    engine::NodeRef troubleBtn;
    engine::NodeRef nickText;
    engine::NodeRef levelText;
    engine::NodeRef headIcon;
    engine::NodeRef emojiGroup;
    engine::NodeRef shieldComponent;
    engine::NodeRef shieldText;
    engine::NodeRef cleanAnim;
    engine::NodeRef robAnim;

    std::vector<engine::NodeRef> builds;
    int32_t buildCount = 0;
    VisitType type = VisitType::NORMAL;
    int32_t sceneLevel = -1;
    bool listening_ = false;

    const Callback cleanDone_ = Callback::Bind<&VisitPanel::OnCleanDone>(this);
    const Callback robDone_ = Callback::Bind<&VisitPanel::OnRobDone>(this);
    const Callback goHome_ = Callback::Bind<&VisitPanel::GoHome>(this);
};

}  // namespace client
