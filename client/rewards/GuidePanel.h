#pragma once

#include <cstdint>

#include "client/app/modules/AppModule.h"
#include "client/config/GuideConfig.h"
#include "client/rewards/GuideLayout.h"

namespace client {

// The tutorial's overlay, shown with a `GuideStepDef`: four dark rectangles `left`, `right`,
// `btm` and `top` leave the step's bright rectangle open (taps there reach the board), the
// finger `fingerGroup` sits on or glides between the step's positions, and `skipBtn` ends the
// tutorial. `brightRect` frames the open rectangle.
class GuidePanel : public AppModule {
  public:
    std::string_view TypeName() const override { return "GuidePanel"; }

    const GuideLayout& Layout() const { return layout_; }
    bool NeedMove() const { return needMove; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnUpdate() override;

  private:
    void Place(engine::Node* node, const GuideLayout::Piece& piece);
    void SetFinger(engine::Vec2 at);

    engine::NodeRef left_;
    engine::NodeRef right_;
    engine::NodeRef btm_;
    engine::NodeRef top_;
    engine::NodeRef brightRect_;
    engine::NodeRef fingerGroup_;
    engine::NodeRef skipBtn_;

    GuideStepDef info;
    GuideLayout layout_;
    size_t currentMoveIndex = 0;
    float moveTime = 0;
    bool needMove = false;
};

}  // namespace client
