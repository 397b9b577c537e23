#pragma once

#include <cstdint>

#include "client/town/BuildStatus.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/input/PointerHandler.h"
#include "engine/physics/TriggerBody.h"

namespace engine {
class Animator;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace config {
struct BuildConfig;
}

namespace client {

class BaseEvent;
class BuildCompose;

// A building or an unopened build box on the board, drawn in the line group of its cell. It
// shows its picture and level, reacts while any building is dragged (equal buildings light up,
// the others dim; a touched one grows), slides to a new cell, plays the merge effect when it
// rises a level and shows the stolen or robbed state with the time left. It never talks to the
// server except to open a box.
class BuildComponent : public engine::Behaviour,
                       public engine::PointerHandler,
                       public engine::TriggerListener {
  public:
    static constexpr float kDimmedAlpha = 0.5f;
    static constexpr float kTouchedScale = 1.2f;
    static constexpr float kScaleSeconds = 0.2f;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kGoldTipSeconds = 2.0f;
    static constexpr float kAppearSeconds = 0.5f;
    static constexpr engine::Vec2 kComposePosition{0, 70};

    // Stops the countdown even when the building never became active.
    ~BuildComponent() override;

    std::string_view TypeName() const override { return "BuildComponent"; }

    // Places a building or box on the cell of `landID` at world position `pos`, with its
    // visitors' status and the seconds that status has left.
    void Init(int32_t landID, int32_t buildID, engine::Vec2 pos, int32_t status, int32_t duration);
    // Picture, configuration and id only: a building shown apart from the board.
    void Init(int32_t buildID);
    // Slides to the cell of `landID` at world position `pos` in 0.2 s.
    void ChangePos(int32_t landID, engine::Vec2 pos);
    // Takes the drawing position of cell `index` within its line group.
    void SetBuildSiblingIndex(int32_t index);
    // Rises to the next level with the merge effect.
    void UpgradeLevel();
    // Falls back to the previous level (a merge undone).
    void Downgrade();
    // A tap: only a box reacts, by asking to be opened.
    void OnClickSelf();
    // (Re)starts the coin production show when the building stands NORMAL on a land; stops it
    // otherwise.
    void StartProductCoin();
    // The building no longer counts as dropped on the delete button (it went back to its cell).
    void ClearNeedDestroy() { needDestroy = false; }

    int32_t Index() const { return index; }
    int32_t LandID() const { return landID; }
    int32_t BuildID() const { return buildID; }
    const config::BuildConfig* Config() const { return config; }
    BuildStatus Status() const { return buildStatus; }
    int32_t SocialDuration() const { return socialDuration; }
    bool DragEnabled() const { return dragEnabled; }
    bool IsDraging() const { return isDraging; }
    bool IsSelfDrag() const { return isSelfDrag; }
    bool NeedDestroy() const { return needDestroy; }
    bool IsMoving() const { return needMove; }
    bool IsHighlighted() const;
    bool GoldTipShown() const;
    float Alpha() const;
    engine::Node* ComposeEffect() const { return buildCompose.Get(); }
    engine::Node* BuildImage() const { return buildImageNode.Get(); }

    // Factor on every production period: 1 without a boost; written by ProductionBoost.
    static float productCoinRate;

    // --- pointer and touch notices ---
    uint32_t HandledPointerEvents() const override { return engine::kPointerClick; }
    void OnPointerClick(const engine::PointerEvent& e) override;
    void OnTriggerEnter(const engine::TriggerContact& contact) override;
    void OnTriggerExit(const engine::TriggerContact& contact) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;
    void OnDestroy() override;

  private:
    void FindWidgets();
    void AddListeners();
    void RemoveListeners();
    // Picture, configuration and level badge of the current `buildID`.
    void ShowBuild();
    void RenderStatus();
    void CountDown();
    void ShowGoldTip();
    void HideGoldTip();
    void PlayAppear();
    void ScaleTo(float scale);
    bool StandsOnGoldLand() const;

    void OnDragStart(const BaseEvent& e);
    void OnDragOver(const BaseEvent& e);
    void OnComposeOver(const BaseEvent& e);
    void OnOpenBuildBox(const BaseEvent& e);
    void OnUpgradeLand(const BaseEvent& e);
    void OnHealSelfBuild(const BaseEvent& e);
    void OnComposeAnimCompleted(const std::string& clip, int track);

    engine::CanvasGroup* canvasGroup = nullptr;
    engine::Image* buildImage = nullptr;
    engine::NodeRef buildImageNode;
    engine::NodeRef composeGroup;
    engine::NodeRef baseAnim;
    engine::NodeRef composeAnimNode;
    engine::Animator* composeAnim = nullptr;
    engine::NodeRef buildLevelGroup;
    engine::Text* levelText = nullptr;
    engine::NodeRef goldLandBaseTip;
    engine::NodeRef socialEventGroup;
    engine::NodeRef stealGroup;
    engine::NodeRef robGroup;
    engine::Text* socialCDText = nullptr;

    int32_t index = -1;
    int32_t landID = -1;
    int32_t buildID = 0;
    const config::BuildConfig* config = nullptr;  // a record of the building table
    BuildStatus buildStatus = BuildStatus::NORMAL;
    int32_t socialDuration = 0;
    double lastPlayTime = 0;
    bool dragEnabled = true;
    bool isDraging = false;
    bool isSelfDrag = false;
    bool needDestroy = false;
    bool needMove = false;
    engine::Vec2 startPos{};
    engine::Vec2 endPos{};
    float movePercent = 0;
    bool needShowGoldTip = false;
    float showGoldTipDuration = 0;
    engine::NodeRef buildCompose;
    bool listening_ = false;
};

}  // namespace client
