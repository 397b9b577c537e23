/*
 * Fills one alert layout from the data it is shown with and runs the matching callback when a
 * button closes it. OnAwake finds the parts once; each OnShow binds the buttons, stores the
 * callbacks and sets which parts are visible, and OnHide unbinds the buttons. The five buttons
 * lead to just two outcomes, OnOK and OnNo.
 */
#include "client/app/dialogs/AlertPanel.h"

#include "client/app/dialogs/AlertData.h"
#include "client/app/modules/ModuleManager.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace client {

namespace {

// The text may sit on the node itself or on a child, so the same helper serves plain texts and
// button labels.
void SetText(const engine::NodeRef& ref, const std::string& text) {
    engine::Node* node = ref.Get();
    if (node == nullptr) return;
    if (auto* t = node->GetComponentInChildren<engine::Text>()) t->text = text;
}

void SetActive(const engine::NodeRef& ref, bool on) {
    if (engine::Node* node = ref.Get()) node->SetActive(on);
}

}  // namespace

void AlertPanel::OnAwake() {
    isDialog = true;
    msgText_ = engine::NodeRef(GetNode()->Find("baseUI/msgText"));
    titleText_ = engine::NodeRef(GetNode()->Find("baseUI/titleText"));
    noBtn_ = engine::NodeRef(GetNode()->Find("baseUI/noBtn"));
    okBtn_ = engine::NodeRef(GetNode()->Find("baseUI/okBtn"));
    closeBtn_ = engine::NodeRef(GetNode()->Find("baseUI/closeBtn"));
    adBtn_ = engine::NodeRef(GetNode()->Find("baseUI/adBtn"));
    waitCloseBtn_ = engine::NodeRef(GetNode()->Find("baseUI/waitCloseBtn"));
    wornImg_ = engine::NodeRef(GetNode()->Find("baseUI/wornImg"));
}

// The key of panel and id makes binding repeatable: showing the panel again without a hide in
// between does not make one click act twice. Each button has its own id.
void AlertPanel::Bind(const engine::NodeRef& ref, void (AlertPanel::*action)(), uintptr_t id) {
    engine::Node* button = ref.Get();
    if (button == nullptr) return;
    if (auto* b = button->GetComponent<engine::Button>())
        b->onClick.AddUnique({this, id}, [this, action] { (this->*action)(); });
}

void AlertPanel::PlaceOk(bool besideNo) {
    const engine::Vec2 at = besideNo ? kOkBesideNo : kOkAlone;
    if (engine::Node* ok = okBtn_.Get()) ok->SetPosition(at);
    // The video button takes the OK button's place.
    if (engine::Node* ad = adBtn_.Get()) ad->SetPosition(at);
}

void AlertPanel::OnShow() {
    Bind(noBtn_, &AlertPanel::OnNo, 0);
    Bind(closeBtn_, &AlertPanel::OnNo, 1);
    Bind(okBtn_, &AlertPanel::OnOK, 2);
    Bind(adBtn_, &AlertPanel::OnOK, 3);
    Bind(waitCloseBtn_, &AlertPanel::OnOK, 4);

    // Null when the panel was shown with something other than AlertData, such as a plain text.
    const AlertData* alert = data.As<AlertData>();
    if (alert == nullptr) {
        // A plain message: one OK button. The waiting picture of an earlier alert is put away
        // too, so a message never shows without a button to close it.
        onClose_ = nullptr;
        // Both callbacks are dropped so that closing a plain message cannot run those of an
        // earlier alert.
        onOK_ = nullptr;
        SetActive(noBtn_, false);
        SetActive(okBtn_, true);
        SetActive(adBtn_, false);
        SetActive(wornImg_, false);
        SetActive(waitCloseBtn_, false);
        SetActive(closeBtn_, true);
        PlaceOk(false);
        SetText(okBtn_, AlertData{}.okString);
        SetText(titleText_, AlertData{}.title);
        SetText(msgText_, data.ToText());
        return;
    }

    onClose_ = alert->onClose;
    onOK_ = alert->onOK;
    // A waiting alert takes priority over isAd: with type 1 and isAd true, the video button stays
    // hidden. Its own close button is bound to OnOK, so closing it that way runs onOK, not
    // onClose.
    if (alert->type != 0) {
        SetActive(noBtn_, false);
        SetActive(wornImg_, true);
        SetActive(waitCloseBtn_, true);
        SetActive(adBtn_, false);
        SetActive(okBtn_, false);
    } else {
        // The NO button exists only if there is an onClose to run. With isAd also set, NO appears
        // and the video button stands beside it in OK's place.
        const bool withNo = static_cast<bool>(alert->onClose);
        SetActive(noBtn_, withNo);
        PlaceOk(withNo);
        SetActive(wornImg_, false);
        SetActive(waitCloseBtn_, false);
        SetActive(adBtn_, alert->isAd);
        SetActive(okBtn_, !alert->isAd);
    }
    SetText(okBtn_, alert->okString);
    SetText(noBtn_, alert->noString);
    // This button acts as NO, so without an onClose it just hides the alert.
    SetActive(closeBtn_, alert->showCloseBtn);
    SetText(titleText_, alert->title);
    SetText(msgText_, alert->msg);
}

// The click handlers hold a raw pointer to the panel; removing them by owner undoes everything
// OnShow bound.
void AlertPanel::OnHide() {
    for (const engine::NodeRef* ref : {&noBtn_, &closeBtn_, &okBtn_, &adBtn_, &waitCloseBtn_}) {
        engine::Node* button = ref->Get();
        if (button == nullptr) continue;
        if (auto* b = button->GetComponent<engine::Button>()) b->onClick.RemoveOwner(this);
    }
}

void AlertPanel::OnOK() {
    // Taken before hiding: the callback may show another alert, which replaces the members.
    std::function<void()> action = std::move(onOK_);
    ModuleManager::Instance().Hide(ModuleType::AlertPanel);
    if (action) action();
}

// Mirrors OnOK, moving the callback out before the panel hides. Only the chosen side's callback
// runs; the other is never called for this alert.
void AlertPanel::OnNo() {
    std::function<void()> action = std::move(onClose_);
    ModuleManager::Instance().Hide(ModuleType::AlertPanel);
    if (action) action();
}

}  // namespace client
