/*
 * Presents the reward for a new building level and sees its claim through to the server's answer.
 * OnShow copies the upgrade record, fills the view, adds the listeners and chooses which button to
 * offer. A plain claim goes out on a tap, a doubled one only after the video's success event, and
 * both pass through Claim, where claiming_ admits one at a time. A failed answer reopens the way
 * for another try, while the reward event leads to Finish, which hides the panel and hands the
 * board back.
 */
#include "client/rewards/GetNewLevelBuildpanel.h"

#include <fmt/format.h>

#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/sound/SoundManager.h"
#include "client/app/sound/SoundName.h"
#include "client/app/util/FormatUtils.h"
#include "client/config/ConfigManager.h"
#include "client/net/EveryNth.h"
#include "client/net/HttpManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/PanelButtons.h"
#include "client/town/BuildComponent.h"
#include "client/town/GameController.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "protocol/records/Envelope.h"
#include "protocol/tables/BuildConfig.h"

namespace client {

namespace {

// Finds the first text on the node or below it. A missing path gives nullptr, which OnShow checks
// before writing.
engine::Text* TextAt(engine::Node* root, const char* path) {
    engine::Node* node = root->Find(path);
    return node != nullptr ? node->GetComponentInChildren<engine::Text>() : nullptr;
}

}  // namespace

bool GetNewLevelBuildpanel::OffersDouble(int32_t level, int32_t levellimit,
                                         int32_t windowInterval) {
    // Counted from the limit, the first level above it is count 1, so an interval of 0 (which
    // fires only at count 0) never offers the double.
    return level > levellimit && EveryNthPasses(windowInterval, level - levellimit);
}

void GetNewLevelBuildpanel::OnAwake() {
    engine::Node* root = GetNode();
    levelText = TextAt(root, "baseUI/levelText");
    rewardText = TextAt(root, "baseUI/rewardText");
    closeBtn = engine::NodeRef(root->Find("baseUI/closeBtn"));
    doubleBtn = engine::NodeRef(root->Find("baseUI/doubleBtn"));
    getBtn = engine::NodeRef(root->Find("baseUI/getBtn"));
    // Added once here, since adding it in OnShow would put another component on the view at each
    // showing.
    if (engine::Node* view = root->Find("baseUI/BuildComponent"))
        buildComponent = view->AddComponent<BuildComponent>();
}

void GetNewLevelBuildpanel::OnShow() {
    // The panel object serves several showings, so a claim left unanswered by an earlier one must
    // not block this one.
    claiming_ = false;
    const auto* info = data.As<net::UpgradeInfo>();
    // Kept as a member because the claim, sent later, needs the building id and rand_string.
    // Without a record the panel still opens, on default values.
    info_ = info != nullptr ? *info : net::UpgradeInfo{};
    if (info == nullptr) engine::Log::Warn("GetNewLevelBuildpanel: shown without an UpgradeInfo");

    const auto& builds = ConfigManager::Instance().BuildConfigMap();
    const config::BuildConfig* reached = builds.Find(info_.build_id);
    // A building id missing from the configuration shows as level 0, and the building view is then
    // left as it was.
    if (levelText != nullptr)
        levelText->text = fmt::format("level {}", reached != nullptr ? reached->level : 0);
    if (rewardText != nullptr)
        rewardText->text = "+" + FormatUtils::FormatNumber(info_.reward_coin);
    if (buildComponent != nullptr && reached != nullptr) {
        // The level below rises to the one reached, with the merge effect.
        const int32_t below = reached->pre_id > 0 ? reached->pre_id : info_.build_id - 1;
        // Without a pre_id the id just before is tried: building 5 looks for 4. If that is not
        // configured either, the reached building appears directly, with no rise.
        if (builds.Find(below) != nullptr) {
            buildComponent->Init(below);
            buildComponent->UpgradeLevel();
        } else {
            buildComponent->Init(info_.build_id);
        }
    }
    SoundManager::Instance().PlaySound(SoundName::UPGRADE);
    HostCallUtil::Instance().ReportEvent(Category::Homepage, EventName::tm_newbuildreward_show,
                                         ReportEventType::pv, WayType::None);

    AdMananger::Instance().AddEventListener(
        EventType::AD_DISPLAY_SUCCESS,
        EventListener::Bind<&GetNewLevelBuildpanel::OnAdDisplaySuccess>(this));
    HttpManager& http = HttpManager::Instance();
    // Two events settle a claim: this one closes the panel, while SERVER_RETURN is used only to
    // notice a failure.
    http.AddEventListener(EventType::GET_NEW_BUILD_REWARD,
                          EventListener::Bind<&GetNewLevelBuildpanel::OnGetNewBuildReward>(this));
    http.AddEventListener(EventType::SERVER_RETURN,
                          EventListener::Bind<&GetNewLevelBuildpanel::OnServerReturn>(this));

    const net::UserData* user = http.UserData();
    const net::SingleBusinessConstParam rule =
        user != nullptr ? user->app_config.businessConstParam.newhighestlevel
                        : net::SingleBusinessConstParam{};
    const bool offerDouble = OffersDouble(GameController::Instance().GetMaxBuildLevel(),
                                          rule.levellimit, rule.window_interval);
    // The double and plain buttons replace each other. The close button stays in both cases and
    // claims the single reward, so the player can turn the video down.
    if (engine::Node* n = doubleBtn.Get()) n->SetActive(offerDouble);
    if (engine::Node* n = getBtn.Get()) n->SetActive(!offerDouble);
    if (engine::Node* n = closeBtn.Get()) n->SetActive(true);

    PanelButtons::Bind(closeBtn.Get(), this, [this] { OnGet(); });
    PanelButtons::Bind(getBtn.Get(), this, [this] { OnGet(); });
    PanelButtons::Bind(doubleBtn.Get(), this, [this] { OnDouble(); });
}

void GetNewLevelBuildpanel::OnHide() {
    PanelButtons::Unbind(closeBtn.Get(), this);
    PanelButtons::Unbind(getBtn.Get(), this);
    PanelButtons::Unbind(doubleBtn.Get(), this);
    StopListening();
    // Requested after StopListening, so this closing ad's success does not come back to the panel.
    AdMananger::Instance().ShowAd(AdName::CloseNewBuildPanel, AdType::game_int);
}

void GetNewLevelBuildpanel::OnDestroy() {
    StopListening();
}

// Mirrors the three registrations in OnShow. One added there needs its removal here, or it would
// outlive the panel.
void GetNewLevelBuildpanel::StopListening() {
    AdMananger::Instance().RemoveEventListener(
        EventType::AD_DISPLAY_SUCCESS,
        EventListener::Bind<&GetNewLevelBuildpanel::OnAdDisplaySuccess>(this));
    HttpManager& http = HttpManager::Instance();
    http.RemoveEventListener(
        EventType::GET_NEW_BUILD_REWARD,
        EventListener::Bind<&GetNewLevelBuildpanel::OnGetNewBuildReward>(this));
    http.RemoveEventListener(EventType::SERVER_RETURN,
                             EventListener::Bind<&GetNewLevelBuildpanel::OnServerReturn>(this));
}

void GetNewLevelBuildpanel::OnGet() {
    Claim(0);
}

void GetNewLevelBuildpanel::OnDouble() {
    // Once a plain claim is on its way a video could no longer double it, as Claim(1) would return
    // early.
    if (claiming_) return;
    HostCallUtil::Instance().ReportEvent(Category::Homepage, EventName::tm_newbuildreward_click,
                                         ReportEventType::tab, WayType::None);
    AdMananger::Instance().ShowAd(AdName::NewBuildMultipleReward, AdType::reward);
}

// isDouble is 0 from the plain and close buttons and 1 after the video.
void GetNewLevelBuildpanel::Claim(int32_t isDouble) {
    // One claim at a time: a second tap while the first is on its way would be refused by the
    // server as a reward already collected.
    if (claiming_) return;
    // Set before the request, so a failure reported during the call is not overwritten afterwards.
    claiming_ = true;
    GameController::Instance().ReqReceiveUpgradeReward(info_.build_id, isDouble, info_.rand_string);
}

void GetNewLevelBuildpanel::OnAdDisplaySuccess(const BaseEvent& e) {
    // Other ads raise the same event, among them the one OnHide requests elsewhere in the game;
    // only this panel's reward video earns the double.
    if (e.EventObj().AsText() != EnumName(AdName::NewBuildMultipleReward)) return;
    Claim(1);
}

void GetNewLevelBuildpanel::OnServerReturn(const BaseEvent& e) {
    const auto* ret = e.EventObj().As<net::ServerReturn>();
    // Answers to all kinds of commands may arrive here, and only a failed reward claim may unlock
    // the buttons.
    if (ret == nullptr || ret->cmdEnum != net::CmdEnum::RECEIVE_UPGRADE_REWARD) return;
    // A failed claim leaves the panel open with its buttons active, to try again.
    if (!ret->isSuccess) claiming_ = false;
}

void GetNewLevelBuildpanel::OnGetNewBuildReward(const BaseEvent&) {
    Finish();
}

void GetNewLevelBuildpanel::Finish() {
    claiming_ = false;
    ModuleManager::Instance().Hide(ModuleType::GetNewLevelBuildpanel);
    // Dispatched before the guard is tested, because a listener may start a merge during this call
    // and the test below has to see it.
    GlobalDispatcher::Instance().DispatchEvent(EventType::CHECK_MERGE);
    // The panel holds the board for the purchase that reached the level. A merge or a box
    // opened since (the automatic merge, answering CHECK_MERGE) keeps its own guard until its
    // answer: freeing it here would let a second board command start beside it.
    GameController& town = GameController::Instance();
    if (town.isRequesting == net::CmdEnum::COMPOSE_BUILD ||
        town.isRequesting == net::CmdEnum::OPEN_BUILD_BOX)
        return;
    town.ReleaseRequesting();
}

}  // namespace client
