/*
 * Keeps one board cell's picture in step with its land record, its status and the events of the
 * town. SetStatus looks up the land, records the status and picks the look: lock button or cover,
 * gold land, or plain scene ground. While the cell is enabled it listens to the dispatchers, and
 * the handlers feed changes back through the same drawing methods. The early unlock is a round
 * trip: a tap asks for the advert, its success sends ReqOpenLand, and OPEN_LAND brings the cell
 * back to SetStatus.
 */
#include "client/town/BuildBaseRect.h"

#include <algorithm>
#include <string>

#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/config/ConfigManager.h"
#include "client/net/HttpManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/town/BoardPayload.h"
#include "client/town/GameController.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/tables/LandConfig.h"

namespace client {

namespace {

constexpr std::string_view kUnlockLandAd = "UnlockLand";
constexpr int32_t kSceneLevels = 3;

// Scene levels outside the three that have art are drawn as the nearest one.
int32_t ClampSceneLevel(int32_t level) {
    // Keeps the level usable as an index into the three lock-text colours and as a picture suffix:
    // 5 becomes 2, -1 becomes 0.
    return std::clamp(level, 0, kSceneLevels - 1);
}

}  // namespace

std::function<int32_t(int32_t)>& BuildBaseRect::VisitAddPercent() {
    // One function shared by all cells and handed out by reference, so assigning to it sets the
    // source. It is empty until then, which is why WriteIncomeRate tests it before the call.
    static std::function<int32_t(int32_t)> source;
    return source;
}

void BuildBaseRect::Awake() {
    FindWidgets();
}

void BuildBaseRect::FindWidgets() {
    // Called from Awake, SetStatus and Upgrade, since a cell may be given its status before Awake
    // has run. The image pointer marks that the lookup has been done.
    if (image != nullptr) return;
    engine::Node* node = GetNode();
    image = node->GetComponent<engine::Image>();
    lockGroup = engine::NodeRef(node->Find("lockGroup"));
    notOpenGroup = engine::NodeRef(node->Find("notOpenGroup"));
    goldGroup = engine::NodeRef(node->Find("goldGroup"));
    if (engine::Node* n = node->Find("goldGroup/incomeRateText"))
        incomeRateText = n->GetComponent<engine::Text>();
    if (engine::Node* n = node->Find("lockGroup/lockText"))
        lockText = n->GetComponent<engine::Text>();
    if (image == nullptr || !lockGroup || !notOpenGroup || !goldGroup ||
        incomeRateText == nullptr || lockText == nullptr) {
        engine::Log::Error("BuildBaseRect: the cell template misses a widget");
    }
    if (lockGroup) {
        if (auto* button = lockGroup.Get()->GetComponent<engine::Button>())
            button->onClick.Add({this, 0}, [this] { OnClickLockBtn(); });
    }
}

void BuildBaseRect::OnEnable() {
    AddListeners();
}

void BuildBaseRect::OnDisable() {
    RemoveListeners();
}

void BuildBaseRect::OnDestroy() {
    RemoveListeners();
}

void BuildBaseRect::SetSelf(bool self) {
    // The set of listeners depends on isSelf, so a cell that is already listening drops the old
    // set before the flag changes and adds the new one after it.
    if (self == isSelf) return;
    const bool wasListening = listening_;
    if (wasListening) RemoveListeners();
    isSelf = self;
    if (wasListening) AddListeners();
    // A visited town never offers the early unlock.
    if (!isSelf && LockButtonShown()) ShowCover();
}

void BuildBaseRect::AddListeners() {
    if (listening_) return;
    listening_ = true;
    // Remembers which set was added. RemoveListeners goes by this copy and not by isSelf, so it
    // takes off exactly what was put on.
    listeningAsSelf_ = isSelf;
    EventDispatcher& global = GlobalDispatcher::Instance();
    global.AddEventListener(EventType::UPGRADE_SCENE,
                            EventListener::Bind<&BuildBaseRect::OnUpgradeScene>(this));
    // A visited town's cell stops here and follows the scene level alone; the events below concern
    // the player's own land.
    if (!listeningAsSelf_) return;
    global.AddEventListener(EventType::UPGRADE_LAND,
                            EventListener::Bind<&BuildBaseRect::OnUpgradeLand>(this));
    global.AddEventListener(EventType::OPEN_LAND,
                            EventListener::Bind<&BuildBaseRect::OnOpenLand>(this));
    global.AddEventListener(EventType::UPDATE_GOLD_LAND_PERCENT,
                            EventListener::Bind<&BuildBaseRect::OnUpdateGoldLandPercent>(this));
    global.AddEventListener(EventType::CHECK_LADN_PRE_UNLOCK,
                            EventListener::Bind<&BuildBaseRect::OnCheckPreUnlock>(this));
    AdMananger::Instance().AddEventListener(
        EventType::AD_DISPLAY_SUCCESS,
        EventListener::Bind<&BuildBaseRect::OnAdDisplaySuccess>(this));
}

void BuildBaseRect::RemoveListeners() {
    if (!listening_) return;
    listening_ = false;
    EventDispatcher& global = GlobalDispatcher::Instance();
    global.RemoveEventListener(EventType::UPGRADE_SCENE,
                               EventListener::Bind<&BuildBaseRect::OnUpgradeScene>(this));
    if (!listeningAsSelf_) return;
    global.RemoveEventListener(EventType::UPGRADE_LAND,
                               EventListener::Bind<&BuildBaseRect::OnUpgradeLand>(this));
    global.RemoveEventListener(EventType::OPEN_LAND,
                               EventListener::Bind<&BuildBaseRect::OnOpenLand>(this));
    global.RemoveEventListener(EventType::UPDATE_GOLD_LAND_PERCENT,
                               EventListener::Bind<&BuildBaseRect::OnUpdateGoldLandPercent>(this));
    global.RemoveEventListener(EventType::CHECK_LADN_PRE_UNLOCK,
                               EventListener::Bind<&BuildBaseRect::OnCheckPreUnlock>(this));
    AdMananger::Instance().RemoveEventListener(
        EventType::AD_DISPLAY_SUCCESS,
        EventListener::Bind<&BuildBaseRect::OnAdDisplaySuccess>(this));
}

void BuildBaseRect::SetBuild(int32_t value) {
    status = ToCellStatus(value);
}

void BuildBaseRect::SetStatus(int32_t value, int32_t newLandID) {
    FindWidgets();
    // -1 keeps the present land and changes the status alone. An id missing from the table clears
    // both landID and config, so the two agree.
    if (newLandID != -1) {
        const config::LandConfig* land = ConfigManager::Instance().LandConfigMap().Find(newLandID);
        if (land == nullptr) engine::Log::Warn("BuildBaseRect: unknown land id {}", newLandID);
        landID = land != nullptr ? newLandID : -1;
        config = land;
    }
    // Must come before the branch below, which reads the status: -1 gives LOCK, 0 gives EMPTY, and
    // a building id such as 12 gives FULL.
    SetBuild(value);
    if (status == BuildBaseRectStatus::LOCK) {
        if (goldGroup) goldGroup.Get()->SetActive(false);
        if (!TryShowLockButton()) ShowCover();
        return;
    }
    if (lockGroup) lockGroup.Get()->SetActive(false);
    if (notOpenGroup) notOpenGroup.Get()->SetActive(false);
    if (goldGroup) goldGroup.Get()->SetActive(false);
    if (IsGoldLand()) {
        Upgrade();
    } else {
        DrawSceneGround();
    }
}

bool BuildBaseRect::TryShowLockButton() {
    // A herald_level of 0 or less means the land has no early unlock. On a false return no widget
    // has been touched, so the caller decides what to show: SetStatus falls back to the cover,
    // while OnCheckPreUnlock leaves the cell as it was.
    if (config == nullptr || config->herald_level <= 0 || !isSelf) return false;
    // With a herald_level of 8, a best building of level 7 is refused and one of level 8 passes.
    // The text below shows unlock_level, which is a different field.
    if (GameController::Instance().GetMaxBuildLevel() < config->herald_level) return false;
    if (lockGroup) lockGroup.Get()->SetActive(true);
    if (notOpenGroup) notOpenGroup.Get()->SetActive(false);
    if (goldGroup) goldGroup.Get()->SetActive(false);
    if (lockText != nullptr) lockText->text = "Lv." + std::to_string(config->unlock_level);
    HostCallUtil::Instance().ReportEvent(Category::Homepage, EventName::tm_lockdland_show,
                                         ReportEventType::pv, WayType::None);
    return true;
}

void BuildBaseRect::ShowCover() {
    if (lockGroup) lockGroup.Get()->SetActive(false);
    if (notOpenGroup) notOpenGroup.Get()->SetActive(true);
    if (goldGroup) goldGroup.Get()->SetActive(false);
}

bool BuildBaseRect::LockButtonShown() const {
    return lockGroup && lockGroup.Get()->ActiveSelf();
}

bool BuildBaseRect::IsGoldLand() const {
    return config != nullptr && config->land_type == config::LandType::GOLD;
}

void BuildBaseRect::Upgrade() {
    FindWidgets();
    if (image != nullptr) image->picture = "Texture/goldLandBase";
    if (goldGroup) goldGroup.Get()->SetActive(true);
    WriteIncomeRate();
}

void BuildBaseRect::WriteIncomeRate() {
    // The bonus comes from the controller for the player's own town, from the visit source for a
    // visited one, and from the land table when no visit source is set. A percent of 20 is written
    // as "+20%".
    if (incomeRateText == nullptr) return;
    int32_t percent = 0;
    if (isSelf) {
        percent = GameController::Instance().GetLandAddPercentByLandID(landID);
    } else if (VisitAddPercent()) {
        percent = VisitAddPercent()(landID);
    } else if (config != nullptr) {
        percent = config->output_increase;
    }
    incomeRateText->text = "+" + std::to_string(percent) + "%";
}

void BuildBaseRect::DrawSceneGround() {
    if (image != nullptr) image->picture = "Texture/sceneLandBase" + std::to_string(sceneLevel_);
}

void BuildBaseRect::OnClickLockBtn() {
    HostCallUtil::Instance().ReportEvent(Category::Homepage, EventName::tm_lockdland_click,
                                         ReportEventType::task, WayType::None);
    // Nothing opens yet: the request goes out from OnAdDisplaySuccess once the advert has
    // succeeded.
    AdMananger::Instance().ShowAd(AdName::UnlockLand, AdType::reward);
}

void BuildBaseRect::OnUpgradeScene(const BaseEvent& e) {
    const int32_t* level = e.EventObj().As<int32_t>();
    if (level == nullptr) return;
    // Stored even when the cell has no land, so that a later SetStatus draws the ground of the
    // right level.
    sceneLevel_ = ClampSceneLevel(*level);
    // Gold land has its own picture and must not be painted over by a scene change.
    if (config != nullptr && !IsGoldLand()) DrawSceneGround();
    if (notOpenGroup) {
        if (auto* cover = notOpenGroup.Get()->GetComponent<engine::Image>())
            cover->picture = "Texture/sceneLock" + std::to_string(sceneLevel_);
    }
    if (lockText != nullptr) lockText->color = kLockTextColors[sceneLevel_];
}

void BuildBaseRect::OnUpgradeLand(const BaseEvent& e) {
    const auto* gold = PayloadRecord<config::LandConfig>(e.EventObj());
    // Compared by index, because the gold land has an id of its own but shares the board position
    // of the normal land it replaces.
    if (gold == nullptr || config == nullptr || gold->index != config->index) return;
    // The table's own record, so that the cell never keeps a pointer into an event's payload.
    const config::LandConfig* record = ConfigManager::Instance().LandConfigMap().Find(gold->id);
    // From here on IsGoldLand is true, so later scene changes leave the ground alone. landID keeps
    // the normal land's id.
    config = record != nullptr ? record : config;
    Upgrade();
}

void BuildBaseRect::OnOpenLand(const BaseEvent& e) {
    const int32_t* index = e.EventObj().As<int32_t>();
    if (index == nullptr || config == nullptr || *index != config->index) return;
    // Passing its own landID looks the record up again and redraws the cell as open, either gold
    // or plain ground.
    SetStatus(static_cast<int32_t>(BuildBaseRectStatus::EMPTY), landID);
}

void BuildBaseRect::OnUpdateGoldLandPercent(const BaseEvent& e) {
    const auto* data = PayloadRecord<net::OpenUpgradeLandPanelData>(e.EventObj());
    if (data == nullptr || config == nullptr) return;
    // A cell gilded during this run keeps its normal land's id while the model (and so the
    // upgrade's answer) names the gold land: both sit on the same index.
    const config::LandConfig* land = ConfigManager::Instance().LandConfigMap().Find(data->land_id);
    // If the cell holds id 3 and the event names gold land 103, the ids differ, but the bonus is
    // still rewritten when both records have the same index.
    if (data->land_id != landID && (land == nullptr || land->index != config->index)) return;
    WriteIncomeRate();
}

void BuildBaseRect::OnCheckPreUnlock(const BaseEvent&) {
    // An open cell must not get the lock button back. A locked one may change from cover to button
    // here as the best building level rises.
    if (status != BuildBaseRectStatus::LOCK) return;
    TryShowLockButton();
}

void BuildBaseRect::OnAdDisplaySuccess(const BaseEvent& e) {
    // The event reaches the player's own cells whatever the advert was, so the text must name the
    // unlock advert and this cell must be showing its lock button.
    if (e.EventObj().AsText() != kUnlockLandAd || !LockButtonShown() || config == nullptr) return;
    HttpManager::Instance().ReqOpenLand(config->index);
}

}  // namespace client
