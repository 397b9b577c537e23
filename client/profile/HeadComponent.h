#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace client {

class BaseEvent;

// The player's portrait: the child node "icon", a picture that is also a button. It shows the
// avatar address of the player's record (downloaded, at 1.2 scale) or, without one, the default
// portrait of the player's gender; it redraws on UPDATE_HEAD_ICON while active. A tap reports
// itself and opens the player info panel.
class HeadComponent : public engine::Behaviour {
  public:
    static constexpr float kRemoteScale = 1.2f;
    static constexpr float kRemoteSize = 50;

    std::string_view TypeName() const override { return "HeadComponent"; }

    // A template setting, kept for the templates that give it; the tap does not read it.
    bool isEnabledClick = true;

    // The avatar address last drawn; empty for a default portrait.
    const std::string& Avatar() const { return avatar; }
    engine::Node* Icon() const { return icon.Get(); }

    void Render();

  private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUpdateHeadIcon(const BaseEvent& e);
    void OnClickIcon();
    void StopListening();

    // Weak: when the widget's tree is freed, the child goes before this component hears it.
    engine::NodeRef icon;
    std::string avatar;
    // The icon's size in the template, for the default portraits.
    engine::Vec2 iconSize_{};
};

}  // namespace client
