/*
 * Announces a steal or rob, counts down, then hands over to SlotController for the visit. OnShow
 * picks picture and text from the data it was opened with and starts both ways out, the one-second
 * timer and the button. Both end in GoOn, while OnHide and OnDestroy take the timer down.
 */
#include "client/social/SocialEventPanel.h"

#include <string>

#include "client/app/core/Timers.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/rewards/PanelButtons.h"
#include "client/slot/SlotController.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace client {

namespace {

void SetText(const engine::NodeRef& ref, std::string value) {
    engine::Node* n = ref.Get();
    if (auto* text = n != nullptr ? n->GetComponent<engine::Text>() : nullptr)
        text->text = std::move(value);
}

}  // namespace

void SocialEventPanel::OnAwake() {
    isDialog = true;
    engine::Node* base = BaseUI();
    if (base == nullptr) {
        engine::Log::Error("SocialEventPanel: the template has no baseUI");
        return;
    }
    eventImg = engine::NodeRef(base->Find("eventImg"));
    desc = engine::NodeRef(base->Find("desc"));
    continueBtn = engine::NodeRef(base->Find("continueBtn"));
    cdText = engine::NodeRef(base->Find("continueBtn/Image/cdText"));
    if (!eventImg || !desc || !continueBtn || !cdText)
        engine::Log::Error("SocialEventPanel: the template misses a widget");
}

void SocialEventPanel::OnShow() {
    const int32_t* kind = data.As<int32_t>();
    // Anything other than ROB, including no value at all, is presented as a steal.
    const bool rob = kind != nullptr && *kind == static_cast<int32_t>(SlotRewardType::ROB);
    if (engine::Node* n = eventImg.Get())
        if (auto* image = n->GetComponent<engine::Image>())
            if (auto path = CommonUtil::LoadImage(rob ? "slotItem11" : "slotItem9"))
                image->picture = *path;
    SetText(desc, rob ? "You get a chance to rob\nother mayors!"
                      : "You get a chance to take some\nof other mayor's income!");
    // The 3 is on screen at once; the ticks then show 2, 1 and 0, and the one reaching 0 calls
    // GoOn, about three seconds after opening.
    cd = kSeconds;
    SetText(cdText, std::to_string(cd));
    SetInterval::Start(tick_, 1.0f, true);
    PanelButtons::Bind(continueBtn.Get(), this, [this] { GoOn(); });
}

void SocialEventPanel::OnHide() {
    SetInterval::Clear(tick_);
    PanelButtons::Unbind(continueBtn.Get(), this);
}

// Covers destruction without a preceding hide: tick_ is bound to this object and must not fire
// after it is gone.
void SocialEventPanel::OnDestroy() {
    SetInterval::Clear(tick_);
}

void SocialEventPanel::Tick() {
    cd -= 1;
    SetText(cdText, std::to_string(cd));
    if (cd <= 0) GoOn();
}

// Reached from the tap and from Tick; a call that finds the panel already hidden does nothing.
void SocialEventPanel::GoOn() {
    if (isHide) return;
    // Hiding first stops the countdown and the button, so the visit starts once.
    ModuleManager::Instance().Hide(ModuleType::SocialEventPanel);
    SlotController::Instance().GotoOtherPlayerScene();
}

}  // namespace client
