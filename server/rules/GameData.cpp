/*
 * Checks tuning and tables once and turns them into lookups by id, board index and building level.
 * Load reads a folder and hands over to Build, which first moves the tables into the result and
 * then points plain_, gold_ and ladder_ at their rows. BuildingOfLevel and NewBoard lean on its
 * checks and dereference those pointers untested.
 */
#include "server/rules/GameData.h"

#include <algorithm>

namespace server {

using config::LandType;

std::optional<GameData> GameData::Build(config::ConfigTables tables, Tuning tuning,
                                        std::string* error) {
    const auto fail = [&](std::string why) -> std::optional<GameData> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Numbers a settings file may have set to something the rules cannot work with.
    const EnergyTuning& e = tuning.energy;
    // RefillEnergy relies on these: a step of 0 would never refill, and 0 step seconds would fill
    // up the energy at once.
    if (e.max_energy < 1 || e.step < 1 || e.step_seconds < 1 || e.spin_cost < 0) {
        return fail("server_rules.energy: the limit, the step and its seconds must be at least 1");
    }
    if (tuning.buy.price_step < 0 || tuning.buy.level_price_growth <= 0 ||
        tuning.buy.level_gap < 0 || tuning.income.offline_rate < 0 ||
        tuning.income.offline_cap_seconds < 0 || tuning.rain.pig_every_seconds < 1) {
        return fail("server_rules: a price, rate or interval is out of range");
    }
    if (tuning.social.ping_notices < 1 || tuning.social.young_visits_hourly < 0) {
        return fail("server_rules.social: a ping carries at least one notice");
    }
    GameData data;
    data.tables_ = std::move(tables);
    data.tuning_ = std::move(tuning);

    // The table counts cells from 1, the board from 0: index 1 lands in slot 0. Of several rows
    // for one slot and type the first is kept.
    for (const auto& land : data.tables_.land) {
        if (land.map_id != kMapId || land.index < 1 || land.index > kBoardCells) continue;
        const auto i = static_cast<size_t>(land.index - 1);
        if (land.land_type == LandType::NORMAL && data.plain_[i] == nullptr) data.plain_[i] = &land;
        if (land.land_type == LandType::GOLD && data.gold_[i] == nullptr) data.gold_[i] = &land;
    }
    // Only the plain land is required; a cell without a golden one keeps nullptr there.
    for (int i = 0; i < kBoardCells; ++i) {
        if (data.plain_[static_cast<size_t>(i)] == nullptr) {
            return fail("the land table has no plain cell with index " + std::to_string(i + 1) +
                        " in town 1");
        }
    }

    // If several rows match, the last one becomes the bottom.
    const config::BuildConfig* bottom = nullptr;
    for (const auto& b : data.tables_.build) {
        if (b.map_id == kMapId && b.pre_id == 0 && b.level == 1) bottom = &b;
    }
    if (bottom == nullptr) return fail("the building table has no level-1 building in town 1");
    // Follows next_id up to 0 or an id with no row. Each building must be one level above the one
    // before, so a chain that loops back fails too: after three entries level 4 is expected, not
    // 1.
    for (const config::BuildConfig* b = bottom; b != nullptr;
         b = b->next_id == 0 ? nullptr : data.tables_.build.Find(b->next_id)) {
        if (b->level != static_cast<int32_t>(data.ladder_.size()) + 1 ||
            data.ladder_.size() > 1000) {
            return fail("the building ladder of town 1 is broken at building " +
                        std::to_string(b->id));
        }
        data.ladder_.push_back(b);
    }
    return data;
}

std::optional<GameData> GameData::Load(const std::filesystem::path& tablesDir, Tuning tuning,
                                       std::string* error) {
    config::ConfigTables tables;
    const std::vector<std::string> problems = tables.LoadDirectory(tablesDir);
    // Only the building and land tables are needed to go on; the error adds the first problem
    // found, if there was one.
    if (tables.build.Empty() || tables.land.Empty()) {
        if (error) {
            *error = "cannot read the configuration tables in " + tablesDir.string();
            if (!problems.empty()) *error += ": " + problems.front();
        }
        return std::nullopt;
    }
    return Build(std::move(tables), std::move(tuning), error);
}

const config::BuildConfig* GameData::Building(int32_t buildId) const {
    const config::BuildConfig* b = tables_.build.Find(buildId);
    return b != nullptr && b->map_id == kMapId ? b : nullptr;
}

// With 30 levels, level 0 gives the first building and level 35 the thirtieth. Build never leaves
// the ladder empty, which the clamp needs.
const config::BuildConfig& GameData::BuildingOfLevel(int32_t level) const {
    const auto i = std::clamp<int32_t>(level, 1, TopLevel()) - 1;
    return *ladder_[static_cast<size_t>(i)];
}

int32_t GameData::LevelOf(int32_t buildId) const {
    const config::BuildConfig* b = Building(buildId);
    return b ? b->level : 0;
}

const config::LandConfig* GameData::Land(int32_t landId) const {
    const config::LandConfig* land = tables_.land.Find(landId);
    return land != nullptr && land->map_id == kMapId ? land : nullptr;
}

std::optional<int> GameData::IndexOfLand(int32_t landId) const {
    const config::LandConfig* land = Land(landId);
    if (land == nullptr || land->index < 1 || land->index > kBoardCells) return std::nullopt;
    const int index = land->index - 1;
    // Compares rows, not just indexes: a land whose index is on the board but which Build did not
    // pick for that cell gives nothing.
    if (plain_[static_cast<size_t>(index)] != land && gold_[static_cast<size_t>(index)] != land) {
        return std::nullopt;
    }
    return index;
}

const config::GiftRainConfig* GameData::GiftRain(int32_t id) const {
    return tables_.giftRain.Find(id);
}

const config::LandmarkConfig* GameData::Landmark(int32_t id) const {
    const config::LandmarkConfig* m = tables_.landmark.Find(id);
    return m != nullptr && m->map_id == kMapId ? m : nullptr;
}

const config::LandmarkConfig* GameData::LandmarkOnLand(int32_t landId) const {
    for (const auto& m : tables_.landmark) {
        if (m.map_id == kMapId && m.land_id == landId) return &m;
    }
    return nullptr;
}

// Starts every cell on its plain land; an unlock_level of 1 or less makes it open.
std::array<Cell, kBoardCells> GameData::NewBoard() const {
    std::array<Cell, kBoardCells> board{};
    for (int i = 0; i < kBoardCells; ++i) {
        const config::LandConfig& land = *plain_[static_cast<size_t>(i)];
        Cell& c = board[static_cast<size_t>(i)];
        c.land_id = land.id;
        c.build_id = land.unlock_level <= 1 ? cell::kEmpty : cell::kLocked;
    }
    return board;
}

}  // namespace server
