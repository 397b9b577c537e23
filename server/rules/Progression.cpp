/*
 * A building that beats the town's highest level sets off everything tied to that level.
 * ReachBuilding walks the levels passed and lets Unlock open land, turn cells golden or grant
 * landmarks, then records the new maximum, gives energy and may leave a free building on the
 * button. The coin reward is only worked out and returned in LevelUp, not added to the player's
 * coins.
 */
#include "server/rules/Progression.h"

#include <algorithm>

#include "server/rules/Economy.h"
#include "server/rules/Offer.h"

namespace server {

namespace {

void Unlock(PlayerState& p, const GameData& g, int32_t landId, LevelUp& up) {
    const config::LandConfig* land = g.Land(landId);
    if (land == nullptr) return;
    switch (land->land_type) {
        case config::LandType::NORMAL: {
            // The table counts cells from 1 and the board from 0, so land index 20 is cells[19].
            // Anything outside is ignored.
            if (land->index < 1 || land->index > kBoardCells) return;
            Cell& c = p.cells[static_cast<size_t>(land->index - 1)];
            // Only a locked cell is changed, so a building or box already there stays.
            if (c.build_id == cell::kLocked) c.build_id = cell::kEmpty;
            return;
        }
        case config::LandType::GOLD: {
            if (land->index < 1 || land->index > kBoardCells) return;
            Cell& c = p.cells[static_cast<size_t>(land->index - 1)];
            // This id is what marks the cell as golden for the land upgrades.
            c.land_id = land->id;
            // A bonus that is already higher is kept: 30 against the table's 20 stays 30.
            c.add_percent = std::max(c.add_percent, land->output_increase);
            // A golden cell is open land even if its plain level was somehow skipped.
            if (c.build_id == cell::kLocked) c.build_id = cell::kEmpty;
            return;
        }
        case config::LandType::SPECIAL: {
            const config::LandmarkConfig* m = g.LandmarkOnLand(land->id);
            // The landmark may already have come from a login reward; then it is neither added
            // again nor reported as gained.
            if (m != nullptr && !p.HasLandmark(m->id)) {
                p.landmarks.push_back(m->id);
                up.landmarks.push_back(m->id);
            }
            return;
        }
    }
}

}  // namespace

bool RewardMayDouble(const GameData& g, int32_t level) {
    const LevelTuning& tune = g.Tune().level;
    if (level <= tune.double_level_limit) return false;
    if (tune.double_window_interval < 0) return true;
    if (tune.double_window_interval == 0) return false;
    // With a limit of 5 and an interval of 3, levels 8, 11 and 14 may double, and level 9 may not.
    return (level - tune.double_level_limit) % tune.double_window_interval == 0;
}

std::optional<LevelUp> ReachBuilding(PlayerState& p, const GameData& g, int32_t buildId,
                                     int64_t now) {
    const config::BuildConfig* b = g.Building(buildId);
    if (b == nullptr || b->level <= p.max_level) return std::nullopt;

    LevelUp up;
    up.build_id = b->id;
    up.old_level = p.max_level;
    // A building can skip levels, and each one passed has its own land: going from 4 to 7 applies
    // 5, 6 and 7.
    for (int32_t level = p.max_level + 1; level <= b->level; ++level) {
        const config::BuildConfig& passed = g.BuildingOfLevel(level);
        if (passed.unlock_land != 0) Unlock(p, g, passed.unlock_land, up);
    }
    // Has to follow the loop, which starts from the old maximum, and come before OfferLevel below,
    // which reads the new one. A first building is recorded too, though nothing is returned for
    // it.
    p.max_build_id = b->id;
    p.max_level = b->level;
    p.max_level_at = now;
    // The first building of a town is where every town starts: no new level to celebrate.
    if (b->level <= 1) return std::nullopt;
    up.reward_coin = RoundCoins(b->compound_coin * g.Tune().level.reward_share);
    up.multiple = RewardMayDouble(g, b->level) ? 2 : 1;
    GainEnergy(p, g, g.Tune().energy.new_level_reward);

    // A free building still waiting from an earlier level is replaced, not added to.
    if (b->level >= g.Tune().buy.free_offer_from_level) {
        // What the button sells, for free: a gift that does not merge straight into the next
        // new level (which would chain one free level into another).
        p.free_offer_build_id = g.BuildingOfLevel(OfferLevel(p, g)).id;
    }
    return up;
}

int32_t UnlockedLandCount(const PlayerState& p, const GameData& g) {
    int32_t n = 0;
    for (int i = 0; i < kBoardCells; ++i) {
        // Cells whose plain land opens by level 1 are left out even when they have turned golden;
        // the rest count once each, whatever stands on them.
        const bool startsOpen = g.PlainLand(i).unlock_level <= 1;
        if (!startsOpen && p.cells[static_cast<size_t>(i)].build_id != cell::kLocked) ++n;
    }
    return n;
}

}  // namespace server
