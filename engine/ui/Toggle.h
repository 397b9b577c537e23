#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Hooks.h"
#include "engine/input/PointerHandler.h"

namespace engine {

// An on/off switch. A tap flips it; with a `group`, turning one toggle on turns off the toggles of
// the same group among its siblings (nodes with the same parent), and a tap on the one that is on
// leaves it on. `onValueChanged` hears every change of `IsOn`. The child named by `graphicPath`
// (when present) is shown while the toggle is on.
class Toggle : public Component, public PointerHandler {
  public:
    std::string_view TypeName() const override { return "Toggle"; }
    std::unique_ptr<Component> Clone() const override;

    std::string group;
    bool interactable = true;
    std::string graphicPath = "checkmark";

    HookList<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    // Sets the state; `notify` false changes it silently (and still updates the group).
    void SetIsOn(bool on, bool notify = true);
    bool IsInteractable() const;

    uint32_t HandledPointerEvents() const override { return kPointerClick; }
    void OnPointerClick(const PointerEvent& e) override;
    void OnActiveChanged(bool active) override;

  private:
    void ShowGraphic();
    bool isOn_ = false;
};

}  // namespace engine
