#include "engine/ui/Toggle.h"

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

std::unique_ptr<Component> Toggle::Clone() const {
    auto t = std::make_unique<Toggle>();
    t->group = group;
    t->interactable = interactable;
    t->graphicPath = graphicPath;
    t->isOn_ = isOn_;
    return t;
}

bool Toggle::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(*GetNode());
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (on && !group.empty() && GetNode() != nullptr && GetNode()->Parent() != nullptr) {
        // Turning one on turns off the others of its group among the siblings.
        Node* parent = GetNode()->Parent();
        for (size_t i = 0; i < parent->ChildCount(); ++i) {
            Node* sibling = parent->Child(i);
            if (sibling == GetNode()) continue;
            for (size_t k = 0; k < sibling->ComponentCount(); ++k) {
                auto* other = dynamic_cast<Toggle*>(sibling->ComponentAt(k));
                if (other != nullptr && other->group == group && other->isOn_)
                    other->SetIsOn(false, notify);
            }
        }
    }
    if (isOn_ == on) return;
    isOn_ = on;
    ShowGraphic();
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable()) return;
    // In a group the toggle that is on stays on: one of the group is always chosen.
    if (isOn_ && !group.empty()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnActiveChanged(bool active) {
    if (active) ShowGraphic();
}

void Toggle::ShowGraphic() {
    Node* node = GetNode();
    if (node == nullptr || graphicPath.empty()) return;
    if (Node* g = node->Find(graphicPath)) g->SetActive(isOn_);
}

}  // namespace engine
