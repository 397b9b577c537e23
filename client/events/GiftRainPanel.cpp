/*
 * Shows one offered rain and turns the player's choice into a start request. OnShow copies the
 * offer into `config`, and the buttons work from that copy. The video button goes through
 * AdMananger and comes back in OnAdDisplaySuccess, the energy button goes straight to StartRain,
 * and both end in GameController. Sending the request does not close the dialog; the
 * START_GIFT_RAIN or START_COIN_RAIN event does. OnShow and OnHide are a pair: the bindings,
 * listeners and plane halt made by the first are undone by the second.
 */
#include "client/events/GiftRainPanel.h"

#include <fmt/format.h>

#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/net/HttpManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/PanelButtons.h"
#include "client/town/GameController.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace client {

namespace {

// The placeholders are filled through fmt::runtime, so a wrong one throws fmt::format_error in
// OnShow instead of failing the build.
constexpr std::string_view kNormalDesc = "Gift Rain lasts for <color='#E62D2E'>{0}Secs</color>";
constexpr std::string_view kMultiple = "x{0}";
constexpr std::string_view kRareDesc = "{0} special gifts";

// Gives null when the node is missing or has no T on it, so the text fields filled from here are
// tested before use.
template <typename T>
T* ComponentAt(engine::Node* root, const char* path) {
    engine::Node* node = root->Find(path);
    if (node == nullptr) engine::Log::Error("GiftRainPanel: the template has no {}", path);
    return node != nullptr ? node->GetComponent<T>() : nullptr;
}

engine::NodeRef NodeAt(engine::Node* root, const char* path) {
    engine::Node* node = root->Find(path);
    if (node == nullptr) engine::Log::Error("GiftRainPanel: the template has no {}", path);
    return engine::NodeRef(node);
}

}  // namespace

// Looks the widgets up once for all later showings. The paths are the contract with the template:
// a renamed node is logged and leaves its field empty.
void GiftRainPanel::OnAwake() {
    engine::Node* root = GetNode();
    normalGroup = NodeAt(root, "baseUI/normalGroup");
    rareGroup = NodeAt(root, "baseUI/rareGroup");
    coinGroup = NodeAt(root, "baseUI/coinGroup");
    desc = ComponentAt<engine::Text>(root, "baseUI/desc");
    multipleText = ComponentAt<engine::Text>(root, "baseUI/rareGroup/multipleText");
    freeBtn = NodeAt(root, "baseUI/freeBtn");
    chargeBtn = NodeAt(root, "baseUI/chargeBtn");
    closeBtn = NodeAt(root, "baseUI/closeBtn");
}

void GiftRainPanel::OnShow() {
    const auto* offered = data.As<config::GiftRainConfig>();
    if (offered == nullptr) engine::Log::Warn("GiftRainPanel: shown without a gift rain");
    // Without an offer a default config replaces that of the last showing, so an earlier rain's id
    // and type do not linger.
    config = offered != nullptr ? *offered : config::GiftRainConfig{};
    const int32_t type = config.gift_rain_type;
    if (engine::Node* n = normalGroup.Get()) n->SetActive(type == config::GiftRainConfig::kNormal);
    if (engine::Node* n = rareGroup.Get()) n->SetActive(type == config::GiftRainConfig::kRare);
    if (engine::Node* n = coinGroup.Get()) n->SetActive(type == config::GiftRainConfig::kCoin);
    if (desc != nullptr) {
        if (type == config::GiftRainConfig::kNormal) {
            // `last_cd` is in milliseconds: 15000 shows as "15Secs".
            desc->text = fmt::format(fmt::runtime(kNormalDesc), config.last_cd / 1000);
        } else if (type == config::GiftRainConfig::kRare) {
            desc->text = fmt::format(fmt::runtime(kRareDesc), config.special_rain_building_amount);
        } else {
            desc->text.clear();
        }
    }
    // This text sits inside rareGroup, which is inactive for the other kinds, so it is left alone
    // for them.
    if (multipleText != nullptr && type == config::GiftRainConfig::kRare)
        multipleText->text =
            fmt::format(fmt::runtime(kMultiple), config.special_rain_building_amount);
    const net::UserData* user = HttpManager::Instance().UserData();
    // Missing user data counts as no videos left, which leaves the button gray and not
    // interactable.
    const bool videosLeft = user != nullptr && user->profile.gift_rain_ad_times > 0;
    if (auto* button = freeBtn.GetComponent<engine::Button>()) {
        CommonUtil::SetGray(*button, !videosLeft, videosLeft);
        button->interactable = videosLeft;
    }
    PanelButtons::Bind(freeBtn.Get(), this, [this] { OnFree(); });
    PanelButtons::Bind(chargeBtn.Get(), this, [this] { OnCharge(); });
    PanelButtons::Bind(closeBtn.Get(), this, [this] { OnClose(); });
    // RandomEvent1 takes this payload as its `startMove`: false holds the plane here, and the true
    // sent by OnHide lets it fly on.
    GlobalDispatcher::Instance().DispatchEvent(EventType::CHANGE_GIFT_RAIN_STATUS, false);
    // The flag keeps a second OnShow without an OnHide between from adding the listeners twice.
    if (!listening_) {
        listening_ = true;
        AdMananger::Instance().AddEventListener(
            EventType::AD_DISPLAY_SUCCESS,
            EventListener::Bind<&GiftRainPanel::OnAdDisplaySuccess>(this));
        GamesManager& global = GlobalDispatcher::Instance();
        global.AddEventListener(EventType::START_GIFT_RAIN,
                                EventListener::Bind<&GiftRainPanel::OnRainStarted>(this));
        global.AddEventListener(EventType::START_COIN_RAIN,
                                EventListener::Bind<&GiftRainPanel::OnRainStarted>(this));
    }
    HostCallUtil::Instance().ReportEvent(Category::Homepage, EventName::tm_building_rain_popovers,
                                         ReportEventType::pv, WayType::None);
}

