/*
 * Floats a number with its picture upward and destroys both when the move ends. Setup stores the
 * parent node that ShowPopIconItem attaches to, so it has to run first; without a parent a pop is
 * logged and dropped. No list of pops is kept: the completion callback of its own tween removes
 * each one.
 */
#include "client/app/dialogs/PopIconUtil.h"

#include "client/app/Main.h"
#include "client/app/resources/AssetPathUtil.h"
#include "client/app/resources/ResourceManager.h"
#include "client/app/util/CommonUtil.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace client {

std::string_view EnumName(IconType type) {
    switch (type) {
        case IconType::COIN:
            return "COIN";
        case IconType::POWER:
            return "POWER";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return {};
}

std::string_view DisplayText(IconType type) {
    switch (type) {
        case IconType::COIN:
            return "coinImg";
        case IconType::POWER:
            return "powerImg";
    }
    return {};
}

void PopIconUtil::Setup() {
    Main* main = Main::Instance();
    parent_ = engine::NodeRef(main != nullptr ? main->UILayer() : nullptr);
}

void PopIconUtil::ShowPopIconItem(std::string text, IconType type, float time) {
    engine::Node* parent = parent_.Get();
    engine::App* app = engine::App::Current();
    if (parent == nullptr || app == nullptr) {
        engine::Log::Warn("icon pop without a panel root: {}", text);
        return;
    }
    std::unique_ptr<engine::Node> made =
        ResourceManager::Instantiate(AssetPathUtil::GetUI("PopIconItem"));
    if (made == nullptr) return;
    engine::Node* pop = parent->AddChild(std::move(made));

    engine::Node* num = pop->Find("numText");
    // A missing number, text or picture node skips only its own part of the layout; the pop still
    // floats.
    if (auto* t = num != nullptr ? num->GetComponent<engine::Text>() : nullptr) {
        t->text = std::move(text);
        t->wrap = false;
        // The number sizes to its text and the picture sits just left of it, so the pair stays
        // centred whatever the number's length.
        num->SetSize({t->PreferredWidth(), num->Size().y});
        if (engine::Node* icon = num->Find("iconImg")) {
            if (auto* img = icon->GetComponent<engine::Image>())
                img->picture = "Texture/" + CommonUtil::ToDescription(type);
            // With a number 60 wide and a picture 40 wide, the picture goes to -58 from the number
            // and the number to 24, so the pair spans -54 to 54.
            icon->SetPosition({-(num->Size().x + icon->Size().x) / 2 - kIconGap, 0});
            num->SetPosition({(icon->Size().x + kIconGap) / 2, num->Position().y});
        }
    }
    pop->SetAnchor({0, 0});
    pop->SetPosition({0, 0});
    app->Tweens()
        .MoveY(*pop, kRise, time)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([ref = pop->Ref()] {
            // The node may be gone before the move ends, so the callback holds a reference and
            // checks it.
            if (engine::Node* p = ref.Get()) p->Destroy();
        });
}

}  // namespace client
