/*
 * Keeps a landmark's plot, picture and tap area in step with whether the town holds it. OnEnable
 * subscribes to the global refresh events and runs SetUp, and each later event for this landmark
 * or the whole map runs SetUp again. SetUp works out the land and the lock state afresh, draws
 * them, then hands over to the subclass through OnSetUp. A click passes through OnClickSelf, which
 * reads the lock state that the last SetUp left, before it reaches the subclass's OnTap.
 */
#include "client/landmark/LandmarkComponent.h"

#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/config/ConfigManager.h"
#include "client/town/BuildBaseRect.h"
#include "client/town/BuildBaseRectStatus.h"
#include "client/town/BuildId.h"
#include "client/town/GameController.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "protocol/tables/LandConfig.h"
#include "protocol/tables/LandmarkConfig.h"

namespace client {

void LandmarkComponent::Awake() {
    FindWidgets();
}

void LandmarkComponent::FindWidgets() {
    // The plot doubles as the mark that the lookup is done: SetUp calls this on every refresh, and
    // without the return each refresh would add the click handler again.
    if (baseRect_ != nullptr) return;
    engine::Node* node = GetNode();
    btnGO = engine::NodeRef(node->Find("btnGO"));
    selfBtn = engine::NodeRef(node->Find("selfBtn"));
    if (engine::Node* plot = node->Find("baseRect")) {
        baseRect_ = plot->GetComponent<BuildBaseRect>();
        if (baseRect_ == nullptr) baseRect_ = plot->AddComponent<BuildBaseRect>();
    }
    if (!btnGO || !selfBtn || baseRect_ == nullptr)
        engine::Log::Error("Landmark {}: the template misses a widget", landmarkType);
    if (engine::Node* btn = selfBtn.Get()) {
        if (auto* button = btn->GetComponent<engine::Button>())
            button->onClick.Add({this, 0}, [this] { OnClickSelf(); });
    }
}

void LandmarkComponent::OnEnable() {
    Listen(true);
    AddListeners();
    SetUp();
}

void LandmarkComponent::OnDisable() {
    Listen(false);
    RemoveListeners();
}

// OnDisable may already have run by now. Listen ignores the repeat, but RemoveListeners is called
// a second time, so an override has to bear that.
void LandmarkComponent::OnDestroy() {
    OnDisable();
}

void LandmarkComponent::Listen(bool on) {
    // Adding and removing stay paired however often the lifecycle methods call this.
    if (on == listening_) return;
    listening_ = on;
    EventDispatcher& global = GlobalDispatcher::Instance();
    if (on) {
        global.AddEventListener(EventType::FRESH_LANDMARK,
                                EventListener::Bind<&LandmarkComponent::OnFreshLandmark>(this));
        global.AddEventListener(EventType::FRESH_MAP,
                                EventListener::Bind<&LandmarkComponent::OnFreshMap>(this));
    } else {
        global.RemoveEventListener(EventType::FRESH_LANDMARK,
                                   EventListener::Bind<&LandmarkComponent::OnFreshLandmark>(this));
        global.RemoveEventListener(EventType::FRESH_MAP,
                                   EventListener::Bind<&LandmarkComponent::OnFreshMap>(this));
    }
}

int32_t LandmarkComponent::FindLandID() const {
    const ConfigManager& tables = ConfigManager::Instance();
    const config::LandmarkConfig* mark = tables.LandmarkConfigMap().Find(landmarkType);
    if (mark == nullptr) {
        engine::Log::Warn("Landmark {}: not in the landmark table; shown locked", landmarkType);
        return -1;
    }
    const config::LandConfig* land = tables.LandConfigMap().Find(mark->land_id);
    // The plot must be SPECIAL and lie past the board: with twenty board cells, index 20 is
    // refused and 21 accepted. This keeps SetUp from drawing a landmark over a board cell.
    if (land == nullptr || land->land_type != config::LandType::SPECIAL ||
        land->index <= BUILD_BASE_RECT_COUNT) {
        engine::Log::Warn(
            "Landmark {}: its land {} is not a landmark plot beside the board; shown locked",
            landmarkType, mark->land_id);
        return -1;
    }
    return mark->land_id;
}

void LandmarkComponent::SetUp() {
    FindWidgets();
    landID_ = FindLandID();
    // Without a valid plot the landmark counts as not held, whatever the town says.
    const bool held = landID_ != -1 &&
                      GameController::Instance().HaveLandmark(landmarkType, GameController::kMapId);
    isLock = !held;
    // One status argument carries either the landmark's type (such as 20001) or the LOCK value.
    if (baseRect_ != nullptr)
        baseRect_->SetStatus(held ? landmarkType : static_cast<int32_t>(BuildBaseRectStatus::LOCK),
                             landID_);
    if (engine::Node* picture = btnGO.Get()) picture->SetActive(held);
    // Runs last, so that an override already sees the new land id and lock state.
    OnSetUp(held);
}

void LandmarkComponent::OnClickSelf() {
    if (isLock) return;
    OnTap();
}

void LandmarkComponent::OnFreshLandmark(const BaseEvent& e) {
    const int32_t* id = e.EventObj().As<int32_t>();
    // The event carries the id of one landmark, so 20001 leaves the 20002 plot alone; a payload of
    // another type is ignored too.
    if (id == nullptr || *id != landmarkType) return;
    SetUp();
}

void LandmarkComponent::OnFreshMap(const BaseEvent&) {
    SetUp();
}

}  // namespace client