void GiftRainPanel::OnHide() {
    PanelButtons::Unbind(freeBtn.Get(), this);
    PanelButtons::Unbind(chargeBtn.Get(), this);
    PanelButtons::Unbind(closeBtn.Get(), this);
    StopListening();
    GlobalDispatcher::Instance().DispatchEvent(EventType::CHANGE_GIFT_RAIN_STATUS, true);
}

// Covers a panel destroyed while still shown; listeners bound to `this` would otherwise outlive
// it. After an OnHide the call does nothing.
void GiftRainPanel::OnDestroy() {
    StopListening();
}

// Each removal must name the same dispatcher, event and method as its addition in OnShow; a
// listener added there needs its line here too.
void GiftRainPanel::StopListening() {
    if (!listening_) return;
    listening_ = false;
    AdMananger::Instance().RemoveEventListener(
        EventType::AD_DISPLAY_SUCCESS,
        EventListener::Bind<&GiftRainPanel::OnAdDisplaySuccess>(this));
    GamesManager& global = GlobalDispatcher::Instance();
    global.RemoveEventListener(EventType::START_GIFT_RAIN,
                               EventListener::Bind<&GiftRainPanel::OnRainStarted>(this));
    global.RemoveEventListener(EventType::START_COIN_RAIN,
                               EventListener::Bind<&GiftRainPanel::OnRainStarted>(this));
}

// Asks for the video and nothing more; the rain is requested once OnAdDisplaySuccess hears of it.
void GiftRainPanel::OnFree() {
    HostCallUtil::Instance().ReportEvent(Category::Homepage,
                                         EventName::tm_building_rain_popovers_click,
                                         ReportEventType::task, WayType::GiftRainAd);
    AdMananger::Instance().ShowAd(AdName::BuildRain, AdType::reward);
}

// The tap is reported before the energy check, so taps without energy are in the report as well.
void GiftRainPanel::OnCharge() {
    HostCallUtil::Instance().ReportEvent(Category::Homepage,
                                         EventName::tm_building_rain_popovers_click,
                                         ReportEventType::task, WayType::GiftRainPower);
    const net::UserData* user = HttpManager::Instance().UserData();
    if (user == nullptr || user->profile.energy.energy <= 0) return;
    StartRain(1);
}

void GiftRainPanel::OnClose() {
    ModuleManager::Instance().Hide(ModuleType::GiftRainPanel);
}

// A coin rain is requested without an id; normal and rare rains share the other request and are
// told apart by `gift_rain_id`.
void GiftRainPanel::StartRain(int32_t startType) {
    GameController& town = GameController::Instance();
    if (config.gift_rain_type == config::GiftRainConfig::kCoin) {
        town.ReqStartCoinRain(startType);
    } else {
        town.ReqStartGiftRain(config.gift_rain_id, startType);
    }
}

// The event is heard for other ads too, so the ad's name decides whether this video was the one
// for the rain.
void GiftRainPanel::OnAdDisplaySuccess(const BaseEvent& e) {
    if (e.EventObj().AsText() != EnumName(AdName::BuildRain)) return;
    StartRain(0);
}

void GiftRainPanel::OnRainStarted(const BaseEvent&) {
    ModuleManager::Instance().Hide(ModuleType::GiftRainPanel);
}

}  // namespace client
