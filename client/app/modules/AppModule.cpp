/*
 * Opens and closes a panel's node, either at once or after its server command has succeeded. Show
 * stores the data and goes straight to ShowPanel, or registers OnServerReturn, which calls
 * ShowPanel when a matching successful answer arrives. ShowPanel and Hide both change isHide
 * before they run the subclass hook and dispatch SHOW or HIDE, so listeners already see the new
 * state. Dialogs also scale their baseUI child on the way in and out.
 */
#include "client/app/modules/AppModule.h"

#include "client/app/Main.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/modules/ModuleManager.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenService.h"
#include "protocol/records/Envelope.h"

namespace client {

namespace {
constexpr float kOpenFrom = 0.2f;
constexpr float kOpenSeconds = 1.0f;
constexpr float kCloseSeconds = 0.2f;
}  // namespace

// The subclass part is already gone when this body runs, so an override could not be reached; the
// qualified call says so outright.
AppModule::~AppModule() {
    AppModule::RemoveEventListener();
}

void AppModule::Create(ModuleType type) {
    moduleType_ = type;
    baseUI = engine::NodeRef(GetNode()->Find("baseUI"));
    OnAwake();
    GetNode()->SetActive(false);
}

void AppModule::Show(Payload obj, bool isRequestServer) {
    if (!isHide) return;  // already visible: keeps its first data
    // A panel still waiting for its command counts as hidden, so another Show replaces the data it
    // will open with.
    data = std::move(obj);
    if (isRequestServer) {
        AddEventListener();
        return;
    }
    ShowPanel();
}

void AppModule::AddEventListener() {
    EventDispatcher* server = ModuleManager::Instance().ServerReturnDispatcher();
    if (server == nullptr) {
        engine::Log::Error("{} waits for its command but no request layer is connected",
                           EnumName(moduleType_));
        return;
    }
    server->AddEventListener(EventType::SERVER_RETURN,
                             EventListener::Bind<&AppModule::OnServerReturn>(this));
}

void AppModule::RemoveEventListener() {
    if (EventDispatcher* server = ModuleManager::Instance().ServerReturnDispatcher())
        server->RemoveEventListener(EventType::SERVER_RETURN,
                                    EventListener::Bind<&AppModule::OnServerReturn>(this));
}

void AppModule::OnServerReturn(const BaseEvent& e) {
    const auto* ret = e.EventObj().As<net::ServerReturn>();
    // Answers to other commands are dropped by the cmdEnum test. The registration outlives a
    // successful answer until Hide, so the isHide test keeps a repeated answer from opening the
    // panel twice.
    if (ret == nullptr || ret->cmdEnum != cmdEnum || !isHide) return;
    if (ret->isSuccess) {
        ShowPanel();
    } else {
        RemoveEventListener();  // the request layer has told the player already
    }
}

void AppModule::ShowPanel() {
    Main* main = Main::Instance();
    engine::Node* node = GetNode();
    if (main != nullptr && main->UILayer() != nullptr && node->Parent() != main->UILayer())
        node->SetParent(main->UILayer());
    // Must follow the change of parent, because the index is a position among the current parent's
    // children.
    SetSiblingIndex(siblingIndex);
    node->SetActive(true);
    isHide = false;
    if (engine::Node* base = baseUI.Get(); isDialog && base != nullptr) {
        // Stops a closing shrink that is still running, so it can neither finish at size 0 nor
        // hide the panel that is opening again.
        StopScaleAnimation();
        base->SetScale(kOpenFrom);
        if (engine::App* app = engine::App::Current())
            app->Tweens().Scale(*base, 1.0f, kOpenSeconds).SetEase(engine::Ease::OutElastic);
        else
            base->SetScale(1.0f);
    }
    OnShow();
    ModuleManager::Instance().DispatchEvent(EventType::SHOW, moduleType_);
}

void AppModule::Hide() {
    RemoveEventListener();
    engine::App* app = engine::App::Current();
    // A dialog's node stays active for the 0.2 s shrink and is switched off by the callback, which
    // holds a NodeRef because the node may be gone by then.
    if (engine::Node* base = baseUI.Get(); isDialog && base != nullptr && app != nullptr) {
        StopScaleAnimation();
        app->Tweens()
            .Scale(*base, 0.0f, kCloseSeconds)
            .SetEase(engine::Ease::Linear)
            .OnComplete([panel = GetNode()->Ref()] {
                if (engine::Node* node = panel.Get()) node->SetActive(false);
            });
    } else {
        GetNode()->SetActive(false);
    }
    // Set without waiting for the shrink, so a Show during those 0.2 s is accepted rather than
    // ignored as already visible.
    isHide = true;
    OnHide();
    ModuleManager::Instance().DispatchEvent(EventType::HIDE, moduleType_);
}

void AppModule::StopScaleAnimation() {
    engine::App* app = engine::App::Current();
    if (engine::Node* base = baseUI.Get(); base != nullptr && app != nullptr)
        app->Tweens().KillTweensOf(*base, engine::TweenProperty::Scale);
}

void AppModule::Destroy() {
    GetNode()->Destroy();
}

void AppModule::SetSiblingIndex(int32_t value) {
    siblingIndex = value;
    GetNode()->SetSiblingIndex(value);
}

void AppModule::Update(float) {
    OnUpdate();
}

}  // namespace client
