#pragma once

#include "client/app/modules/AppModule.h"
#include "engine/core/Node.h"

namespace client {

// The choice of the mayor's gender: two toggles (the male one is "maleToggle"), a confirm button
// that sends SELECT_GENDER, and a close button. It closes once the server has stored the choice
// (UPDATE_HEAD_ICON); a refusal leaves it open with the old gender.
class SelectSexPanel : public AppModule {
  public:
    std::string_view TypeName() const override { return "SelectSexPanel"; }
    bool IsMaleChoice() const { return isMale; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

  private:
    void OnToggle(const engine::Node* toggle, bool isOn);
    void OnConfirm();
    void OnUpdateHeadIcon(const BaseEvent& e);
    void StopListening();

    engine::NodeRef closeBtn_;
    engine::NodeRef confirmBtn_;
    engine::NodeRef maleToggle_;
    engine::NodeRef femaleToggle_;
    bool isMale = true;
};

}  // namespace client
