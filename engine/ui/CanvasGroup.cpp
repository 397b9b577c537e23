/*
 * Answers opacity and input questions by walking from a node up through its parents on each call;
 * no result is cached, so a changed group or a new parent counts from the next query. The three
 * static queries share that walk and differ in how they combine the groups. ReadAlpha and
 * WriteAlpha look only at the node's own components, in the same order.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

std::unique_ptr<Component> CanvasGroup::Clone() const {
    auto c = std::make_unique<CanvasGroup>();
    c->alpha = alpha;
    c->blocksRaycasts = blocksRaycasts;
    c->interactable = interactable;
    return c;
}

namespace {
// The kind check is what makes the static_cast valid. Disabled groups are skipped, but the walk
// goes on past them.
template <typename Fn>
void ForEachGroup(const Node& node, Fn&& fn) {
    for (const Node* n = &node; n != nullptr; n = n->Parent()) {
        for (size_t i = 0; i < n->ComponentCount(); ++i) {
            const Component* c = n->ComponentAt(i);
            if (c->Kind() == ComponentKind::CanvasGroup && c->Enabled())
                fn(*static_cast<const CanvasGroup*>(c));
        }
    }
}

// Rounds to nearest: 0.5 gives 127.5 and so 128. NaN passes through the clamp, so callers must
// reject it first.
uint8_t ToByte(float alpha) {
    return static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const Node& node) {
    float a = 1;
    // Clamping each factor keeps a parent's alpha of 2 from brightening a child's 0.5.
    ForEachGroup(node, [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
    return a;
}

bool CanvasGroup::InteractableAt(const Node& node) {
    bool on = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsAt(const Node& node) {
    bool on = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

float ReadAlpha(const Node& node, AlphaTarget target) {
    if (target == AlphaTarget::Auto || target == AlphaTarget::CanvasGroup)
        if (auto* g = node.GetComponent<CanvasGroup>()) return g->alpha;
    if (target == AlphaTarget::Auto || target == AlphaTarget::Image)
        if (auto* img = node.GetComponent<Image>()) return img->color.a / 255.0f;
    if (target == AlphaTarget::Auto || target == AlphaTarget::Text)
        if (auto* txt = node.GetComponent<Text>()) return txt->color.a / 255.0f;
    return 1;
}

void WriteAlpha(Node& node, float alpha, AlphaTarget target) {
    if (!std::isfinite(alpha)) return;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (target == AlphaTarget::Auto || target == AlphaTarget::CanvasGroup) {
        if (auto* g = node.GetComponent<CanvasGroup>()) {
            g->alpha = alpha;
            // Stopping here keeps Auto from fading twice: 0.5 on both group and image would draw
            // at 0.25.
            return;
        }
    }
    if (target == AlphaTarget::Auto || target == AlphaTarget::Image) {
        if (auto* img = node.GetComponent<Image>()) {
            img->color.a = ToByte(alpha);
            return;
        }
    }
    if (target == AlphaTarget::Auto || target == AlphaTarget::Text)
        if (auto* txt = node.GetComponent<Text>()) txt->color.a = ToByte(alpha);
}

}  // namespace engine
