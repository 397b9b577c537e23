#pragma once

#include <cstdint>
#include <functional>

#include "client/town/BuildBaseRectStatus.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

namespace config {
struct LandConfig;
}

namespace client {

class BaseEvent;

// One board cell: draws the ground of its land, shows whether the land is locked, may be
// unlocked early (the lock button), is open or is gold land, and records what stands on it so
// the board can tell at once whether a building may be dropped there. Serves the player's own
// town (`isSelf`) and a visited one, where the lock button never shows and only the scene level
// is followed.
class BuildBaseRect : public engine::Behaviour {
  public:
    // The lock-text colour of each scene level.
    static constexpr engine::Color kLockTextColors[3] = {
        {255, 235, 201, 255}, {17, 113, 46, 255}, {255, 255, 255, 255}};

    std::string_view TypeName() const override { return "BuildBaseRect"; }

    // Gives the cell its land (unless `landID` is -1) and its status, and draws it. A land the
    // table does not know leaves the cell without a land.
    void SetStatus(int32_t status, int32_t landID);
    // Records what stands on the cell without redrawing: `status` if 0 or less, else FULL.
    void SetBuild(int32_t status);
    BuildBaseRectStatus Status() const { return status; }
    void SetStatusOnly(BuildBaseRectStatus value) { status = value; }

    // Bound to the lock button: reports the tap and asks for the early-unlock advert.
    void OnClickLockBtn();
    // Draws the cell as gold land.
    void Upgrade();

    // True for a cell of the player's own town (the default); false in a visited town. Set it
    // before the cell is first shown.
    void SetSelf(bool self);
    bool IsSelf() const { return isSelf; }

    // The bonus of a visited town's gold land by land id, supplied by the visit controller.
    static std::function<int32_t(int32_t landID)>& VisitAddPercent();

    int32_t LandID() const { return landID; }
    const config::LandConfig* Config() const { return config; }
    bool LockButtonShown() const;
    bool IsGoldLand() const;
    int32_t SceneLevel() const { return sceneLevel_; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void FindWidgets();
    void AddListeners();
    void RemoveListeners();
    // The lock button when the herald rule allows it (true), else the cover.
    bool TryShowLockButton();
    void ShowCover();
    void WriteIncomeRate();
    void DrawSceneGround();

    void OnUpgradeScene(const BaseEvent& e);
    void OnUpgradeLand(const BaseEvent& e);
    void OnOpenLand(const BaseEvent& e);
    void OnUpdateGoldLandPercent(const BaseEvent& e);
    void OnCheckPreUnlock(const BaseEvent& e);
    void OnAdDisplaySuccess(const BaseEvent& e);

    engine::Image* image = nullptr;
    engine::NodeRef lockGroup;
    engine::NodeRef notOpenGroup;
    engine::NodeRef goldGroup;
    engine::Text* incomeRateText = nullptr;
    engine::Text* lockText = nullptr;
    BuildBaseRectStatus status = BuildBaseRectStatus::LOCK;
    int32_t landID = -1;
    bool isSelf = true;
    const config::LandConfig* config = nullptr;  // a record of the land table
    int32_t sceneLevel_ = 0;
    bool listening_ = false;
    bool listeningAsSelf_ = false;
};

}  // namespace client
