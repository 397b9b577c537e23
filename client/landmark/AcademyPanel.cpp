/*
 * Runs the dialog from the server's answer in `info` to one activation of the doubling.
 * AddEventListener sends the opening request, and OnShow renders `info` and passes it on to
 * GameController. A button leads to ReqDoubleBuildIncome, directly for energy and through a
 * finished ad for the video; the DOUBLE_BUILD_INCOME event then renews `info` and closes the
 * dialog. `allowClick` is the latch that lets one activation run at a time. A one-second interval
 * counts down in `info` itself while the dialog is open.
 */
#include "client/landmark/AcademyPanel.h"

#include <fmt/format.h>

#include "client/app/core/Timers.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/net/HttpManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/PanelButtons.h"
#include "client/town/BoardPayload.h"
#include "client/town/GameController.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace client {

namespace {

// Compared with the text of the ad events, so it must equal the name AdMananger sends for
// AdName::DoubleBuildIncome.
constexpr std::string_view kAdName = "DoubleBuildIncome";
// These two values go both into the click report and into the request, where they tell the server
// how the activation is paid.
constexpr int32_t kByVideo = 0;
constexpr int32_t kByEnergy = 1;

// Gives null for a missing node as well as for a missing component; OnAwake logs one error for all
// widgets together.
template <typename T>
T* WidgetOf(engine::Node* root, std::string_view path) {
    engine::Node* n = root != nullptr ? root->Find(path) : nullptr;
    return n != nullptr ? n->GetComponent<T>() : nullptr;
}

}  // namespace

// Shared by the class, so the values outlast a closed dialog until the next answer replaces them.
net::LandmarkInfo AcademyPanel::info;

void AcademyPanel::OnAwake() {
    isDialog = true;
    cmdEnum = net::CmdEnum::OPEN_LANDMARK_PANEL;
    engine::Node* root = GetNode();
    freeBtn = engine::NodeRef(root->Find("baseUI/freeBtn"));
    chargeBtn = engine::NodeRef(root->Find("baseUI/chargeBtn"));
    closeBtn = engine::NodeRef(root->Find("baseUI/closeBtn"));
    cdText = WidgetOf<engine::Text>(root, "baseUI/cdText");
    bar = WidgetOf<engine::Image>(root, "baseUI/barBG/bar");
    percentText = WidgetOf<engine::Text>(root, "baseUI/barBG/percentText");
    descText = WidgetOf<engine::Text>(root, "baseUI/descText");
    if (!freeBtn || !chargeBtn || !closeBtn || cdText == nullptr || bar == nullptr ||
        percentText == nullptr || descText == nullptr)
        engine::Log::Error("AcademyPanel: the template misses a widget");
}

void AcademyPanel::AddEventListener() {
    AppModule::AddEventListener();
    HttpManager::Instance().ReqOpenLandmarkPanel(kLandmarkType);
}

void AcademyPanel::OnShow() {
    allowClick = true;
    Render();
    // The board's landmark and the town model take the answer before this dialog listens, so
    // the opening's own announcement does not close it.
    GameController::Instance().RepDoubleBuildIncome(info);
    PanelButtons::Bind(freeBtn.Get(), this, [this] { OnFree(); });
    PanelButtons::Bind(chargeBtn.Get(), this, [this] { OnCharge(); });
    PanelButtons::Bind(closeBtn.Get(), this,
                       [] { ModuleManager::Instance().Hide(ModuleType::AcademyPanel); });
    Listen(true);
    HostCallUtil::Instance().ReportEvent(Category::Landmark, EventName::tm_landmark_window_show,
                                         ReportEventType::pv, WayType::None);
}

// Timers are found by method and object, so a freshly made Callback::Bind with the same pair stops
// the interval that Render started.
void AcademyPanel::OnHide() {
    SetInterval::Clear(Callback::Bind<&AcademyPanel::CountDownStep>(this));
    PanelButtons::Unbind(freeBtn.Get(), this);
    PanelButtons::Unbind(chargeBtn.Get(), this);
    PanelButtons::Unbind(closeBtn.Get(), this);
    Listen(false);
}

void AcademyPanel::OnDestroy() {
    // Destroyed while shown (the scene went): the countdown must not outlive the dialog.
    SetInterval::Clear(Callback::Bind<&AcademyPanel::CountDownStep>(this));
    Listen(false);
}

// Does nothing when the state is already as asked, so OnHide followed by OnDestroy is fine. The
// two branches must mirror each other: a listener missing from the second would keep pointing at a
// dialog that is gone.
void AcademyPanel::Listen(bool on) {
    if (on == listening_) return;
    listening_ = on;
    AdMananger& ads = AdMananger::Instance();
    HttpManager& http = HttpManager::Instance();
    if (on) {
        ads.AddEventListener(EventType::AD_DISPLAY_SUCCESS,
                             EventListener::Bind<&AcademyPanel::OnAdDisplaySuccess>(this));
        ads.AddEventListener(EventType::AD_DISPLAY_FAIL,
                             EventListener::Bind<&AcademyPanel::OnAdDisplayFail>(this));
        http.AddEventListener(EventType::DOUBLE_BUILD_INCOME,
                              EventListener::Bind<&AcademyPanel::OnDoubleBuildIncome>(this));
    } else {
        ads.RemoveEventListener(EventType::AD_DISPLAY_SUCCESS,
                                EventListener::Bind<&AcademyPanel::OnAdDisplaySuccess>(this));
        ads.RemoveEventListener(EventType::AD_DISPLAY_FAIL,
                                EventListener::Bind<&AcademyPanel::OnAdDisplayFail>(this));
        http.RemoveEventListener(EventType::DOUBLE_BUILD_INCOME,
                                 EventListener::Bind<&AcademyPanel::OnDoubleBuildIncome>(this));
    }
}

