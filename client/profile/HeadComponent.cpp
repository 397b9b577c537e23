/*
 * Draws the player's portrait into the icon node and answers taps on it. Awake finds the icon,
 * OnEnable draws once and then subscribes, and an UPDATE_HEAD_ICON notice draws again through the
 * same Render. Render reads the player's record afresh each time, so its callers pass nothing in.
 * The listener and the click handler are both taken back in OnDisable.
 */
#include "client/profile/HeadComponent.h"

#include "client/app/events/BaseEvent.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/Constant.h"
#include "client/net/HttpManager.h"
#include "client/platform/HostCallUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "protocol/records/PlayerRecords.h"

namespace client {

namespace {
constexpr int32_t kFemale = 2;
}

void HeadComponent::Awake() {
    if (engine::Node* node = GetNode()->Find("icon")) {
        icon = node->Ref();
        // Kept from the template so that a default portrait can return to this size after a
        // downloaded one has been shown.
        iconSize_ = node->Size();
    }
}

void HeadComponent::OnEnable() {
    // Notices sent while the widget was disabled did not reach it, so it catches up by drawing
    // here.
    Render();
    HttpManager::Instance().AddEventListener(
        EventType::UPDATE_HEAD_ICON, EventListener::Bind<&HeadComponent::OnUpdateHeadIcon>(this));
    // The handler is registered under this component as owner, which is what OnDisable uses to
    // remove it from the button.
    if (engine::Node* node = icon.Get())
        if (auto* button = node->GetComponent<engine::Button>())
            button->onClick.AddUnique({this, 0}, [this] { OnClickIcon(); });
}

void HeadComponent::OnDisable() {
    StopListening();
    if (engine::Node* node = icon.Get())
        if (auto* button = node->GetComponent<engine::Button>()) button->onClick.RemoveOwner(this);
}

void HeadComponent::OnDestroy() {
    StopListening();
}

void HeadComponent::StopListening() {
    HttpManager::Instance().RemoveEventListener(
        EventType::UPDATE_HEAD_ICON, EventListener::Bind<&HeadComponent::OnUpdateHeadIcon>(this));
}

void HeadComponent::OnUpdateHeadIcon(const BaseEvent&) {
    Render();
}

void HeadComponent::Render() {
    engine::Node* node = icon.Get();
    // Without an icon nothing is drawn and the remembered avatar address stays as it was.
    if (node == nullptr) return;
    const net::UserData* user = HttpManager::Instance().UserData();
    // This is a copy, so clearing it below leaves the player's record untouched.
    std::string url = user != nullptr ? user->profile.avatar : std::string();
    // An address such as "avatars/7.png" is cleared here and then takes the same path as an empty
    // one.
    if (!url.empty() && !url.starts_with("https://") && !url.starts_with("http://")) {
        engine::Log::WarnOnce(
            "HeadComponent: the portrait address is not a web address; "
            "showing the default picture");
        url.clear();
    }
    if (url.empty()) {
        // A missing record or any gender value other than kFemale leads to the male picture.
        const bool female = user != nullptr && user->profile.gender == kFemale;
        // Scale and size are both put back, since an earlier downloaded portrait leaves the node
        // at kRemoteScale.
        node->SetScale(1.0f);
        node->SetSize(iconSize_);
        if (auto path = CommonUtil::LoadImage(female ? Constant::DEFAULT_FEMALE_PLAYER_ICON
                                                     : Constant::DEFAULT_MALE_PLAYER_ICON))
            if (auto* image = node->GetComponent<engine::Image>()) image->picture = *path;
    } else {
        // The default picture stands until the portrait has arrived, and stays if it never does.
        const bool female = user->profile.gender == kFemale;
        // The record read just above cannot be null here, because a non-empty address can only
        // have come from it.
        if (auto path = CommonUtil::LoadImage(female ? Constant::DEFAULT_FEMALE_PLAYER_ICON
                                                     : Constant::DEFAULT_MALE_PLAYER_ICON))
            if (auto* image = node->GetComponent<engine::Image>()) image->picture = *path;
        node->SetScale(kRemoteScale);
        CommonUtil::LoadImage(url, *node, kRemoteSize, kRemoteSize);
    }
    // What is remembered is the address after the check, so a rejected one also reads as empty in
    // Avatar().
    avatar = url;
}

void HeadComponent::OnClickIcon() {
    // A tap that arrives while the widget or one of its parents is inactive is dropped before it
    // is reported.
    if (!GetNode()->ActiveInHierarchy()) return;
    HostCallUtil::Instance().ReportEvent(Category::Homepage, EventName::tm_avatar_click,
                                         ReportEventType::tab, WayType::None);
    // The panel manager logs the tap while the player info panel is not registered.
    ModuleManager::Instance().Show(ModuleType::PlayerInfoPanel);
}

}  // namespace client
