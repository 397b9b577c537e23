/*
 * Lists the mayors held by VisitController and offers a share that earns a reward.
 * AddEventListener requests the list, OnShow sizes the scroll list and connects buttons and the
 * reward listener, and OnHide undoes those connections. Rows are created by the fill callback and
 * kept per node in rows_. The share button's look follows VisitController's isShare, read on
 * opening and again when the reward event arrives.
 */
#include "client/social/SocialPanel.h"

#include "client/app/events/BaseEvent.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/net/HttpManager.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/PanelButtons.h"
#include "client/social/VisitController.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollList.h"

namespace client {

void SocialPanel::OnAwake() {
    CommonAppModule::OnAwake();
    isDialog = true;
    cmdEnum = net::CmdEnum::GET_SOCIAL_LIST;
    engine::Node* base = BaseUI();
    if (base == nullptr) {
        engine::Log::Error("SocialPanel: the template has no baseUI");
        return;
    }
    emptyGroup = engine::NodeRef(base->Find("emptyGroup"));
    viewport = engine::NodeRef(base->Find("Scroll View/Viewport"));
    shareBtn = engine::NodeRef(base->Find("shareGroup/shareBtn"));
    closeBtn = engine::NodeRef(base->Find("closeBtn"));
    if (!emptyGroup || viewport.GetComponent<engine::ScrollList>() == nullptr || !shareBtn ||
        !closeBtn)
        engine::Log::Error("SocialPanel: the template misses a widget");
    if (engine::ScrollList* list = viewport.GetComponent<engine::ScrollList>())
        list->SetFill([this](int index, engine::Node& node) {
            const auto& mayors = VisitController::Instance().list;
            // The mayors are read live from VisitController, so an index from before a shorter
            // list arrived must be dropped here.
            if (index < 0 || static_cast<size_t>(index) >= mayors.size()) return;
            // A node keeps its SocialItem for the panel's life and only gets new data, which keeps
            // its tap bound once.
            std::unique_ptr<SocialItem>& row = rows_[&node];
            if (!row) row = std::make_unique<SocialItem>(node);
            row->SetInfo(mayors[static_cast<size_t>(index)]);
        });
}

void SocialPanel::AddEventListener() {
    CommonAppModule::AddEventListener();
    HttpManager::Instance().ReqGetSocialList();
}

void SocialPanel::OnShow() {
    CommonAppModule::OnShow();
    const auto count = static_cast<int>(VisitController::Instance().list.size());
    if (engine::ScrollList* list = viewport.GetComponent<engine::ScrollList>())
        list->SetCount(count);
    if (engine::Node* empty = emptyGroup.Get()) empty->SetActive(count == 0);
    RenderShareBtn();
    PanelButtons::Bind(closeBtn.Get(), this,
                       [] { ModuleManager::Instance().Hide(ModuleType::SocialPanel); });
    PanelButtons::Bind(shareBtn.Get(), this, [] {
        HostCallUtil& host = HostCallUtil::Instance();
        host.ReportEvent(Category::Related_mayors, EventName::tm_related_mayors_share,
                         ReportEventType::tab, WayType::None);
        // The reward is requested only when the host reports a completed share. The callback
        // captures nothing from the panel, so the answer may come after the panel has closed.
        host.Share(ShareChannel::Facebook, [](bool shared) {
            if (shared) HttpManager::Instance().ReqReceiveShareReward();
        });
    });
    // The flag keeps a repeated OnShow from registering the listener twice, which would also leave
    // one behind after a single removal.
    if (!listening_) {
        listening_ = true;
        HttpManager::Instance().AddEventListener(
            EventType::RECEIVE_SHARE_REWARD,
            EventListener::Bind<&SocialPanel::OnReceiveShareReward>(this));
    }
}

void SocialPanel::OnHide() {
    PanelButtons::Unbind(closeBtn.Get(), this);
    PanelButtons::Unbind(shareBtn.Get(), this);
    StopListening();
}

void SocialPanel::OnDestroy() {
    StopListening();
}

// Called from both OnHide and OnDestroy; the flag turns the second call into a no-op. The removal
// has to name the same event, method and object as the registration in OnShow.
void SocialPanel::StopListening() {
    if (!listening_) return;
    listening_ = false;
    HttpManager::Instance().RemoveEventListener(
        EventType::RECEIVE_SHARE_REWARD,
        EventListener::Bind<&SocialPanel::OnReceiveShareReward>(this));
}

void SocialPanel::RenderShareBtn() {
    engine::Node* n = shareBtn.Get();
    auto* button = n != nullptr ? n->GetComponent<engine::Button>() : nullptr;
    if (button == nullptr) return;
    // Once the reward is taken the button turns grey; ShareEnabled reports the resulting state.
    const bool taken = VisitController::Instance().isShare;
    CommonUtil::SetGray(*button, taken, !taken);
}

// A missing node or Button counts as not enabled.
bool SocialPanel::ShareEnabled() const {
    engine::Node* n = shareBtn.Get();
    auto* button = n != nullptr ? n->GetComponent<engine::Button>() : nullptr;
    return button != nullptr && button->Enabled();
}

// The event's content is not used: isShare is read afresh, so it must be up to date before this
// event is sent.
void SocialPanel::OnReceiveShareReward(const BaseEvent&) {
    RenderShareBtn();
}

const SocialItem* SocialPanel::ItemOn(const engine::Node* node) const {
    const auto it = rows_.find(node);
    return it != rows_.end() ? it->second.get() : nullptr;
}

}  // namespace client
