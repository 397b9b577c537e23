#pragma once

#include "engine/core/Component.h"
#include "engine/core/Hooks.h"
#include "engine/core/Math.h"
#include "engine/input/PointerHandler.h"
#include "engine/tween/Tween.h"

namespace engine {

// A tappable widget. A click (down and up on the button without a drag) runs the `onClick`
// callbacks when the button is interactable, active and not inside a non-interactable canvas
// group. While pressed it shows its transition: Scale shrinks the node to `pressedScale` of its
// size, Tint darkens the node's Image; both return when the pointer is released or leaves.
class Button : public Component, public PointerHandler {
  public:
    enum class Transition { None, Scale, Tint };

    std::string_view TypeName() const override { return "Button"; }
    std::unique_ptr<Component> Clone() const override;

    bool interactable = true;
    Transition transition = Transition::Scale;
    float pressedScale = 0.92f;
    float transitionTime = 0.08f;  // seconds for the scale transition
    Color pressedTint{200, 200, 200, 255};

    HookList<> onClick;

    // Runs the click callbacks as a tap would (nothing when not interactable or inactive).
    void Click();
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }

    uint32_t HandledPointerEvents() const override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;
    void OnPointerEnter(const PointerEvent& e) override;
    void OnPointerExit(const PointerEvent& e) override;
    void OnActiveChanged(bool active) override;

  private:
    void ShowPressed(bool on);

    bool pressed_ = false;
    bool shownPressed_ = false;
    Vec2 restScale_{1, 1};
    Color restColor_{};
    Tween scaleTween_;
};

}  // namespace engine
