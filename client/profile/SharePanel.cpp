/*
 * Slides the share sheet up, passes a tapped channel to the host and slides the sheet away again.
 * OnAwake collects the buttons and parks the sheet at its closed height, and OnShow binds them to
 * OnButton, which ends in SlideAway whichever button was tapped. closing_ blocks further taps
 * during the slide-out and lets a new opening cancel the pending hide.
 */
#include "client/profile/SharePanel.h"

#include "client/app/modules/ModuleManager.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/PanelButtons.h"
#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenService.h"

namespace client {

namespace {
void SetY(engine::Node& node, float y) {
    node.SetPosition({node.Position().x, y});
}
}  // namespace

void SharePanel::OnAwake() {
    engine::Node* base = BaseUI();
    if (base == nullptr) return;
    // Cancel is bound like the share buttons; it matches no channel in OnButton and so just slides
    // the sheet away.
    if (engine::Node* cancel = base->Find("cancelBtn")) buttons_.emplace_back(cancel);
    if (engine::Node* btns = base->Find("btns"))
        for (size_t i = 0; i < btns->ChildCount(); ++i) buttons_.emplace_back(btns->Child(i));
    mask_ = engine::NodeRef(GetNode()->Find("mask"));
    // The mask stays off until the sheet has arrived, and SlideAway turns it off before the sheet
    // leaves.
    if (engine::Node* mask = mask_.Get()) mask->SetActive(false);
    SetY(*base, SHARE_PANELY);
}

void SharePanel::OnShow() {
    closing_ = false;
    engine::Node* base = BaseUI();
    engine::App* app = engine::App::Current();
    if (base != nullptr && app != nullptr) {
        // Stops a slide-out that is still running, so that two tweens do not pull the sheet in
        // opposite directions.
        app->Tweens().KillTweensOf(*base, engine::TweenProperty::Position);
        // The callback holds its own copy of the node reference and not the panel, and checks that
        // the mask still exists when the slide ends.
        app->Tweens().MoveY(*base, 0, kSlideSeconds).OnComplete([mask = mask_] {
            if (engine::Node* m = mask.Get()) m->SetActive(true);
        });
    } else if (base != nullptr) {
        // Without an app nothing can be animated, so the end state of the slide is set directly.
        SetY(*base, 0);
        if (engine::Node* m = mask_.Get()) m->SetActive(true);
    }
    for (const engine::NodeRef& ref : buttons_)
        if (engine::Node* node = ref.Get())
            PanelButtons::Bind(node, this, [this, name = node->Name()] { OnButton(name); });
    HostCallUtil::Instance().ReportEvent(Category::Sharepage, EventName::tm_pv, ReportEventType::pv,
                                         WayType::None);
}

void SharePanel::OnHide() {
    for (const engine::NodeRef& ref : buttons_) PanelButtons::Unbind(ref.Get(), this);
}

void SharePanel::OnButton(std::string_view name) {
    // A second tap while the sheet is leaving is ignored, so a quick double tap on a channel
    // shares once.
    if (closing_) return;
    HostCallUtil& hostCall = HostCallUtil::Instance();
    if (name == "fbBtn")
        hostCall.Share(ShareChannel::Facebook, {});
    else if (name == "msgBtn")
        hostCall.Share(ShareChannel::Messenger, {});
    else if (name == "whatsAppBtn")
        hostCall.Share(ShareChannel::Whatsapp, {});
    else if (name == "twitterBtn")
        hostCall.Share(ShareChannel::Twitter, {});
    SlideAway();
}

void SharePanel::SlideAway() {
    closing_ = true;
    if (engine::Node* m = mask_.Get()) m->SetActive(false);
    engine::Node* base = BaseUI();
    engine::App* app = engine::App::Current();
    // With nothing to animate the sheet hides at once; closing_ then stays set until the next
    // OnShow clears it.
    if (base == nullptr || app == nullptr) {
        ModuleManager::Instance().Hide(ModuleType::SharePanel);
        return;
    }
    app->Tweens().KillTweensOf(*base, engine::TweenProperty::Position);
    app->Tweens().MoveY(*base, SHARE_PANELY, kSlideSeconds).OnComplete([this] {
        // If OnShow has run in the meantime closing_ is false, and the newly opened sheet is left
        // standing.
        if (closing_) ModuleManager::Instance().Hide(ModuleType::SharePanel);
        closing_ = false;
    });
}

}  // namespace client
