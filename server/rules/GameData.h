#pragma once

// The static side of the rules: the four configuration tables of town 1 and the tuning, with the
// lookups the rules need (a board index to its plain and golden land, a level to its building).
// Built once at start and shared read-only by every request.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "protocol/tables/ConfigTables.h"
#include "server/model/PlayerState.h"
#include "server/rules/Tuning.h"

namespace server {

// The only town the game plays.
inline constexpr int32_t kMapId = 1;

class GameData {
  public:
    // Checks that the tables hold a playable town 1 (twenty plain cells, a building ladder from
    // level 1); nothing, with the reason in `error`, when they do not.
    static std::optional<GameData> Build(config::ConfigTables tables, Tuning tuning,
                                         std::string* error);
    // Reads the tables from a folder and builds.
    static std::optional<GameData> Load(const std::filesystem::path& tablesDir, Tuning tuning,
                                        std::string* error);

    const config::ConfigTables& Tables() const { return tables_; }
    const Tuning& Tune() const { return tuning_; }

    // A building of town 1 by id, or nullptr.
    const config::BuildConfig* Building(int32_t buildId) const;
    // The building of a level (clamped to the ladder), never nullptr.
    const config::BuildConfig& BuildingOfLevel(int32_t level) const;
    int32_t LevelOf(int32_t buildId) const;  // 0 for no building
    int32_t TopLevel() const { return static_cast<int32_t>(ladder_.size()); }

    // A land of town 1 by id, or nullptr.
    const config::LandConfig* Land(int32_t landId) const;
    // The board index (0..19) of a cell land, plain or golden; nothing for another land.
    std::optional<int> IndexOfLand(int32_t landId) const;
    const config::LandConfig& PlainLand(int index) const {
        return *plain_[static_cast<size_t>(index)];
    }
    // The golden variant of a cell, or nullptr when the cell has none.
    const config::LandConfig* GoldLand(int index) const {
        return gold_[static_cast<size_t>(index)];
    }

    const config::GiftRainConfig* GiftRain(int32_t id) const;
    const config::LandmarkConfig* Landmark(int32_t id) const;
    // The landmark standing on a plot, or nullptr.
    const config::LandmarkConfig* LandmarkOnLand(int32_t landId) const;

    // A new town's board: the cells open from the start are empty, the rest locked.
    std::array<Cell, kBoardCells> NewBoard() const;

    GameData(GameData&&) = default;
    GameData& operator=(GameData&&) = default;
    // The lookups point into the tables, so a copy would dangle.
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

  private:
    GameData() = default;

    config::ConfigTables tables_;
    Tuning tuning_;
    std::vector<const config::BuildConfig*> ladder_;  // index = level - 1
    std::array<const config::LandConfig*, kBoardCells> plain_{};
    std::array<const config::LandConfig*, kBoardCells> gold_{};
};

}  // namespace server
