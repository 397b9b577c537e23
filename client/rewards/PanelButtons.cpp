/*
 * Null-tolerant helpers around a node's Button, with handlers keyed by owner so that a panel can
 * drop its own and leave others in place.
 */
#include "client/rewards/PanelButtons.h"

#include "client/app/util/CommonUtil.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"

namespace client {

void PanelButtons::Bind(engine::Node* button, const void* owner, std::function<void()> onClick) {
    if (button == nullptr) return;
    if (auto* b = button->GetComponent<engine::Button>())
        b->onClick.AddUnique({owner, 0}, std::move(onClick));
}

void PanelButtons::Unbind(engine::Node* button, const void* owner) {
    if (button == nullptr) return;
    if (auto* b = button->GetComponent<engine::Button>()) b->onClick.RemoveOwner(owner);
}

void PanelButtons::SetUsable(engine::Node* button, bool usable) {
    if (button == nullptr) return;
    auto* b = button->GetComponent<engine::Button>();
    if (b == nullptr) return;
    b->interactable = usable;
    CommonUtil::SetGray(*b, !usable, usable);
}

bool PanelButtons::IsUsable(const engine::Node* button) {
    if (button == nullptr) return false;
    const auto* b = button->GetComponent<engine::Button>();
    // A disabled Button component counts as unusable even when `interactable` is set.
    return b != nullptr && b->interactable && b->Enabled();
}

}  // namespace client
