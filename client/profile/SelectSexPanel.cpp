/*
 * Lets the player pick a gender and sends it when confirmed. OnShow sets the toggles from the
 * current gender and binds the handlers, OnToggle records the choice in isMale, and OnConfirm
 * sends it. The panel does not hide itself on confirming but waits for UPDATE_HEAD_ICON.
 */
#include "client/profile/SelectSexPanel.h"

#include "client/app/events/BaseEvent.h"
#include "client/app/modules/ModuleManager.h"
#include "client/net/HttpManager.h"
#include "client/rewards/PanelButtons.h"
#include "engine/core/Node.h"
#include "engine/ui/Toggle.h"

namespace client {

namespace {
// Gives null both for a node that is gone and for one without a Toggle, so callers need a single
// check.
engine::Toggle* ToggleOf(const engine::NodeRef& ref) {
    engine::Node* node = ref.Get();
    return node != nullptr ? node->GetComponent<engine::Toggle>() : nullptr;
}
}  // namespace

void SelectSexPanel::OnAwake() {
    isDialog = true;
    engine::Node* base = BaseUI();
    if (base == nullptr) return;
    closeBtn_ = engine::NodeRef(base->Find("closeBtn"));
    confirmBtn_ = engine::NodeRef(base->Find("confirmBtn"));
    if (engine::Node* group = base->Find("toggleGroup")) {
        for (size_t i = 0; i < group->ChildCount(); ++i) {
            engine::Node* child = group->Child(i);
            // Children that are not toggles are passed over; otherwise one of them would be taken
            // for the female toggle by the else below.
            if (child->GetComponent<engine::Toggle>() == nullptr) continue;
            if (child->Name() == "maleToggle")
                maleToggle_ = child->Ref();
            else
                femaleToggle_ = child->Ref();
        }
    }
}

void SelectSexPanel::OnShow() {
    PanelButtons::Bind(closeBtn_.Get(), this,
                       [] { ModuleManager::Instance().Hide(ModuleType::SelectSexPanel); });
    PanelButtons::Bind(confirmBtn_.Get(), this, [this] { OnConfirm(); });
    // Read again at every opening, so a choice that was toggled but not confirmed last time is
    // forgotten.
    isMale = HttpManager::Instance().IsMale();
    // Both toggles are set before the handlers are added below, so this setup does not pass
    // through OnToggle as if the player had tapped.
    if (engine::Toggle* male = ToggleOf(maleToggle_)) male->SetIsOn(isMale, false);
    if (engine::Toggle* female = ToggleOf(femaleToggle_)) female->SetIsOn(!isMale, false);
    // Each handler carries its own node, which OnToggle uses to tell the two toggles apart by
    // address.
    for (const engine::NodeRef* ref : {&maleToggle_, &femaleToggle_})
        if (engine::Toggle* t = ToggleOf(*ref))
            t->onValueChanged.AddUnique({this, 0},
                                        [this, node = ref->Get()](bool on) { OnToggle(node, on); });
    HttpManager::Instance().AddEventListener(
        EventType::UPDATE_HEAD_ICON, EventListener::Bind<&SelectSexPanel::OnUpdateHeadIcon>(this));
}

void SelectSexPanel::OnHide() {
    PanelButtons::Unbind(closeBtn_.Get(), this);
    PanelButtons::Unbind(confirmBtn_.Get(), this);
    // Removal goes by owner, matching the key {this, 0} used in OnShow, and skips a toggle that no
    // longer exists.
    for (const engine::NodeRef* ref : {&maleToggle_, &femaleToggle_})
        if (engine::Toggle* t = ToggleOf(*ref)) t->onValueChanged.RemoveOwner(this);
    StopListening();
}

void SelectSexPanel::OnDestroy() {
    StopListening();
}

void SelectSexPanel::StopListening() {
    HttpManager::Instance().RemoveEventListener(
        EventType::UPDATE_HEAD_ICON, EventListener::Bind<&SelectSexPanel::OnUpdateHeadIcon>(this));
}

void SelectSexPanel::OnToggle(const engine::Node* toggle, bool isOn) {
    // Either toggle turned on decides; the group turns the other one off, which says nothing new.
    if (!isOn) return;
    // Going from male to female, the female toggle's "on" sets this to false, and the male
    // toggle's "off" has already returned above.
    isMale = toggle == maleToggle_.Get();
}

void SelectSexPanel::OnConfirm() {
    // Until this call the choice exists only in isMale, so leaving by the close button sends
    // nothing.
    HttpManager::Instance().ReqSelectGender(isMale);
}

void SelectSexPanel::OnUpdateHeadIcon(const BaseEvent&) {
    // Any UPDATE_HEAD_ICON notice closes the panel while it is shown, whatever caused it.
    ModuleManager::Instance().Hide(ModuleType::SelectSexPanel);
}

}  // namespace client
