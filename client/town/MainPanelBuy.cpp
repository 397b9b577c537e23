// The build button of the main panel: the offer it shows, the advert offer's countdown, the
// flight of a bought building and its landing.
#include <fmt/format.h>

#include <memory>

#include "client/app/core/Timers.h"
#include "client/app/resources/ResourceManager.h"
#include "client/app/sound/SoundManager.h"
#include "client/app/sound/SoundName.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/Constant.h"
#include "client/app/util/FormatUtils.h"
#include "client/app/util/NodeUtil.h"
#include "client/config/ConfigManager.h"
#include "client/net/HttpManager.h"
#include "client/platform/AdMananger.h"
#include "client/rewards/GuideController.h"
#include "client/town/BuildBaseRect.h"
#include "client/town/BuildBezierData.h"
#include "client/town/BuildBezierGO.h"
#include "client/town/BuildBezierType.h"
#include "client/town/BuildComponent.h"
#include "client/town/GameController.h"
#include "client/town/MainPanel.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/tables/BuildConfig.h"

namespace client {

namespace {

constexpr std::string_view kWatchIcon = "TaskIcon_Watch";
constexpr std::string_view kFree = "Free";

// Without user data the offer lasts 0 seconds: the button then reads "0S", and the first tick of
// the countdown already ends the offer.
int32_t AdOfferSeconds() {
    const net::UserData* user = HttpManager::Instance().UserData();
    return user != nullptr
               ? user->app_config.gameConstParamsConfig.LEVEL_UPGRADE_BUY_BUILD_AD_DURATION.value
               : 0;
}

// Keeps the old picture when the image cannot be loaded, so a missing resource does not blank the
// button.
void SetPicture(engine::Image* image, std::string_view name) {
    if (image == nullptr) return;
    if (auto picture = CommonUtil::LoadImage(name)) image->picture = std::move(*picture);
}

}  // namespace

// Runs on UPDATE_BUILD and again from AddLoopListeners, so it must cope with an offer it has
// already shown. The button is redrawn from preBuildInfo each time; the countdown alone depends on
// what was shown last, through preBuildType and preBuildID.
void MainPanel::OnUpdateBuild() {
    CheckAutoMergeGuide();
    // Hidden first and shown again in the watchAd branch, so that a change to another kind of
    // offer leaves no countdown on the button.
    if (adCDGroup.Get() != nullptr) adCDGroup.Get()->SetActive(false);
    const net::PreBuildInfo& offer = GameController::Instance().preBuildInfo;
    readyToBuildID = offer.build_id;
    readyToBuildCost = offer.coin;
    const config::BuildConfig* cfg =
        ConfigManager::Instance().BuildConfigMap().Find(offer.build_id);
    // Id 0 passes without a warning and leaves the level text empty.
    if (cfg == nullptr && offer.build_id != 0)
        engine::Log::Warn("MainPanel: the offer names unknown building {}", offer.build_id);
    if (buildLevelText != nullptr)
        buildLevelText->text = cfg != nullptr ? std::to_string(cfg->level) : "";
    if (buildIcon != nullptr) {
        if (auto picture = CommonUtil::LoadBuildImage(offer.build_id))
            buildIcon->picture = std::move(*picture);
    }
    const bool watchAd = offer.build_type == static_cast<int32_t>(BuildBezierType::REWARD_WATCH_AD);
    // A coin shortage becomes an advert offer while IsBuyFreeForAdvert agrees; otherwise the price
    // is shown. Unlike REWARD_WATCH_AD, it has no countdown.
    const bool coinShortAd = offer.build_type == static_cast<int32_t>(BuildBezierType::NOT_COIN) &&
                             GameController::IsBuyFreeForAdvert();
    if (watchAd || coinShortAd) {
        SetPicture(buildCostIcon, kWatchIcon);
        if (buildCostText != nullptr) buildCostText->text = kFree;
        if (watchAd) {
            if (adCDGroup.Get() != nullptr) adCDGroup.Get()->SetActive(true);
            const bool newOffer = offer.build_type != preBuildType && offer.build_id != preBuildID;
            // The same offer can be announced again while its countdown runs. Such a repeat skips
            // this block, so the count is not set back and the timer is not started a second time.
            if (newOffer) {
                watchADDuration = 0;
                if (buildAdCDText != nullptr)
                    buildAdCDText->text = fmt::format("{}S", AdOfferSeconds());
                if (AdMananger::Instance().IsRewardedAdReady()) {
                    SetInterval::Start(
                        Callback::Bind<&MainPanel::LevelUpgradeBuyBuildAdDurationTimeDown>(this),
                        1.0f);
                } else {
                    // With no video ready the player could not take the offer, so it is given up
                    // at once and no timer starts.
                    HttpManager::Instance().ReqAbandonBuyBuild();
                }
            }
        }
    } else {
        SetPicture(buildCostIcon, Constant::COIN_ICON);
        if (buildCostText != nullptr) {
            if (offer.coin < 0) engine::Log::Warn("MainPanel: the offer has price {}", offer.coin);
            buildCostText->text = FormatUtils::FormatNumber(offer.coin);
        }
    }
    // Stored last, because newOffer above compares with the values of the previous call.
    preBuildType = offer.build_type;
    preBuildID = offer.build_id;
}

// One tick a second. With a total of 30 the button starts at 30S, the first tick writes 29S, and
// the 30th writes 0S, stops the timer and gives the offer up. The timer is stopped before the
// request, so no later tick repeats it.
void MainPanel::LevelUpgradeBuyBuildAdDurationTimeDown() {
    ++watchADDuration;
    const int32_t total = AdOfferSeconds();
    if (buildAdCDText != nullptr)
        buildAdCDText->text = fmt::format("{}S", std::max(0, total - watchADDuration));
    if (watchADDuration < total) return;
    OnClearBuyBuildWatchAdTimeDown();
    HttpManager::Instance().ReqAbandonBuyBuild();
}

// No handle of the timer is kept: Clear finds it by a callback bound to the same method and panel
// as in Start, so the two Bind expressions must stay alike.
void MainPanel::OnClearBuyBuildWatchAdTimeDown() {
    SetInterval::Clear(Callback::Bind<&MainPanel::LevelUpgradeBuyBuildAdDurationTimeDown>(this));
}

void MainPanel::OnBuyBuild(const net::BuyBuildData& data) {
    SoundManager::Instance().PlaySound(SoundName::BUY_BUILD);
    int32_t flying = data.build_id;
    if (data.build_type == static_cast<int32_t>(BuildBezierType::COMPOSE)) {
        const config::BuildConfig* cfg =
            ConfigManager::Instance().BuildConfigMap().Find(data.build_id);
        // For a merged purchase build_id names the result, and the building one level below is
        // what flies. If 5 is bought and its pre_id is 4, a 4 flies and the cell must already hold
        // a 4. Without a config entry or a positive pre_id the bought id flies itself.
        flying = cfg != nullptr && cfg->pre_id > 0 ? cfg->pre_id : data.build_id;
    }
    const int32_t k = GameController::GetIndexByLandID(data.land_id);
    BuildBaseRect* cell = Cell(k);
    if (cell == nullptr || buildGroup.Get() == nullptr) {
        engine::Log::Warn("MainPanel: a purchase lands on land {}, not a board cell; reloading",
                          data.land_id);
        HttpManager::Instance().ReqGetMapInfo();
        return;
    }
    // A purchase must land on an empty cell, or for a merged purchase on the equal building it
    // merged with. Anything else means the board and the server disagree: the town is fetched
    // again instead of drawing a building where none can stand.
    const bool compose = data.build_type == static_cast<int32_t>(BuildBezierType::COMPOSE);
    const BuildComponent* standing = nullptr;
    for (const engine::NodeRef& ref : builds) {
        const engine::Node* n = ref.Get();
        if (n == nullptr || n->IsDestroyed()) continue;
        const auto* b = n->GetComponent<BuildComponent>();
        if (b != nullptr && b->Index() == k) standing = b;
    }
    const bool fits = compose ? standing != nullptr && standing->BuildID() == flying
                              : cell->Status() == BuildBaseRectStatus::EMPTY && standing == nullptr;
    if (!fits) {
        engine::Log::Warn("MainPanel: a purchase lands on cell {} that cannot take it; reloading",
                          k);
        HttpManager::Instance().ReqGetMapInfo();
        return;
    }
    // Made before the cell is touched: if the template fails, the return leaves the cell as it
    // was.
    std::unique_ptr<engine::Node> made = ResourceManager::Instantiate("UI/BuildBezierGO");
    if (made == nullptr) {
        engine::Log::Error("MainPanel: the flight template cannot be made");
        return;
    }
    // The parent takes ownership of the node through the moved pointer; node is only borrowed from
    // here on.
    engine::Node* node = buildGroup.Get()->AddChild(std::move(made));
    auto* flight = node->AddComponent<BuildBezierGO>();
    flight->Init(data.land_id, flying, cell->GetNode()->Position(),
                 static_cast<BuildBezierType>(data.build_type), NodeUtil::ScreenHeight());
    // The cell gets the building at take-off, while for a plain purchase its BuildComponent is
    // created at landing, in OnBezierBuildOver. For a merged purchase the id is still the one
    // below the result.
    cell->SetBuild(flying);
}

// End of a plain purchase's flight. The building is created before the two checks, since it may
// form a new pair with one already on the board.
void MainPanel::OnBezierBuildOver(const BuildBezierData& data) {
    CreateBuild(data.buildID, data.landID, static_cast<int32_t>(BuildStatus::NORMAL), -1);
    GuideController& guide = GuideController::Instance();
    if (guide.needShowGuide && guide.currentGuideID <= 2) {
        if (maskImg.Get() != nullptr) maskImg.Get()->SetActive(false);
        guide.NextGuide();
    }
    CheckAutoMerge();
    CheckNeedMergeGuide();
}

// End of a merged purchase's flight. No new node is made in the usual case: the building standing
// on the land goes up a level in place.
void MainPanel::OnBezierBuildOverCompose(const BuildBezierData& data) {
    BuildComponent* target = nullptr;
    for (const engine::NodeRef& ref : builds) {
        engine::Node* n = ref.Get();
        if (n == nullptr || n->IsDestroyed()) continue;
        auto* b = n->GetComponent<BuildComponent>();
        if (b != nullptr && b->LandID() == data.landID) {
            target = b;
            break;
        }
    }
    GameController::Instance().CheckUpgrade();
    if (target != nullptr) {
        target->UpgradeLevel();
    } else {
        // Nothing to merge into on the board: the merged building the model holds is drawn.
        engine::Log::Warn("MainPanel: no building on land {} to merge a purchase into",
                          data.landID);
        // Takes the step from the flying building to the result through next_id: a 4 whose next_id
        // is 5 is drawn as 5. With no config entry or no successor the id is drawn unchanged.
        const config::BuildConfig* cfg =
            ConfigManager::Instance().BuildConfigMap().Find(data.buildID);
        CreateBuild(cfg != nullptr && cfg->next_id > 0 ? cfg->next_id : data.buildID, data.landID,
                    static_cast<int32_t>(BuildStatus::NORMAL), -1);
    }
    CheckNeedMergeGuide();
}

}  // namespace client
