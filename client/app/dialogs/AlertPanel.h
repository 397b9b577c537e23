#pragma once

#include <functional>

#include "client/app/modules/AppModule.h"
#include "engine/core/Math.h"

namespace engine {
class Node;
}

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
    void Bind(engine::Node* button, void (AlertPanel::*action)(), uintptr_t id);
    void PlaceOk(bool besideNo);

    engine::Node* msgText_ = nullptr;
    engine::Node* titleText_ = nullptr;
    engine::Node* noBtn_ = nullptr;
    engine::Node* okBtn_ = nullptr;
    engine::Node* closeBtn_ = nullptr;
    engine::Node* adBtn_ = nullptr;
    engine::Node* waitCloseBtn_ = nullptr;
    engine::Node* wornImg_ = nullptr;
    std::function<void()> onClose_;
    std::function<void()> onOK_;
};

}  // namespace client
