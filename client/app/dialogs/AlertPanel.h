#pragma once

#include <functional>

#include "client/app/modules/AppModule.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace client {

// The common alert: a dialog with a title, a message and up to two buttons (AlertData), or a plain
// message when shown with anything else.
class AlertPanel : public AppModule {
  public:
    static constexpr engine::Vec2 kOkAlone{0, -120};
    static constexpr engine::Vec2 kOkBesideNo{105, -120};

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;

  private:
    void OnOK();
    void OnNo();
    void Bind(const engine::NodeRef& button, void (AlertPanel::*action)(), uintptr_t id);
    void PlaceOk(bool besideNo);

    engine::NodeRef msgText_;
    engine::NodeRef titleText_;
    engine::NodeRef noBtn_;
    engine::NodeRef okBtn_;
    engine::NodeRef closeBtn_;
    engine::NodeRef adBtn_;
    engine::NodeRef waitCloseBtn_;
    engine::NodeRef wornImg_;
    std::function<void()> onClose_;
    std::function<void()> onOK_;
};

}  // namespace client
