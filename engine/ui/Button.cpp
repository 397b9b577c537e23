#include "engine/ui/Button.h"

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine {

std::unique_ptr<Component> Button::Clone() const {
    auto b = std::make_unique<Button>();
    b->interactable = interactable;
    b->transition = transition;
    b->pressedScale = pressedScale;
    b->transitionTime = transitionTime;
    b->pressedTint = pressedTint;
    return b;  // click callbacks belong to the code that wired them, not to the copy
}

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(*GetNode());
}

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

uint32_t Button::HandledPointerEvents() const {
    return kPointerDown | kPointerUp | kPointerClick | kPointerEnter | kPointerExit;
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ShowPressed(true);
}

void Button::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
    ShowPressed(false);
}

void Button::OnPointerClick(const PointerEvent&) {
    Click();
}

void Button::OnPointerEnter(const PointerEvent&) {
    if (pressed_) ShowPressed(true);
}

void Button::OnPointerExit(const PointerEvent&) {
    if (pressed_) ShowPressed(false);
}

void Button::OnActiveChanged(bool active) {
    if (active) return;
    pressed_ = false;
    ShowPressed(false);
}

void Button::ShowPressed(bool on) {
    if (on == shownPressed_) return;
    Node* node = GetNode();
    if (node == nullptr) return;
    shownPressed_ = on;
    switch (transition) {
        case Transition::None:
            break;
        case Transition::Scale: {
            // A press during the release tween keeps the rest scale it returns to; reading the
            // half-way scale instead would shrink the button a little with every quick tap.
            if (on && !scaleTween_.IsActive()) restScale_ = node->Scale();
            const Vec2 to = on ? restScale_ * pressedScale : restScale_;
            scaleTween_.Kill();
            App* app = App::Current();
            // Without a frame loop (or while the node is going away) the scale is set at once.
            if (app == nullptr || !node->ActiveInHierarchy() || transitionTime <= 0) {
                node->SetScale(to);
            } else {
                scaleTween_ = app->Tweens()
                                  .Scale(*node, to, transitionTime)
                                  .SetEase(Ease::OutQuad)
                                  .SetIgnoreTimeScale();
            }
            break;
        }
        case Transition::Tint: {
            auto* img = node->GetComponent<Image>();
            if (img == nullptr) break;
            if (on) {
                restColor_ = img->color;
                img->color = Color{static_cast<uint8_t>(restColor_.r * pressedTint.r / 255),
                                   static_cast<uint8_t>(restColor_.g * pressedTint.g / 255),
                                   static_cast<uint8_t>(restColor_.b * pressedTint.b / 255),
                                   static_cast<uint8_t>(restColor_.a * pressedTint.a / 255)};
            } else {
                img->color = restColor_;
            }
            break;
        }
    }
}

}  // namespace engine
