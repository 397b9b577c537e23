/*
 * Runs the player's menu: it slides in, routes taps by node name, and slides out before it asks
 * the module manager to hide it. OnAwake collects the tappable nodes in buttons_, OnShow binds
 * them all to OnClickNode, and OnHide unbinds them. Close and the slide's completion share
 * closing_, which tells a menu on its way out from one that has been opened again. Name and
 * sign-in button are redrawn by Refresh, both at opening and after a LOGIN notice.
 */
#include "client/profile/PlayerInfoPanel.h"

#include <fmt/format.h>

#include <string>

#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/sound/SoundManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/Constant.h"
#include "client/net/HttpManager.h"
#include "client/platform/FBLoingManager.h"
#include "client/platform/HostCallUtil.h"
#include "client/prefs/PrefsManager.h"
#include "client/rewards/PanelButtons.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Text.h"

namespace client {

namespace {

// Every tap of this menu is reported under the same category and type; only the handbook button
// passes a way of its own.
void Report(EventName name, WayType way = WayType::None) {
    HostCallUtil::Instance().ReportEvent(Category::Me, name, ReportEventType::tab, way);
}

// A missing node or one without a Text is skipped, so callers need not check what the template
// contains.
void SetText(const engine::NodeRef& ref, std::string text) {
    if (engine::Node* node = ref.Get())
        if (auto* t = node->GetComponent<engine::Text>()) t->text = std::move(text);
}

}  // namespace

void PlayerInfoPanel::OnAwake() {
    engine::Node* base = BaseUI();
    engine::Node* root = GetNode();
    if (base == nullptr) return;
    nameText_ = engine::NodeRef(base->Find("nameText"));
    versionText_ = engine::NodeRef(base->Find("versionText"));
    fbLoginBtn_ = engine::NodeRef(base->Find("fbLoginBtn"));
    soundCheckmark_ = engine::NodeRef(base->Find("btns/soundBtn/soundCheckmark"));
    // The version text and the mask are tapped like buttons, so they join the list. The mask is
    // looked up from the panel's own node and not from the base, which is the node that slides.
    for (engine::Node* n : {fbLoginBtn_.Get(), root->Find("mask"), versionText_.Get()})
        if (n != nullptr) buttons_.emplace_back(n);
    // Every child of "btns" is bound, but one whose name OnClickNode does not know has no effect
    // when tapped.
    if (engine::Node* btns = base->Find("btns"))
        for (size_t i = 0; i < btns->ChildCount(); ++i) buttons_.emplace_back(btns->Child(i));
    // Parks the base at the closed position so that the first opening has a way to slide; y stays
    // as the template set it.
    base->SetPosition({PLAYER_INFO_PANELX1, base->Position().y});
}

void PlayerInfoPanel::OnShow() {
    // A slide-out may still be under way from a Close just before, and its completion hides the
    // panel only while this flag is set.
    closing_ = false;
    if (engine::Node* base = BaseUI()) {
        if (engine::App* app = engine::App::Current()) {
            // The running slide is stopped first, otherwise the old and the new one would both
            // move the base.
            app->Tweens().KillTweensOf(*base, engine::TweenProperty::Position);
            app->Tweens().MoveX(*base, PLAYER_INFO_PANELX2, kSlideSeconds);
        } else {
            // Without a running app there are no tweens, so the base jumps straight to its open
            // place.
            base->SetPosition({PLAYER_INFO_PANELX2, base->Position().y});
        }
    }
    // Taps count within one opening. The text is written again as well, since three taps in an
    // earlier opening may have left the diagnostic line there.
    versionClickCount = 0;
    SetText(versionText_, std::string(Constant::VERSION) + HostCallUtil::Instance().VersionName());
    ShowSoundMark();
    for (const engine::NodeRef& ref : buttons_) {
        engine::Node* node = ref.Get();
        if (node == nullptr) continue;
        PanelButtons::Bind(node, this, [this, name = node->Name()] { OnClickNode(name); });
    }
    Refresh();
    HttpManager::Instance().AddEventListener(EventType::LOGIN,
                                             EventListener::Bind<&PlayerInfoPanel::OnLogin>(this));
}

void PlayerInfoPanel::OnHide() {
    for (const engine::NodeRef& ref : buttons_) PanelButtons::Unbind(ref.Get(), this);
    StopListening();
}

void PlayerInfoPanel::OnDestroy() {
    StopListening();
}

void PlayerInfoPanel::StopListening() {
    HttpManager::Instance().RemoveEventListener(
        EventType::LOGIN, EventListener::Bind<&PlayerInfoPanel::OnLogin>(this));
}

void PlayerInfoPanel::OnLogin(const BaseEvent&) {
    Refresh();
}

// An empty name is written while there is no record. The null test comes before the avatar test so
// that the record is not read when absent. With no avatar and no sign-in the button shows; either
// an avatar or a stored sign-in is enough to hide it.
void PlayerInfoPanel::Refresh() {
    const net::UserData* user = HttpManager::Instance().UserData();
    SetText(nameText_, user != nullptr ? user->profile.nick_name : std::string());
    // Offered until the player is signed in: a sign-in shows its picture, and an account without
    // one must not be offered the sign-in again.
    if (engine::Node* fb = fbLoginBtn_.Get())
        fb->SetActive((user == nullptr || user->profile.avatar.empty()) &&
                      !PrefsManager::Instance().IsFBSignedIn());
}

// Reads the stored preference each time and keeps no copy, so the mark follows it whenever this is
// called.
void PlayerInfoPanel::ShowSoundMark() {
    if (engine::Node* mark = soundCheckmark_.Get())
        mark->SetActive(PrefsManager::Instance().IsSoundOn());
}

void PlayerInfoPanel::Close() {
    // A second tap during the slide-out, or a call on a panel already hidden, must not start
    // another slide.
    if (closing_ || isHide) return;
    closing_ = true;
    engine::Node* base = BaseUI();
    engine::App* app = engine::App::Current();
    // With nothing to slide the panel hides at once. closing_ stays set on this path until the
    // next OnShow clears it.
    if (base == nullptr || app == nullptr) {
        ModuleManager::Instance().Hide(ModuleType::PlayerInfoPanel);
        return;
    }
    app->Tweens().KillTweensOf(*base, engine::TweenProperty::Position);
    // The hide waits for the end of the slide, because hiding at once would cut the movement off.
    app->Tweens().MoveX(*base, PLAYER_INFO_PANELX1, kSlideSeconds).OnComplete([this] {
        // Opened again while sliding out: the new opening wins.
        if (closing_) ModuleManager::Instance().Hide(ModuleType::PlayerInfoPanel);
        closing_ = false;
    });
}

// The names are those of the template's nodes, so renaming a node there needs the same change
// here; an unknown name falls through without effect.
void PlayerInfoPanel::OnClickNode(std::string_view name) {
    ModuleManager& modules = ModuleManager::Instance();
    const host::BuildSettings& settings = HostCallUtil::Instance().BuildSettings();
    if (name == "fbLoginBtn") {
        Report(EventName::tm_login_click);
        FBLoingManager::Instance().ReqFbLogin();
    } else if (name == "soundBtn") {
        Report(EventName::tm_sound_click);
        SoundManager::Instance().SetSoundEnabled();
        // Must follow the switch above, as the mark is drawn from the preference at the moment of
        // the call.
        ShowSoundMark();
    } else if (name == "handBookBtn") {
        // Close only starts the slide-out, so the handbook is opened while this menu is still
        // moving away.
        Close();
        Report(EventName::tm_tab_click, WayType::picture);
        modules.Show(ModuleType::HandbookPanel);
    } else if (name == "shareBtn") {
        Close();
        Report(EventName::tm_share_click);
        modules.Show(ModuleType::SharePanel);
    } else if (name == "contactUsBtn") {
        Report(EventName::tm_contact_us_click);
        HostCallUtil::Instance().ContactUs();
    } else if (name == "ruleBtn") {
        // A page that does not open is only logged; the tap is reported either way.
        if (!CommonUtil::OpenURL(settings.termsUrl))
            engine::Log::Warn("PlayerInfoPanel: the terms page could not be opened");
        Report(EventName::tm_terms_click);
    } else if (name == "privacyBtn") {
        Report(EventName::tm_privacy_click);
        if (!CommonUtil::OpenURL(settings.privacyUrl))
            engine::Log::Warn("PlayerInfoPanel: the privacy page could not be opened");
    } else if (name == "versionText") {
        OnVersionClick();
    } else if (name == "mask") {
        Close();
    } else if (name == "sexBtn") {
        Close();
        modules.Show(ModuleType::SelectSexPanel);
    }
}

void PlayerInfoPanel::OnVersionClick() {
    // The first and second taps return here and the third goes on, as 3 is not less than 3.
    // Further taps in the same opening write the same line again.
    if (++versionClickCount < kVersionTapsForLog) return;
    GamesManager::Instance().SetIsOpenLog(true);
    HostCallUtil& hostCall = HostCallUtil::Instance();
    // For user id 42 in a build without debugging, the version is followed by "(uid:42
    // isDebug:False)".
    SetText(versionText_,
            fmt::format("{}{}(uid:{} isDebug:{})", Constant::VERSION, hostCall.VersionName(),
                        PrefsManager::Instance().UserId(), hostCall.IsDebug() ? "True" : "False"));
}

}  // namespace client
