/*
 * Fills one handbook entry and lets a rewarded video unveil it. Both SetInfo forms end in Show,
 * which records a reached entry in the preferences and then lets Recolour choose the look from the
 * stored state. The video path runs from OnAdClick through the alert to ShowAd, and
 * OnAdDisplaySuccess finishes it by storing the unveiled state.
 */
#include "client/profile/HandbookItem.h"

#include <string>

#include "client/app/dialogs/AlertData.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/Constant.h"
#include "client/platform/AdMananger.h"
#include "client/prefs/PrefsManager.h"
#include "client/rewards/PanelButtons.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/tables/BuildConfig.h"
#include "protocol/tables/LandmarkConfig.h"

namespace client {

namespace {
// These numbers are saved in the preferences, so changing them would alter the meaning of entries
// already stored.
constexpr int32_t kUnveiled = 1;
constexpr int32_t kReached = 2;
}  // namespace

HandbookItem::HandbookItem(engine::Node& node)
    : node_(&node),
      iconImg_(node.Find("iconImg")),
      levelText_(node.Find("levelText")),
      adBtn_(node.Find("adBtn")),
      state_(node.Find("state")) {
    PanelButtons::Bind(adBtn_.Get(), this, [this] { OnAdClick(); });
}

HandbookItem::~HandbookItem() {
    PanelButtons::Unbind(adBtn_.Get(), this);
}

void HandbookItem::SetInfo(const config::BuildConfig* build, int32_t maxLevel) {
    if (build == nullptr) {
        if (engine::Node* n = node_.Get()) n->SetActive(false);
        return;
    }
    // The comparison includes equality: with maxLevel 5, a level 5 row is reached and a level 6
    // row is not.
    Show(build->id, std::to_string(build->level), maxLevel >= build->level);
}

void HandbookItem::SetInfo(const config::LandmarkConfig* landmark, bool held) {
    if (landmark == nullptr) {
        if (engine::Node* n = node_.Get()) n->SetActive(false);
        return;
    }
    Show(landmark->id, {}, held);
}

void HandbookItem::Show(int32_t id, std::string_view level, bool reached) {
    engine::Node* node = node_.Get();
    if (node == nullptr) return;
    node->SetActive(true);
    // An item can be given another entry, so a pending request is dropped and its video cannot
    // unveil the new id.
    isPreviewBuildId = false;
    buildId = id;
    if (engine::Node* t = levelText_.Get())
        if (auto* text = t->GetComponent<engine::Text>())
            text->text =
                level.empty() ? std::string() : std::string(Constant::LV) + std::string(level);
    PrefsManager& prefs = PrefsManager::Instance();
    // Writes only when the state changes, which avoids rebuilding the handbook text on each
    // display. An entry not reached now keeps its stored state.
    if (reached && prefs.GetHandbookState(buildId) != kReached)
        prefs.SetHandbookState(buildId, kReached);
    // The mark follows `reached`, not the stored state, so an entry unveiled by a video has colour
    // but no mark.
    if (engine::Node* mark = state_.Get()) mark->SetActive(reached);
    if (engine::Node* icon = iconImg_.Get()) {
        auto* image = icon->GetComponent<engine::Image>();
        const std::optional<std::string> picture =
            CommonUtil::LoadImage(std::string(Constant::BUILD_ICON) + std::to_string(buildId));
        if (image != nullptr) {
            if (picture) {
                image->picture = *picture;
            } else {
                // A row without its picture still holds its place, shown as not seen.
                engine::Log::WarnOnce("handbook: no picture for entry " + std::to_string(buildId));
                image->picture.clear();
            }
        }
    }
    // Must follow the state update above, because Recolour reads the state back from the
    // preferences.
    Recolour();
}

void HandbookItem::Recolour() {
    const int32_t state = PrefsManager::Instance().GetHandbookState(buildId);
    const bool seen = state == kUnveiled || state == kReached;
    if (engine::Node* ad = adBtn_.Get()) ad->SetActive(!seen);
    if (engine::Node* icon = iconImg_.Get())
        if (auto* image = icon->GetComponent<engine::Image>())
            image->color = seen ? kFullColour : BUILD_BLACK;
}

void HandbookItem::OnAdClick() {
    AlertData alert;
    alert.msg = std::string(Constant::WATCH_AD_PREVIEW_HB);
    alert.isAd = true;
    alert.onOK = [ref = node_, this] {
        // The entry may have been given to another row meanwhile; it asks for its own id.
        if (ref.Get() == nullptr) return;
        // The success call carries only the ad name, so this flag tells which entry asked.
        isPreviewBuildId = true;
        AdMananger::Instance().ShowAd(AdName::PreviewHandbook, AdType::reward);
    };
    ModuleManager::Instance().Show(ModuleType::AlertPanel, std::move(alert));
}

void HandbookItem::OnAdDisplaySuccess(std::string_view adName) {
    if (!isPreviewBuildId || adName != EnumName(AdName::PreviewHandbook)) return;
    engine::Node* node = node_.Get();
    if (node == nullptr || !node->ActiveInHierarchy()) return;
    // Cleared so that one video unveils one time only.
    isPreviewBuildId = false;
    PrefsManager::Instance().SetHandbookState(buildId, kUnveiled);
    Recolour();
}

}  // namespace client
