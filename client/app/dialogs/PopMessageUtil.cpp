/*
 * Floats short texts upward and lists those in flight, which is how a repeated text is recognised.
 * Setup supplies the parent and empties the list. ShowSimpleItem builds and sizes the toast,
 * records it and starts the move; on completion Finish drops the record and destroys the node.
 */
#include "client/app/dialogs/PopMessageUtil.h"

#include <algorithm>

#include "client/app/Main.h"
#include "client/app/resources/AssetPathUtil.h"
#include "client/app/resources/ResourceManager.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Text.h"

namespace client {

void PopMessageUtil::Setup() {
    Main* main = Main::Instance();
    parent_ = engine::NodeRef(main != nullptr ? main->UILayer() : nullptr);
    // Only the records go: a toast still floating keeps its tween, and Finish destroys it even
    // though it finds no entry.
    floatTextLst_.clear();
}

engine::Node* PopMessageUtil::FloatingToast(std::string_view text) const {
    for (const Floating& f : floatTextLst_)
        if (f.text == text && f.toast) return f.toast.Get();
    return nullptr;
}

void PopMessageUtil::ShowSimpleItem(std::string text, POPTYPE type, float time) {
    // A toast whose node went away without finishing (its parent was cleared) no longer counts.
    std::erase_if(floatTextLst_, [](const Floating& f) { return !f.toast; });
    if (FloatingToast(text) != nullptr) return;
    engine::Node* parent = parent_.Get();
    engine::App* app = engine::App::Current();
    if (parent == nullptr || app == nullptr) {
        engine::Log::Warn("toast without a panel root: {}", text);
        return;
    }
    std::unique_ptr<engine::Node> made =
        ResourceManager::Instantiate(AssetPathUtil::GetUI("PopItem"));
    if (made == nullptr) return;
    engine::Node* toast = parent->AddChild(std::move(made));  // last child: drawn on top

    if (engine::Node* label = toast->Find("Text")) {
        if (auto* t = label->GetComponent<engine::Text>()) {
            t->text = text;
            t->color = type == POPTYPE::warning ? kWarningColor : kNormalColor;
            // The background hugs the text; a text wider than the frame wraps inside 650 units.
            const engine::Vec2 pad{toast->Size().x - label->Size().x,
                                   toast->Size().y - label->Size().y};
            const float width = t->PreferredWidth();
            // With a padding of 40, a text 300 wide gives a toast of 340; one 900 wide wraps at
            // 650 in a toast of 690, which grows taller only if the wrapped lines need it.
            if (width > maxFrameWidth) {
                t->wrap = true;
                const float height =
                    std::max(toast->Size().y, t->PreferredHeight(maxFrameWidth) + pad.y);
                toast->SetSize({maxFrameWidth + pad.x, height});
                label->SetSize({maxFrameWidth, height});
            } else {
                t->wrap = false;
                label->SetSize({width, label->Size().y});
                toast->SetSize({width + pad.x, toast->Size().y});
            }
        }
    }
    toast->SetAnchor({0, 0});
    toast->SetPosition({0, 0});
    // The text is moved away only here, because the duplicate check, the warning and the label
    // read it above.
    floatTextLst_.push_back({std::move(text), toast->Ref()});
    app->Tweens()
        .MoveY(*toast, kRise, time)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([this, ref = toast->Ref()] {
            // If the node went away first, its entry stays until the next ShowSimpleItem sweeps it
            // out.
            if (engine::Node* t = ref.Get()) Finish(t);
        });
}

void PopMessageUtil::Finish(engine::Node* toast) {
    // The entry goes first, while its reference still leads to the node it is compared with.
    std::erase_if(floatTextLst_, [toast](const Floating& f) { return f.toast.Get() == toast; });
    toast->Destroy();
}

}  // namespace client
