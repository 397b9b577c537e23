#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace client {

class BaseEvent;
class BuildBaseRect;

// A landmark on its plot beside the board: the plot (`baseRect`, a cell drawn on the landmark's
// land from the landmark table), the landmark's picture (`btnGO`) and its tap area (`selfBtn`).
// A town that holds the landmark shows it on a full plot; otherwise the plot is locked, the
// picture hidden and taps are ignored. The plots are lands of their own (SPECIAL, indexes past
// the twenty board cells), so nothing here ever touches a board cell. A landmark whose table row
// names no landmark plot is logged and stays locked.
class LandmarkComponent : public engine::Behaviour {
  public:
    explicit LandmarkComponent(int32_t type) : landmarkType(type) {}

    int32_t LandmarkType() const { return landmarkType; }
    bool IsLock() const { return isLock; }
    // The plot's land id from the landmark table; -1 when the table names no landmark plot.
    int32_t LandID() const { return landID_; }
    BuildBaseRect* BaseRect() const { return baseRect_; }

    // Shows the landmark as the town holds it now (the set-up run on becoming active).
    void SetUp();
    // A tap on `selfBtn`: nothing while locked, else the landmark's own action.
    void OnClickSelf();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The landmark's action on a tap of an unlocked landmark.
    virtual void OnTap() = 0;
    // After SetUp found the landmark held (true) or not.
    virtual void OnSetUp(bool held) { (void)held; }
    virtual void AddListeners() {}
    virtual void RemoveListeners() {}

    engine::NodeRef btnGO;
    engine::NodeRef selfBtn;

  private:
    void FindWidgets();
    // The plot's land for this landmark, or -1 (logged) when the table has no landmark plot.
    int32_t FindLandID() const;
    void OnFreshLandmark(const BaseEvent& e);
    void OnFreshMap(const BaseEvent& e);
    void Listen(bool on);

    const int32_t landmarkType;
    bool isLock = true;
    int32_t landID_ = -1;
    BuildBaseRect* baseRect_ = nullptr;
    bool listening_ = false;
};

}  // namespace client
