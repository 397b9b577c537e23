#include "client/rewards/PanelButtons.h"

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

}  // namespace client
