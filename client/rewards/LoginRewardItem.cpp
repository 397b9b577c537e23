/*
 * Fills one reward tile from a server record. Bind caches the widgets and has to run before
 * SetInfo, since an unbound reference makes the setters do nothing. SetInfo blanks the tile,
 * settles the type through ShownType and then turns on the single icon that fits, with either a
 * picture or an amount.
 */
#include "client/rewards/LoginRewardItem.h"

#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "client/app/core/Debug.h"
#include "client/app/sound/SoundManager.h"
#include "client/app/sound/SoundName.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/FormatUtils.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/tables/LandmarkConfig.h"

namespace client {

namespace {

// A null tile gives an empty reference without a warning; a missing widget is logged here once, at
// binding, and later ignored by SetText and SetShown.
engine::NodeRef Find(engine::Node* tile, const char* name) {
    engine::Node* node = tile != nullptr ? tile->Find(name) : nullptr;
    if (node == nullptr && tile != nullptr)
        Debug::LogWarning("LoginRewardItem: {} has no {}", tile->Name(), name);
    return engine::NodeRef(node);
}

void SetText(const engine::NodeRef& ref, std::string text) {
    engine::Node* node = ref.Get();
    auto* label = node != nullptr ? node->GetComponentInChildren<engine::Text>() : nullptr;
    if (label != nullptr) label->text = std::move(text);
}

void SetShown(const engine::NodeRef& ref, bool on) {
    if (engine::Node* node = ref.Get()) node->SetActive(on);
}

// The picture of a building reward (its building id) or a landmark reward (its landmark id).
std::optional<std::string> RewardPicture(int32_t type, int32_t id) {
    // Only these two landmark ids have pictures of their own; any other landmark id falls through
    // to the building lookup below.
    if (type == LoginRewardItem::kLandmark) {
        if (id == config::LandmarkConfig::kDoubleIncome)
            return CommonUtil::LoadImage("board/landmark_double_income");
        if (id == config::LandmarkConfig::kUpgradeLand)
            return CommonUtil::LoadImage("board/landmark_upgrade_land");
    }
    return CommonUtil::LoadBuildImage(id);
}

}  // namespace

int32_t LoginRewardItem::ShownType(int32_t type) {
    // Types 1 to 4 pass through; 0 or 5, for example, becomes 1.
    return type >= kCoin && type <= kLandmark ? type : kCoin;
}

void LoginRewardItem::Bind(engine::Node* tile) {
    coinText_ = Find(tile, "coinText");
    powerText_ = Find(tile, "powerText");
    tipText_ = Find(tile, "tipText");
    coinIcon_ = Find(tile, "coinIcon");
    powerIcon_ = Find(tile, "powerIcon");
    buildIcon_ = Find(tile, "buildIcon");
}

void LoginRewardItem::SetInfo(const net::LoginReward& data) {
    // The tile can be filled again with another type, so everything a previous fill may have shown
    // is cleared first.
    SetText(coinText_, "");
    SetText(powerText_, "");
    SetShown(coinIcon_, false);
    SetShown(powerIcon_, false);
    SetShown(buildIcon_, false);

    const int32_t type = ShownType(data.login_reward_type);
    if (type != data.login_reward_type)
        Debug::LogWarning("LoginRewardItem: reward type {} is unknown; shown as coins",
                          data.login_reward_type);
    if (type == kBuild || type == kLandmark) {
        SetShown(buildIcon_, true);
        // For these types the reward's number is an id, not an amount. Rounding keeps 11.9999 as
        // 12, where a plain cast would give 11.
        const auto id = static_cast<int32_t>(std::lround(data.login_reward));
        engine::Node* icon = buildIcon_.Get();
        auto* image = icon != nullptr ? icon->GetComponent<engine::Image>() : nullptr;
        if (auto picture = RewardPicture(type, id); picture && image != nullptr)
            image->picture = std::move(*picture);
        else
            Debug::LogWarning("LoginRewardItem: no picture for reward {} of type {}", id, type);
    } else if (type == kPower) {
        SetShown(powerIcon_, true);
        SetText(powerText_,
                fmt::format("+{}", static_cast<int64_t>(std::lround(data.login_reward))));
    } else {
        // Unknown types end up here too, because ShownType has already mapped them to coins. The
        // sound plays at each such fill.
        SetShown(coinIcon_, true);
        SetText(coinText_, "+" + FormatUtils::FormatNumber(data.login_reward));
        SoundManager::Instance().PlaySound(SoundName::GET_BIG_COIN);
    }
    SetText(tipText_, data.description);
}

}  // namespace client
