/*
 * Runs one building or box on the board: its picture and level badge, a visitor's countdown,
 * dragging, sliding, merging and box opening. Init places it and RenderStatus then either starts
 * coin production or blocks dragging and counts down. Board events reach every enabled instance,
 * so handlers compare the node, land id or index to tell whether they are meant. buildID drives
 * most choices: above 0 is a building, below -1 a box. A merge takes two steps, UpgradeLevel and
 * then COMPOSE_BUILD_OVER, with the picture hidden in between.
 */
#include "client/town/BuildComponent.h"

#include <cmath>
#include <string>

#include "client/app/Main.h"
#include "client/app/core/Timers.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/app/resources/ResourceManager.h"
#include "client/app/sound/SoundManager.h"
#include "client/app/sound/SoundName.h"
#include "client/app/util/CommonUtil.h"
#include "client/config/ConfigManager.h"
#include "client/town/BoardPayload.h"
#include "client/town/BuildCompose.h"
#include "client/town/BuildProduction.h"
#include "client/town/GameController.h"
#include "engine/anim/Animator.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/records/TownRecords.h"
#include "protocol/tables/BuildConfig.h"
#include "protocol/tables/LandConfig.h"

namespace client {

float BuildComponent::productCoinRate = 1.0f;

namespace {

constexpr std::string_view kBuildTag = "BUILD";
constexpr std::string_view kDeleteTag = "DELETE_BTN";
constexpr float kCountDownSeconds = 1.0f;

// The node a board event names: the dragged building, or the building whose merge ended.
const engine::Node* EventNode(const Payload& payload) {
    // Senders may pass a plain pointer, a const pointer or a node reference, and a payload is
    // matched by its exact type, so each form is tried in turn. Null means that the payload names
    // no node.
    if (const auto* node = payload.As<engine::Node*>()) return *node;
    if (const auto* node = payload.As<const engine::Node*>()) return *node;
    if (const auto* ref = payload.As<engine::NodeRef>()) return ref->Get();
    return nullptr;
}

const config::LandConfig* LandOf(int32_t landID) {
    return ConfigManager::Instance().LandConfigMap().Find(landID);
}

}  // namespace

BuildComponent::~BuildComponent() {
    // The interval holds a callback bound to this object and must not outlive it. OnDestroy clears
    // it too; the destructor covers an object that goes away without that call.
    SetInterval::Clear(Callback::Bind<&BuildComponent::CountDown>(this));
}

void BuildComponent::Awake() {
    FindWidgets();
}

void BuildComponent::FindWidgets() {
    // Called from Awake and from both Init methods, whichever runs first. Once the image node is
    // found, later calls return here, which also keeps the handler below from being added again.
    if (buildImageNode) return;
    engine::Node* node = GetNode();
    canvasGroup = node->GetComponent<engine::CanvasGroup>();
    // Dimming during a drag works through this group, so one is added when the template has none.
    if (canvasGroup == nullptr) canvasGroup = node->AddComponent<engine::CanvasGroup>();
    buildImageNode = engine::NodeRef(node->Find("buildImage"));
    if (buildImageNode) buildImage = buildImageNode.Get()->GetComponent<engine::Image>();
    composeGroup = engine::NodeRef(node->Find("composeGroup"));
    baseAnim = engine::NodeRef(node->Find("baseAnim"));
    composeAnimNode = engine::NodeRef(node->Find("composeAnim"));
    if (composeAnimNode) composeAnim = composeAnimNode.Get()->GetComponent<engine::Animator>();
    buildLevelGroup = engine::NodeRef(node->Find("buildLevelGroup"));
    if (engine::Node* n = node->Find("buildLevelGroup/levelText"))
        levelText = n->GetComponent<engine::Text>();
    goldLandBaseTip = engine::NodeRef(node->Find("goldLandBaseTip"));
    socialEventGroup = engine::NodeRef(node->Find("socialEventGroup"));
    stealGroup = engine::NodeRef(node->Find("socialEventGroup/stealGroup"));
    robGroup = engine::NodeRef(node->Find("socialEventGroup/robGroup"));
    if (engine::Node* n = node->Find("socialEventGroup/socialCDText"))
        socialCDText = n->GetComponent<engine::Text>();
    if (buildImage == nullptr || !composeGroup || !baseAnim || composeAnim == nullptr ||
        levelText == nullptr || !goldLandBaseTip || !stealGroup || !robGroup ||
        socialCDText == nullptr) {
        engine::Log::Error("BuildComponent: the building template misses a widget");
    }
    if (buildImage != nullptr) buildImage->alphaHitThreshold = 0.1f;
    if (composeAnim != nullptr) {
        composeAnim->completed.Add({this, 0}, [this](const std::string& clip, int track) {
            OnComposeAnimCompleted(clip, track);
        });
    }
}

void BuildComponent::OnEnable() {
    AddListeners();
}

void BuildComponent::OnDisable() {
    RemoveListeners();
}

void BuildComponent::OnDestroy() {
    RemoveListeners();
    SetInterval::Clear(Callback::Bind<&BuildComponent::CountDown>(this));
    // There may be no running app, for instance during shutdown, and then there are no tweens to
    // stop. Otherwise the tweens on both nodes are killed, because they would go on writing to
    // nodes that are being destroyed.
    if (engine::App* app = engine::App::Current()) {
        app->Tweens().KillTweensOf(*GetNode());
        if (buildImageNode) app->Tweens().KillTweensOf(*buildImageNode.Get());
    }
}

void BuildComponent::AddListeners() {
    if (listening_) return;
    listening_ = true;
    EventDispatcher& global = GlobalDispatcher::Instance();
    global.AddEventListener(EventType::DRAG_START_BUILD,
                            EventListener::Bind<&BuildComponent::OnDragStart>(this));
    // COLLISION_BUILD and DRAG_OVER_BUILD share one handler: either of them ends the drag for this
    // building.
    global.AddEventListener(EventType::COLLISION_BUILD,
                            EventListener::Bind<&BuildComponent::OnDragOver>(this));
    global.AddEventListener(EventType::DRAG_OVER_BUILD,
                            EventListener::Bind<&BuildComponent::OnDragOver>(this));
    global.AddEventListener(EventType::COMPOSE_BUILD_OVER,
                            EventListener::Bind<&BuildComponent::OnComposeOver>(this));
    global.AddEventListener(EventType::OPEN_BUILD_BOX,
                            EventListener::Bind<&BuildComponent::OnOpenBuildBox>(this));
    global.AddEventListener(EventType::UPGRADE_LAND,
                            EventListener::Bind<&BuildComponent::OnUpgradeLand>(this));
    global.AddEventListener(EventType::HEAL_SELF_BUILD,
                            EventListener::Bind<&BuildComponent::OnHealSelfBuild>(this));
}

void BuildComponent::RemoveListeners() {
    // OnDisable and OnDestroy both come here; the flag makes the second call do nothing. The pairs
    // below must mirror AddListeners, or a listener would stay bound to a dead object.
    if (!listening_) return;
    listening_ = false;
    EventDispatcher& global = GlobalDispatcher::Instance();
    global.RemoveEventListener(EventType::DRAG_START_BUILD,
                               EventListener::Bind<&BuildComponent::OnDragStart>(this));
    global.RemoveEventListener(EventType::COLLISION_BUILD,
                               EventListener::Bind<&BuildComponent::OnDragOver>(this));
    global.RemoveEventListener(EventType::DRAG_OVER_BUILD,
                               EventListener::Bind<&BuildComponent::OnDragOver>(this));
    global.RemoveEventListener(EventType::COMPOSE_BUILD_OVER,
                               EventListener::Bind<&BuildComponent::OnComposeOver>(this));
    global.RemoveEventListener(EventType::OPEN_BUILD_BOX,
                               EventListener::Bind<&BuildComponent::OnOpenBuildBox>(this));
    global.RemoveEventListener(EventType::UPGRADE_LAND,
                               EventListener::Bind<&BuildComponent::OnUpgradeLand>(this));
    global.RemoveEventListener(EventType::HEAL_SELF_BUILD,
                               EventListener::Bind<&BuildComponent::OnHealSelfBuild>(this));
}

// --- placing -----------------------------------------------------------------------------------

void BuildComponent::Init(int32_t newLandID, int32_t newBuildID, engine::Vec2 pos, int32_t status,
                          int32_t duration) {
    FindWidgets();
    landID = newLandID;
    const config::LandConfig* land = LandOf(newLandID);
    if (land == nullptr) engine::Log::Warn("BuildComponent: unknown land id {}", newLandID);
    // The table counts cells from 1 and this field from 0: table index 5 is stored as 4. An
    // unknown land gives -1, which OnUpgradeLand ignores.
    index = land != nullptr ? land->index - 1 : -1;
    buildID = newBuildID;
    ShowBuild();
    GetNode()->SetWorldPosition(pos);
    // The status is a raw number, so it is checked against the enum's range before the cast;
    // anything outside becomes NORMAL.
    if (status < static_cast<int32_t>(BuildStatus::NORMAL) ||
        status > static_cast<int32_t>(BuildStatus::ROB)) {
        engine::Log::Warn("BuildComponent: unknown building status {}; shown as normal", status);
        status = static_cast<int32_t>(BuildStatus::NORMAL);
    }
    buildStatus = static_cast<BuildStatus>(status);
    socialDuration = duration;
    // Comes last because it may start production, which depends on the buildID set above, and
    // because it reads the status and the duration.
    RenderStatus();
}

// Shows a building without a land, a position or a status, and starts neither production nor a
// countdown.
void BuildComponent::Init(int32_t newBuildID) {
    FindWidgets();
    buildID = newBuildID;
    ShowBuild();
}

void BuildComponent::ShowBuild() {
    // Boxes and empty values have no record in the building table, so config is null for them and
    // the level methods refuse to work.
    config = buildID > 0 ? ConfigManager::Instance().BuildConfigMap().Find(buildID) : nullptr;
    if (buildID > 0 && config == nullptr)
        engine::Log::Warn("BuildComponent: unknown building id {}", buildID);
    if (buildImage != nullptr) {
        if (auto picture = CommonUtil::LoadBuildImage(buildID)) {
            buildImage->picture = std::move(*picture);
        } else {
            engine::Log::Warn("BuildComponent: no picture for building id {}", buildID);
        }
    }
    // Boxes and unknown ids get no level badge, though a picture is still looked up for them.
    const bool badge = buildID > 0 && config != nullptr;
    if (buildLevelGroup) buildLevelGroup.Get()->SetActive(badge);
    if (badge && levelText != nullptr) levelText->text = std::to_string(config->level);
}

void BuildComponent::SetBuildSiblingIndex(int32_t cell) {
    const int32_t position = GameController::Instance().SetBuildSiblingIndex(cell);
    // A negative answer means there is no position to take, and the present drawing order stays.
    if (position >= 0) GetNode()->SetSiblingIndex(position);
}

// --- visitors' status --------------------------------------------------------------------------

void BuildComponent::RenderStatus() {
    const Callback countDown = Callback::Bind<&BuildComponent::CountDown>(this);
    if (buildStatus == BuildStatus::NORMAL) {
        // Back to normal: the countdown is stopped before dragging and production resume.
        // CountDown reaches this branch when the time runs out, OnHealSelfBuild when the healed
        // duration is 0 or less.
        SetInterval::Clear(countDown);
        dragEnabled = true;
        if (socialEventGroup) socialEventGroup.Get()->SetActive(false);
        StartProductCoin();
        return;
    }
    // While a visitor's event lasts, the building can't be dragged and earns no coins.
    dragEnabled = false;
    if (auto* production = GetNode()->GetComponent<BuildProduction>())
        production->StopProductCoin();
    if (socialEventGroup) socialEventGroup.Get()->SetActive(true);
    if (stealGroup) stealGroup.Get()->SetActive(buildStatus == BuildStatus::STEAL);
    if (robGroup) robGroup.Get()->SetActive(buildStatus == BuildStatus::ROB);
    const Main* main = Main::Instance();
    // The countdown measures from this moment on the play clock. Without Main the clock reads 0
    // and CountDown sees no time pass.
    lastPlayTime = main != nullptr ? main->PlayTime() : 0;
    CountDown();
    // The direct CountDown call above shows the time at once, but with a duration of 0 it has
    // already set NORMAL and called RenderStatus again. Without this test the interval would be
    // started anew on a building that is back to normal.
    if (buildStatus != BuildStatus::NORMAL) SetInterval::Start(countDown, kCountDownSeconds);
}

void BuildComponent::CountDown() {
    const Main* main = Main::Instance();
    const double now = main != nullptr ? main->PlayTime() : lastPlayTime;
    // Whole seconds are taken off; the remainder counts towards the next step.
    const double elapsed = std::round(now - lastPlayTime);
    // Moves on by the rounded step and not to the present time, so rounding errors don't add up.
    // If 1.4 s have passed, 1 is taken off and 0.4 stays; if 0.8 s then pass, the sum of 1.2 again
    // takes off 1.
    lastPlayTime += elapsed;
    socialDuration -= static_cast<int32_t>(elapsed);
    if (socialCDText != nullptr) socialCDText->text = CommonUtil::GetMSTime(socialDuration);
    if (socialDuration <= 0) {
        buildStatus = BuildStatus::NORMAL;
        RenderStatus();
    }
}

void BuildComponent::OnHealSelfBuild(const BaseEvent& e) {
    const auto* heal = PayloadRecord<net::InteractEventData>(e.EventObj());
    // Each building hears of the healing; only the one on the healed land goes on.
    if (heal == nullptr || heal->heal_land_id != landID) return;
    socialDuration = heal->event_duration;
    // A duration above 0 keeps the present status and restarts the countdown from the new value.
    if (socialDuration <= 0) buildStatus = BuildStatus::NORMAL;
    RenderStatus();
}

// --- dragging ----------------------------------------------------------------------------------

void BuildComponent::OnDragStart(const BaseEvent& e) {
    const engine::Node* dragged = EventNode(e.EventObj());
    if (dragged == nullptr) return;
    isDraging = true;
    if (dragged == GetNode()) {
        isSelfDrag = true;
        engine::Node* lineGroup = GetNode()->Parent();
        if (lineGroup != nullptr && lineGroup->Parent() != nullptr) {
            // The node leaves its line for the line's parent, the board. Its world position is
            // read before the change and written back after it, because a new parent would
            // otherwise shift it on the screen.
            const engine::Vec2 world = GetNode()->WorldPosition();
            GetNode()->SetParent(lineGroup->Parent());
            GetNode()->SetWorldPosition(world);
        }
        return;
    }
    isSelfDrag = false;
    const auto* other = dragged->GetComponent<BuildComponent>();
    // Equal ids can merge, so those buildings light up while the others are dimmed. Boxes have ids
    // below 0 and are dimmed even beside a box of the same kind.
    const bool equal = other != nullptr && buildID > 0 && other->buildID == buildID;
    if (baseAnim) baseAnim.Get()->SetActive(equal);
    if (canvasGroup != nullptr) canvasGroup->alpha = equal ? 1.0f : kDimmedAlpha;
}

// Ends the drag for whoever hears it, without asking which node was dragged: highlight, dimming
// and touch scale all go back. The parent and position are not restored here.
void BuildComponent::OnDragOver(const BaseEvent&) {
    if (baseAnim) baseAnim.Get()->SetActive(false);
    isDraging = false;
    isSelfDrag = false;
    if (canvasGroup != nullptr) canvasGroup->alpha = 1.0f;
    ScaleTo(1.0f);
}

void BuildComponent::OnTriggerEnter(const engine::TriggerContact& contact) {
    if (!isDraging || contact.otherTag == nullptr) return;
    // The dragged building cares about the delete button alone; the others react to touching a
    // building. Both see the same contacts, so the role set in OnDragStart decides.
    if (isSelfDrag) {
        if (*contact.otherTag == kDeleteTag) needDestroy = true;
        return;
    }
    if (*contact.otherTag == kBuildTag) ScaleTo(kTouchedScale);
}

void BuildComponent::OnTriggerExit(const engine::TriggerContact& contact) {
    if (!isDraging || contact.otherTag == nullptr) return;
    if (isSelfDrag) {
        // Leaving the button withdraws the mark set on entering, so dragging across it has no
        // lasting effect.
        if (*contact.otherTag == kDeleteTag) needDestroy = false;
        return;
    }
    if (*contact.otherTag == kBuildTag) ScaleTo(1.0f);
}

void BuildComponent::ScaleTo(float scale) {
    engine::App* app = engine::App::Current();
    if (app == nullptr) {
        GetNode()->SetScale(scale);
        return;
    }
    // Stops a scale tween still running from an earlier touch, which would pull against the new
    // one. Tweens of other properties go on.
    app->Tweens().KillTweensOf(*GetNode(), engine::TweenProperty::Scale);
    app->Tweens().Scale(*GetNode(), scale, kScaleSeconds);
}

bool BuildComponent::IsHighlighted() const {
    return baseAnim && baseAnim.Get()->ActiveSelf();
}

float BuildComponent::Alpha() const {
    return canvasGroup != nullptr ? canvasGroup->alpha : 1.0f;
}

// --- sliding and the gold tip ------------------------------------------------------------------

void BuildComponent::ChangePos(int32_t newLandID, engine::Vec2 pos) {
    landID = newLandID;
    const config::LandConfig* land = LandOf(newLandID);
    index = land != nullptr ? land->index - 1 : -1;
    // The slide starts from where the node is now, so a new target given in mid-slide continues
    // without a jump.
    startPos = GetNode()->WorldPosition();
    endPos = pos;
    movePercent = 0;
    needMove = true;
    // Reads the landID set above, so the tip follows the new land at once and not at the end of
    // the slide.
    if (StandsOnGoldLand()) {
        ShowGoldTip();
    } else {
        HideGoldTip();
    }
}

bool BuildComponent::StandsOnGoldLand() const {
    const config::LandConfig* land = LandOf(landID);
    return land != nullptr && land->land_type == config::LandType::GOLD;
}

void BuildComponent::ShowGoldTip() {
    // Boxes get no tip. Showing it again while it is visible restarts its time from 0.
    if (buildID <= 0 || !goldLandBaseTip) return;
    goldLandBaseTip.Get()->SetActive(true);
    needShowGoldTip = true;
    showGoldTipDuration = 0;
}

void BuildComponent::HideGoldTip() {
    needShowGoldTip = false;
    if (goldLandBaseTip) goldLandBaseTip.Get()->SetActive(false);
}

bool BuildComponent::GoldTipShown() const {
    return goldLandBaseTip && goldLandBaseTip.Get()->ActiveSelf();
}

void BuildComponent::OnUpgradeLand(const BaseEvent& e) {
    const auto* gold = PayloadRecord<config::LandConfig>(e.EventObj());
    // Matched by board position, since the gold land's id differs from the one held here. With
    // index 4, a gold record of index 5 fits.
    if (gold == nullptr || index < 0 || gold->index != index + 1) return;
    // Taking over the gold id makes StandsOnGoldLand true from now on. The index stays, as the
    // cell is the same.
    landID = gold->id;
    ShowGoldTip();
}

void BuildComponent::Update(float dt) {
    if (needMove) {
        movePercent += dt / kSlideSeconds;
        // Progress is capped at 1, so a long frame ends the slide exactly on the target: from 0.9,
        // a step of 0.3 gives 1 and not 1.2.
        if (movePercent >= 1) {
            movePercent = 1;
            needMove = false;
        }
        GetNode()->SetWorldPosition(startPos + (endPos - startPos) * movePercent);
    }
    if (needShowGoldTip) {
        showGoldTipDuration += dt;
        if (showGoldTipDuration >= kGoldTipSeconds) HideGoldTip();
    }
}

// --- levels ------------------------------------------------------------------------------------

void BuildComponent::UpgradeLevel() {
    // A next_id of 0 or less marks the highest level. Boxes and unknown buildings have no config
    // and stop here too.
    if (config == nullptr || config->next_id <= 0) {
        engine::Log::Warn("BuildComponent: building {} has no next level", buildID);
        return;
    }
    engine::Node* effect = buildCompose.Get();
    // The merge effect is made on first use and reused afterwards; it is made again only if its
    // node has been destroyed.
    if (effect == nullptr || effect->IsDestroyed()) {
        std::unique_ptr<engine::Node> created = ResourceManager::Instantiate("UI/BuildCompose");
        if (created != nullptr && composeGroup) {
            effect = composeGroup.Get()->AddChild(std::move(created));
            effect->AddComponent<BuildCompose>();
            buildCompose = effect->Ref();
        } else {
            effect = nullptr;
        }
    }
    if (effect != nullptr)
        effect->GetComponent<BuildCompose>()->Play(buildID, kComposePosition, *GetNode());
    // Must follow Play, which is given the id from before the merge.
    buildID = config->next_id;
    ShowBuild();
    // ShowBuild has already set the new picture, but it stays invisible until OnComposeOver, so
    // that it doesn't show during the merge effect.
    if (buildImage != nullptr) buildImage->color.a = 0;
    if (composeAnimNode && composeAnim != nullptr) {
        composeAnimNode.Get()->SetActive(true);
        composeAnim->Play("animation");
    }
}

void BuildComponent::OnComposeAnimCompleted(const std::string&, int) {
    if (composeAnimNode) composeAnimNode.Get()->SetActive(false);
}

void BuildComponent::OnComposeOver(const BaseEvent& e) {
    // The event names the node whose merge ended; the other buildings ignore it.
    if (EventNode(e.EventObj()) != GetNode()) return;
    // Replaces the colour whose alpha UpgradeLevel set to 0.
    if (buildImage != nullptr) buildImage->color = engine::Color{};
    PlayAppear();
    SoundManager::Instance().PlaySound(SoundName::MERGE);
    if (StandsOnGoldLand()) ShowGoldTip();
    // Production starts for the new level here and not in UpgradeLevel, so it waits for the end of
    // the merge.
    StartProductCoin();
}

void BuildComponent::PlayAppear() {
    if (!buildImageNode) return;
    // Starts flat, at 0.8 of the width and no height, and springs up to full size. Without an app
    // there is no tween, so the full scale is set directly below; otherwise the picture would stay
    // flat.
    buildImageNode.Get()->SetScale(engine::Vec2{0.8f, 0.0f});
    engine::App* app = engine::App::Current();
    if (app == nullptr) {
        buildImageNode.Get()->SetScale(1.0f);
        return;
    }
    app->Tweens().KillTweensOf(*buildImageNode.Get(), engine::TweenProperty::Scale);
    app->Tweens()
        .Scale(*buildImageNode.Get(), 1.0f, kAppearSeconds)
        .SetEase(engine::Ease::OutElastic);
}

void BuildComponent::Downgrade() {
    if (config == nullptr || config->pre_id <= 0) {
        engine::Log::Warn("BuildComponent: building {} has no level below", buildID);
        return;
    }
    // Unlike UpgradeLevel this takes effect at once, with no merge effect and no hidden picture,
    // so production can restart straight away.
    buildID = config->pre_id;
    ShowBuild();
    StartProductCoin();
}

// --- boxes and taps ----------------------------------------------------------------------------

void BuildComponent::OnOpenBuildBox(const BaseEvent& e) {
    const auto* opened = PayloadRecord<net::OpenBuildBoxData>(e.EventObj());
    // Ids of -2 and below are boxes. The test also makes a repeated event harmless: once the box
    // has turned into a building, its id is above 0.
    if (opened == nullptr || opened->land_id != landID || buildID >= -1) return;
    buildID = opened->build_id;
    ShowBuild();
    PlayAppear();
    StartProductCoin();
    // Sent last, so that listeners find the building already in place of the box.
    GlobalDispatcher::Instance().DispatchEvent(EventType::CHECK_MERGE);
}

void BuildComponent::StartProductCoin() {
    auto* production = GetNode()->GetComponent<BuildProduction>();
    if (production == nullptr) {
        // A box or an empty value never gets the production component added. One that is already
        // there is started whatever the id.
        if (buildID <= 0) return;
        production = GetNode()->AddComponent<BuildProduction>();
    }
    production->StartProductCoin();
}

void BuildComponent::OnPointerClick(const engine::PointerEvent&) {
    OnClickSelf();
}

void BuildComponent::OnClickSelf() {
    // Taps matter for boxes alone. The box stays as it is until OPEN_BUILD_BOX brings the answer
    // for this land.
    if (buildID >= -1) return;
    SoundManager::Instance().PlaySound(SoundName::OPEN_BUILD_BOX);
    GameController::Instance().ReqOpenBuildBox(landID);
}

}  // namespace client
