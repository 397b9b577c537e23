/*
 * Drives a dialog for one video, whose ad name and report events come from the derived class.
 * OnShow binds the buttons and starts listening for ad successes; a tap on the watch button
 * reports and requests the video, and the dialog hides once a success carries its own ad name.
 * OnHide takes back the bindings and the listener, so the next showing starts afresh.
 */
#include "client/rewards/AdOfferPanel.h"

#include "client/app/events/BaseEvent.h"
#include "client/app/modules/ModuleManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/PanelButtons.h"
#include "engine/core/Node.h"

namespace client {

void AdOfferPanel::OnAwake() {
    isDialog = true;
    watchBtn_ = engine::NodeRef(GetNode()->Find("baseUI/watchBtn"));
    closeBtn_ = engine::NodeRef(GetNode()->Find("baseUI/closeBtn"));
}

void AdOfferPanel::OnShow() {
    PanelButtons::Bind(watchBtn_.Get(), this, [this] { OnWatch(); });
    PanelButtons::Bind(closeBtn_.Get(), this,
                       [this] { ModuleManager::Instance().Hide(GetModuleType()); });
    AdMananger::Instance().AddEventListener(
        EventType::AD_DISPLAY_SUCCESS,
        EventListener::Bind<&AdOfferPanel::OnAdDisplaySuccess>(this));
    HostCallUtil::Instance().ReportEvent(Category::Homepage, showEvent_, ReportEventType::pv,
                                         WayType::None);
}

void AdOfferPanel::OnHide() {
    PanelButtons::Unbind(watchBtn_.Get(), this);
    PanelButtons::Unbind(closeBtn_.Get(), this);
    StopListening();
}

void AdOfferPanel::OnDestroy() {
    // Covers a panel destroyed without being hidden first, whose listener would otherwise keep a
    // pointer to it.
    StopListening();
}

void AdOfferPanel::StopListening() {
    AdMananger::Instance().RemoveEventListener(
        EventType::AD_DISPLAY_SUCCESS,
        EventListener::Bind<&AdOfferPanel::OnAdDisplaySuccess>(this));
}

void AdOfferPanel::OnWatch() {
    HostCallUtil::Instance().ReportEvent(Category::Homepage, clickEvent_, ReportEventType::tab,
                                         WayType::None);
    AdMananger::Instance().ShowAd(adName_, AdType::reward);
}

void AdOfferPanel::OnAdDisplaySuccess(const BaseEvent& e) {
    // The event carries the name of the ad that succeeded, so another ad's success leaves this
    // dialog open.
    if (e.EventObj().AsText() != EnumName(adName_)) return;
    ModuleManager::Instance().Hide(GetModuleType());
}

}  // namespace client
