/*
 * Wires a two-button dialog that leads to a cool-down video. Showing it binds the buttons and
 * subscribes to the ad manager; confirming calls ReqReduceCD and leaves the dialog open until
 * AD_DISPLAY_SUCCESS arrives for the matching ad. Hiding undoes both, and listening_ lets hide and
 * destroy share one clean-up.
 */
#include "client/slot/SlotWatchAdTipPanel.h"

#include "client/app/events/BaseEvent.h"
#include "client/app/modules/ModuleManager.h"
#include "client/platform/AdMananger.h"
#include "client/rewards/PanelButtons.h"
#include "client/slot/SlotController.h"

namespace client {

void SlotWatchAdTipPanel::OnAwake() {
    isDialog = true;
    if (engine::Node* base = BaseUI()) {
        if (engine::Node* n = base->Find("cancelBtn")) cancelBtn = n->Ref();
        if (engine::Node* n = base->Find("confirmBtn")) confirmBtn = n->Ref();
    }
}

void SlotWatchAdTipPanel::OnShow() {
    PanelButtons::Bind(cancelBtn.Get(), this,
                       [] { ModuleManager::Instance().Hide(ModuleType::SlotWatchAdTipPanel); });
    PanelButtons::Bind(confirmBtn.Get(), this, [] { SlotController::Instance().ReqReduceCD(); });
    AdMananger::Instance().AddEventListener(
        EventType::AD_DISPLAY_SUCCESS,
        EventListener::Bind<&SlotWatchAdTipPanel::OnAdDisplaySuccess>(this));
    listening_ = true;
}

void SlotWatchAdTipPanel::OnHide() {
    PanelButtons::Unbind(cancelBtn.Get(), this);
    PanelButtons::Unbind(confirmBtn.Get(), this);
    StopListening();
}

void SlotWatchAdTipPanel::OnDestroy() {
    StopListening();
}

void SlotWatchAdTipPanel::StopListening() {
    // OnDestroy may follow an OnHide that already unsubscribed, so a second call does nothing.
    if (!listening_) return;
    listening_ = false;
    AdMananger::Instance().RemoveEventListener(
        EventType::AD_DISPLAY_SUCCESS,
        EventListener::Bind<&SlotWatchAdTipPanel::OnAdDisplaySuccess>(this));
}

void SlotWatchAdTipPanel::OnAdDisplaySuccess(const BaseEvent& e) {
    // The event carries the name of the ad shown; success of an ad other than ReducePowerCd leaves
    // the dialog open.
    if (e.EventObj().AsText() == EnumName(AdName::ReducePowerCd))
        ModuleManager::Instance().Hide(ModuleType::SlotWatchAdTipPanel);
}

}  // namespace client