// The state set here is also what OnFree and OnCharge ask for through IsUsable, so a count of 0
// blocks the tap itself and not just the look.
void AcademyPanel::RenderButtons() {
    PanelButtons::SetUsable(freeBtn.Get(), info.surplus_buy_count.ad_count > 0);
    PanelButtons::SetUsable(chargeBtn.Get(), info.surplus_buy_count.energy_count > 0);
}

// Called on showing and again after an activation, so each branch sets both the text and the
// interval, whatever the last call left.
void AcademyPanel::Render() {
    RenderButtons();
    const int32_t remain = info.land_mark_seconds.remain_seconds;
    if (remain <= 0) {
        if (cdText != nullptr) cdText->text.clear();
        SetInterval::Clear(Callback::Bind<&AcademyPanel::CountDownStep>(this));
    } else {
        if (cdText != nullptr) cdText->text = CommonUtil::GetMSTime(remain);
        SetInterval::Start(Callback::Bind<&AcademyPanel::CountDownStep>(this), 1.0f, true);
    }
    const int32_t total = info.info.total_time;
    int32_t p = 0;
    if (total > 0) {
        // The share is cut to a whole percent: 3 of 8 gives 300 / 8 = 37. Bar and text both use
        // it, so they agree at 0.37 and "37%". A total of 0 skips the division and shows 0%.
        p = info.info.current_time * 100 / total;
    } else if (total < 0) {
        engine::Log::Warn("AcademyPanel: activations out of {}; shown as none", total);
    }
    if (bar != nullptr) bar->fillAmount = static_cast<float>(p) / 100.0f;
    if (percentText != nullptr) percentText->text = fmt::format("{}%", p);
    if (descText != nullptr)
        descText->text = fmt::format("Add <color=#E52D2D>{}</color> seonds", info.info.add_seconds);
}

void AcademyPanel::CountDownStep() {
    // A reference into the shared `info`, so a later Render goes on from the reduced time.
    int32_t& remain = info.land_mark_seconds.remain_seconds;
    remain -= 1;
    if (remain <= 0) {
        // Held at 0 so that `info` carries no negative time; the interval ends with it.
        remain = 0;
        if (cdText != nullptr) cdText->text.clear();
        SetInterval::Clear(Callback::Bind<&AcademyPanel::CountDownStep>(this));
        return;
    }
    if (cdText != nullptr) cdText->text = CommonUtil::GetMSTime(remain);
}

// The latch closes before ShowAd, so even a failure reported from inside that call can open it
// again. It stays closed through a successful video until the activation is answered.
void AcademyPanel::OnFree() {
    if (!allowClick || !PanelButtons::IsUsable(freeBtn.Get())) return;
    allowClick = false;
    HostCallUtil::Instance().ReportEvent(Category::Landmark, EventName::tm_landmark_window_click,
                                         ReportEventType::tab, WayType::None, {}, kByVideo);
    AdMananger::Instance().ShowAd(AdName::DoubleBuildIncome, AdType::reward, true, true);
}

void AcademyPanel::OnCharge() {
    if (!allowClick || !PanelButtons::IsUsable(chargeBtn.Get())) return;
    // The energy is checked before the latch closes, so a tap without energy leaves both buttons
    // working. Unlike the gift-rain panel, such a tap is not reported as a click.
    const net::UserData* user = HttpManager::Instance().UserData();
    if (user == nullptr || user->profile.energy.energy <= 0) {
        // The analytics names have no report for this; the tap does nothing.
        engine::Log::Info("AcademyPanel: no energy for the doubling");
        return;
    }
    HostCallUtil::Instance().ReportEvent(Category::Landmark, EventName::tm_landmark_window_click,
                                         ReportEventType::tab, WayType::None, {}, kByEnergy);
    allowClick = false;
    GameController::Instance().ReqDoubleBuildIncome(kByEnergy);
}

// Other ads raise this event too and are passed over. `allowClick` stays false, as the request is
// now under way.
void AcademyPanel::OnAdDisplaySuccess(const BaseEvent& e) {
    if (e.EventObj().AsText() != kAdName) return;
    GameController::Instance().ReqDoubleBuildIncome(kByVideo);
}

// No request was sent for a failed video, so the player may try again at once.
void AcademyPanel::OnAdDisplayFail(const BaseEvent& e) {
    if (e.EventObj().AsText() != kAdName) return;
    allowClick = true;
}

// An answer without a LandmarkInfo leaves the old `info` in place but still closes the dialog.
void AcademyPanel::OnDoubleBuildIncome(const BaseEvent& e) {
    if (const auto* answered = PayloadRecord<net::LandmarkInfo>(e.EventObj())) info = *answered;
    RenderButtons();
    allowClick = true;
    // Render may start the countdown again, so it comes before Hide, whose OnHide stops it; the
    // other way round the interval could run on for a closed dialog.
    Render();
    ModuleManager::Instance().Hide(ModuleType::AcademyPanel);
}

}  // namespace client
