/*
 * Animates a pooled text that rises over a building while fading in and out. The factory's
 * GetObject finds or builds an instance and passes the amount and percentage to Activate, which
 * fills the widgets and restarts the clock. Update derives position and alpha from the elapsed
 * time alone, and at the end Deactivate returns the instance to the pool.
 */
#include "client/town/BuildProductTextGroup.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "client/app/resources/ResourceManager.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace client {

void BuildProductTextGroup::Awake() {
    FindWidgets();
}

// The canvas group doubles as the mark that the lookup has run, so it happens once per instance,
// whether Awake or Activate comes first. A missing widget is logged then, and later code checks
// the text and percent pointers before using them.
void BuildProductTextGroup::FindWidgets() {
    if (canvasGroup != nullptr) return;
    engine::Node* node = GetNode();
    canvasGroup = node->GetComponent<engine::CanvasGroup>();
    if (canvasGroup == nullptr) canvasGroup = node->AddComponent<engine::CanvasGroup>();
    if (engine::Node* n = node->Find("coinText")) coinText = n->GetComponent<engine::Text>();
    percentGroup = engine::NodeRef(node->Find("percentGroup"));
    if (engine::Node* n = node->Find("percentGroup/percentText"))
        percentText = n->GetComponent<engine::Text>();
    if (coinText == nullptr || !percentGroup || percentText == nullptr)
        engine::Log::Error("BuildProductTextGroup: the text template misses a widget");
}

void BuildProductTextGroup::Activate(engine::Node& parent, std::string_view text, int32_t percent) {
    FindWidgets();
    engine::Node* node = GetNode();
    // A reused text may still hang under the building that showed it last, so it moves to the new
    // one before its position is set.
    if (node->Parent() != &parent) node->SetParent(&parent);
    node->SetActive(true);
    node->SetAsLastSibling();
    node->SetPosition(kStart);
    // Assigning into the texts' own buffers keeps a steady run free of allocations.
    if (coinText != nullptr) coinText->text.assign(text);
    if (percentText != nullptr) {
        // The formatter appends, so the previous percentage has to be cleared first; 25 gives
        // "+25%".
        percentText->text.clear();
        fmt::format_to(std::back_inserter(percentText->text), "+{}%", percent);
    }
    // Without a bonus the whole percent group is hidden, though its text was still written.
    if (percentGroup) percentGroup.Get()->SetActive(percent > 0);
    // Starts invisible, so a reused text does not flash before the first Update.
    canvasGroup->alpha = 0;
    time = 0;
    needMove = true;
}

void BuildProductTextGroup::Update(float dt) {
    if (!needMove) return;
    time += dt;
    // Capped at 1 so that a long last frame cannot lift the text above its end height.
    const float rise = std::min(time / kRiseSeconds, 1.0f);
    GetNode()->SetPosition({kStart.x, kStart.y + (kEndY - kStart.y) * rise});
    const float fadeOutAt = kRiseSeconds - kFadeSeconds;
    float alpha = std::min(time / kFadeSeconds, 1.0f);
    // From 0.8 s on the fade-out replaces the fade-in value. At 0.1 s the text is at y 79.5 with
    // alpha 0.5; at 0.9 s it is at 115.5, again with alpha 0.5.
    if (time > fadeOutAt) alpha = std::max(0.0f, 1 - (time - fadeOutAt) / kFadeSeconds);
    canvasGroup->alpha = alpha;
    if (time >= kRiseSeconds) Deactivate();
}

// Movement stops and the node is hidden before the pool takes the text, so spares wait idle. If
// the pool is full, the node is destroyed.
void BuildProductTextGroup::Deactivate() {
    needMove = false;
    GetNode()->SetActive(false);
    if (!BuildProductTextGroupFactory::Instance().FreeObject(this)) GetNode()->Destroy();
}

void BuildProductTextGroup::OnDestroy() {
    // Keeps the pool from handing out a text that no longer exists.
    BuildProductTextGroupFactory::Instance().Forget(this);
}

float BuildProductTextGroup::Alpha() const {
    return canvasGroup != nullptr ? canvasGroup->alpha : 1.0f;
}

// The view points into the widget's own string, so it holds only until the next Activate rewrites
// that text.
std::string_view BuildProductTextGroup::CoinText() const {
    return coinText != nullptr ? std::string_view(coinText->text) : std::string_view();
}

std::string_view BuildProductTextGroup::PercentText() const {
    return percentText != nullptr ? std::string_view(percentText->text) : std::string_view();
}

bool BuildProductTextGroup::PercentShown() const {
    return percentGroup && percentGroup.Get()->ActiveSelf();
}

BuildProductTextGroup* BuildProductTextGroupFactory::GetObject(engine::Node& parent,
                                                               std::string_view text,
                                                               int32_t percent) {
    BuildProductTextGroup* group = nullptr;
    // Entries with a destroyed node are discarded until a usable text turns up or the pool runs
    // dry.
    while ((group = pool_.GetObject()) != nullptr) {
        if (!group->GetNode()->IsDestroyed()) break;
    }
    if (group == nullptr) {
        std::unique_ptr<engine::Node> made =
            ResourceManager::Instantiate("UI/BuildProductTextGroup");
        if (made == nullptr) {
            engine::Log::Error("BuildProductTextGroup: the text template cannot be made");
            return nullptr;
        }
        // The parent takes ownership of the new node; the factory keeps only a plain pointer to
        // the component.
        engine::Node* node = parent.AddChild(std::move(made));
        group = node->GetComponent<BuildProductTextGroup>();
        if (group == nullptr) group = node->AddComponent<BuildProductTextGroup>();
    }
    group->Activate(parent, text, percent);
    return group;
}

bool BuildProductTextGroupFactory::FreeObject(BuildProductTextGroup* obj) {
    return pool_.FreeObject(obj) != 0;
}

}  // namespace client
