/*
 * Checks the four source tables for values out of range and for references between tables that do
 * not fit, and returns one message per problem. A Checker first indexes all tables by key, then
 * runs its checks in a fixed order, all adding to one error list. The checks walk the source rows,
 * so repeated rows are examined too, and use the indexes only to follow ids. The land check must
 * run before the building check, which uses the links between golden and plain cells that it
 * records.
 */
#include "tools/tablegen/TableChecks.h"

#include <map>
#include <set>
#include <unordered_map>
#include <utility>

namespace tablegen {

namespace {

using config::BuildConfig;
using config::GiftRainConfig;
using config::LandConfig;
using config::LandmarkConfig;
using config::LandType;

// Builds the message prefix, for example "build.csv:7: ".
template <class T>
std::string Where(const SourceRow<T>& row) {
    return SourceFileName<T>() + ":" + std::to_string(row.line) + ": ";
}

std::string Str(int32_t v) {
    return std::to_string(v);
}

// Rows by key, first row of a key only; reports key 0 and repeats.
template <class T>
std::unordered_map<int32_t, const SourceRow<T>*> IndexByKey(const std::vector<SourceRow<T>>& rows,
                                                            std::vector<std::string>& errors) {
    // The stored pointers refer to elements of `rows`, so that vector must not change while the
    // index is in use.
    std::unordered_map<int32_t, const SourceRow<T>*> byKey;
    for (const auto& row : rows) {
        const int32_t key = row.record.Key();
        if (key == 0) {
            errors.push_back(Where(row) + "key 0: the game skips such rows");
            continue;
        }
        // emplace keeps an existing entry and returns it, which is how the message gets the line
        // of the first use.
        const auto [it, added] = byKey.emplace(key, &row);
        if (!added) {
            errors.push_back(Where(row) + "key " + Str(key) + " already used on line " +
                             Str(it->second->line));
        }
    }
    return byKey;
}

// Returns null for an unknown key. Key 0 is never indexed, so looking up 0 gives null as well.
template <class T>
const T* Lookup(const std::unordered_map<int32_t, const SourceRow<T>*>& byKey, int32_t key) {
    const auto it = byKey.find(key);
    return it == byKey.end() ? nullptr : &it->second->record;
}

// Board positions count from 1, so 0 is off the board.
bool OnBoard(int32_t index) {
    return index >= 1 && index <= kBoardCellCount;
}

// Holds the state shared by the checks for a single run. It keeps a reference to the tables and
// pointers to their rows, so the tables must outlive it and stay unchanged.
class Checker {
  public:
    explicit Checker(const SourceTables& tables) : t_(tables) {}

    std::vector<std::string> Run() {
        // All four indexes come first because the checks look up rows of other tables: buildings
        // refer to rains and lands, landmarks to lands.
        builds_ = IndexByKey(t_.build, errors_);
        lands_ = IndexByKey(t_.land, errors_);
        rains_ = IndexByKey(t_.giftRain, errors_);
        landmarks_ = IndexByKey(t_.landmark, errors_);
        CheckGiftRains();
        // Must precede CheckBuildings, since it fills plainOfGold_; in the other order the
        // comparison of golden and plain cells would find no entries and report nothing.
        CheckLands();
        CheckBuildings();
        CheckLadders();
        CheckLandmarks();
        // A member is not moved implicitly on return, so without std::move the list would be
        // copied. Run is meant to be called once, as the list is given away here.
        return std::move(errors_);
    }

  private:
    void Error(std::string text) { errors_.push_back(std::move(text)); }

    void CheckGiftRains() {
        for (const auto& row : t_.giftRain) {
            const GiftRainConfig& r = row.record;
            const std::string at = Where(row);
            if (r.gift_rain_type < GiftRainConfig::kNormal ||
                r.gift_rain_type > GiftRainConfig::kCoin) {
                Error(at + "gift_rain_type " + Str(r.gift_rain_type) + " is not 1, 2 or 3");
            }
            if (r.show_cd <= 0) Error(at + "show_cd must be above 0 ms");
            if (r.last_cd <= 0) Error(at + "last_cd must be above 0 ms");
            // Only rare rains need the amount; for the other types its value is not checked.
            if (r.gift_rain_type == GiftRainConfig::kRare && r.special_rain_building_amount <= 0) {
                Error(at + "a rare rain needs special_rain_building_amount above 0");
            }
            if (r.gift_rain_type == GiftRainConfig::kCoin &&
                r.gift_rain_id != GiftRainConfig::kCoinRainId) {
                Error(at + "the game offers only coin rain " + Str(GiftRainConfig::kCoinRainId) +
                      "; this one would never start");
            }
            if (r.round_1_building < 0 || r.round_2_low_building < 0 ||
                r.round_2_high_building < 0 || r.special_rain_building < 0) {
                Error(at +
                      "building offsets count levels below the highest and cannot be negative");
            }
            // A larger offset means a lower building. With a highest level of 10, a low offset of
            // 5 and a high offset of 2 give levels 5 and 8; swapped, the range would run
            // backwards. Equal offsets are allowed and give a single level.
            if (r.round_2_low_building < r.round_2_high_building) {
                Error(at +
                      "round_2_low_building must be at least round_2_high_building levels "
                      "below the highest");
            }
        }
        // Besides checking single rows, the table as a whole must contain the coin rain. The type
        // is tested as well because another kind of rain could be using that id.
        const GiftRainConfig* coin = Lookup(rains_, GiftRainConfig::kCoinRainId);
        if (coin == nullptr || coin->gift_rain_type != GiftRainConfig::kCoin) {
            Error(SourceFileName<GiftRainConfig>() + ": the coin rain " +
                  Str(GiftRainConfig::kCoinRainId) + " (gift_rain_type 3) is missing");
        }
    }

    // Checks each land by its type, then whether each map's board is complete, and finally links
    // golden cells to the plain cells they replace.
    void CheckLands() {
        // Keyed by map and index. There is one map per land type, because a plain cell and its
        // golden variant rightly share an index, while two lands of the same type may not.
        std::map<std::pair<int32_t, int32_t>, const SourceRow<LandConfig>*> plain, golden, plots;
        std::map<std::pair<int32_t, int32_t>, const SourceRow<LandConfig>*> goldOrders;
        std::set<int32_t> maps;
        for (const auto& row : t_.land) {
            const LandConfig& l = row.record;
            const std::string at = Where(row);
            if (l.map_id <= 0) Error(at + "map_id must be above 0");
            maps.insert(l.map_id);
            const auto key = std::make_pair(l.map_id, l.index);
            // Records the current row under its map and index in the given map, or reports the row
            // that got there first.
            const auto once = [&](auto& seen, const char* what) {
                const auto [it, added] = seen.emplace(key, &row);
                if (!added) {
                    Error(at + "index " + Str(l.index) + " already has " + what + " on line " +
                          Str(it->second->line));
                }
            };
            switch (l.land_type) {
                case LandType::NORMAL:
                    if (!OnBoard(l.index)) Error(at + "index " + Str(l.index) + " is not 1..20");
                    once(plain, "a plain cell");
                    if (l.unlock_level < 1) Error(at + "unlock_level must be at least 1");
                    // With unlock_level 5, herald levels 0 to 4 pass. At 5 or above the herald
                    // would come no earlier than the unlock itself.
                    if (l.herald_level < 0 ||
                        (l.herald_level > 0 && l.herald_level >= l.unlock_level)) {
                        Error(at + "herald_level must be 0 (never) or below unlock_level");
                    }
                    if (l.output_increase != 0 || l.golden_land_order != 0) {
                        Error(at + "a plain cell has no output_increase or golden_land_order");
                    }
                    break;
                case LandType::GOLD:
                    if (!OnBoard(l.index)) Error(at + "index " + Str(l.index) + " is not 1..20");
                    once(golden, "a golden variant");
                    if (l.output_increase <= 0)
                        Error(at + "a golden cell needs output_increase above 0");
                    // An order below 1 is reported and not recorded, so several rows left at 0 do
                    // not also count as repeats of each other.
                    if (l.golden_land_order < 1) {
                        Error(at + "a golden cell needs golden_land_order from 1");
                    } else {
                        // Orders must be unique within one map; different maps may use the same
                        // numbers. Gaps are not reported.
                        const auto [it, added] =
                            goldOrders.emplace(std::make_pair(l.map_id, l.golden_land_order), &row);
                        if (!added) {
                            Error(at + "golden_land_order " + Str(l.golden_land_order) +
                                  " already used on line " + Str(it->second->line));
                        }
                    }
                    if (l.herald_level != 0)
                        Error(at + "a golden cell is never locked: herald_level 0");
                    break;
                case LandType::SPECIAL:
                    // Board lookups go by index: a plot must never be mistaken for a cell.
                    if (OnBoard(l.index)) {
                        // The index columns of plots and board cells share one number range, and
                        // this keeps them apart.
                        Error(at + "a landmark plot needs an index off the board (above 20)");
                    }
                    once(plots, "a landmark plot");
                    // A lock button would ask the server to open it as a board cell.
                    if (l.herald_level != 0)
                        Error(at + "a landmark plot offers no early unlock: herald_level 0");
                    break;
                // Reachable from the CSV, because SetField casts any whole number to the enum.
                default:
                    Error(at + "land_type " + Str(static_cast<int32_t>(l.land_type)) +
                          " is not 1, 2 or 3");
            }
        }
        // Every map id named by any land needs a full board. A mistyped map_id therefore also
        // brings messages about the missing cells of that map.
        for (const int32_t map : maps) {
            for (int32_t index = 1; index <= kBoardCellCount; ++index) {
                if (!plain.contains({map, index})) {
                    Error(SourceFileName<LandConfig>() + ": map " + Str(map) +
                          " has no plain cell with index " + Str(index));
                }
            }
        }
        // Pairs lands with the same map and index. A golden cell without a plain one gets no
        // entry, so readers of plainOfGold_ must allow for a missing key.
        for (const auto& [key, row] : golden) {
            const auto it = plain.find(key);
            if (it != plain.end()) plainOfGold_[row->record.id] = &it->second->record;
        }
    }

    // Checks each building's own values, its neighbours, its gift rains and the land it unlocks,
    // then goes through the lands to find those that no building unlocks.
    void CheckBuildings() {
        // Land id to the first building that unlocks it. Only references to an existing land on
        // the building's own map are entered.
        std::unordered_map<int32_t, const SourceRow<BuildConfig>*> unlockedBy;
        for (const auto& row : t_.build) {
            const BuildConfig& b = row.record;
            const std::string at = Where(row);
            if (b.map_id <= 0) Error(at + "map_id must be above 0");
            if (b.level < 1) Error(at + "level must be at least 1");
            if (b.add_amount_cd <= 0) Error(at + "add_amount_cd must be above 0 ms");
            // One column is in seconds, the other in milliseconds: 3 needs 3000, and 2500 can
            // match no whole number. The LL suffix makes the product 64-bit, so a large cell value
            // cannot overflow.
            if (b.produce_coin_cd * 1000LL != b.add_amount_cd) {
                Error(at + "produce_coin_cd must be add_amount_cd in seconds");
            }
            if (b.produce_coin_amount < 0 || b.base_coin < 0 || b.compound_coin < 0) {
                Error(at + "coin amounts cannot be negative");
            }
            // Both directions are checked, each with the level expected there and the member that
            // must lead back to this row.
            CheckNeighbour(row, b.next_id, "next_id", b.level + 1, &BuildConfig::pre_id);
            CheckNeighbour(row, b.pre_id, "pre_id", b.level - 1, &BuildConfig::next_id);

            // 0 means no rain. Otherwise the id must exist and be of the right type, so a rare
            // rain in this column is an error too.
            if (b.gift_rain_id != 0) {
                const GiftRainConfig* r = Lookup(rains_, b.gift_rain_id);
                if (r == nullptr || r->gift_rain_type != GiftRainConfig::kNormal) {
                    Error(at + "gift_rain_id " + Str(b.gift_rain_id) +
                          " is not a normal gift rain");
                }
            }
            if (b.special_gift_rain_id != 0) {
                const GiftRainConfig* r = Lookup(rains_, b.special_gift_rain_id);
                if (r == nullptr || r->gift_rain_type != GiftRainConfig::kRare) {
                    Error(at + "special_gift_rain_id " + Str(b.special_gift_rain_id) +
                          " is not a rare gift rain");
                }
            }

            // Everything below concerns the unlocked land only. A check meant for all buildings
            // has to stand above this line, or buildings with unlock_land 0 would skip it.
            if (b.unlock_land == 0) continue;
            const LandConfig* land = Lookup(lands_, b.unlock_land);
            if (land == nullptr || land->map_id != b.map_id) {
                Error(at + "unlock_land " + Str(b.unlock_land) + " is not a land of map " +
                      Str(b.map_id));
                // `land` may be null here, and a land of another map must not count as unlocked.
                continue;
            }
            const auto [it, added] = unlockedBy.emplace(b.unlock_land, &row);
            if (!added) {
                Error(at + "land " + Str(b.unlock_land) + " is already unlocked on line " +
                      Str(it->second->line));
            }
            // The level is written in both tables, in the land's unlock_level and as the level of
            // the building that unlocks it, so the two must agree.
            if (land->unlock_level != b.level) {
                Error(at + "land " + Str(land->id) + " shows unlock_level " +
                      Str(land->unlock_level) + " but level " + Str(b.level) + " unlocks it");
            }
            if (land->land_type == LandType::GOLD) {
                const auto plainIt = plainOfGold_.find(land->id);
                // The plain cell must open at a strictly lower level. If it opens at 4, a golden
                // variant at 4 is reported and one at 5 passes.
                if (plainIt != plainOfGold_.end() && plainIt->second->unlock_level >= b.level) {
                    Error(at + "land " + Str(land->id) + " turns golden before its plain cell " +
                          Str(plainIt->second->id) + " opens");
                }
            }
        }
        for (const auto& row : t_.land) {
            const LandConfig& l = row.record;
            // A plain cell with unlock_level 1 or less needs no building to open it; golden cells
            // and landmark plots need one whatever their level.
            const bool needsLevel = (l.land_type == LandType::NORMAL && l.unlock_level > 1) ||
                                    l.land_type == LandType::GOLD ||
                                    l.land_type == LandType::SPECIAL;
            // A land named only by a building of another map is not in `unlockedBy`, so it is
            // reported here in addition to the building's own message.
            if (needsLevel && !unlockedBy.contains(l.id)) {
                Error(Where(row) + "no building level has unlock_land " + Str(l.id) +
                      ", so the land is never reached");
            }
        }
    }

    // Checks one link of the building chain; id 0 means there is no neighbour. For next_id on a
    // level 3 building, the target must be the level 4 building of the same map and its pre_id
    // must name this building. `back` selects the member to compare, so one function serves both
    // directions. Only the first mismatch is reported, as the later tests depend on the earlier
    // ones.
    void CheckNeighbour(const SourceRow<BuildConfig>& row, int32_t otherId, const char* field,
                        int32_t level, int32_t BuildConfig::*back) {
        if (otherId == 0) return;
        const BuildConfig& b = row.record;
        const BuildConfig* other = Lookup(builds_, otherId);
        const std::string at = Where(row) + field + " " + Str(otherId);
        if (other == nullptr) {
            Error(at + " is not a building");
        } else if (other->map_id != b.map_id || other->level != level) {
            Error(at + " is not the level-" + Str(level) + " building of map " + Str(b.map_id));
        } else if (other->*back != b.id) {
            Error(at + " does not point back at " + Str(b.id));
        }
    }

    // Per map: one bottom level 1 and one top, and the next_id walk from the bottom visits every
    // building of the map once.
    void CheckLadders() {
        // An ordered map makes the messages come out by ascending map id.
        std::map<int32_t, std::vector<const BuildConfig*>> byMap;
        // Every source row is counted, repeats included. The walk below goes through the index,
        // which holds one row per key, so a repeated building also makes the totals differ.
        for (const auto& row : t_.build) byMap[row.record.map_id].push_back(&row.record);
        for (const auto& [map, buildings] : byMap) {
            const std::string at = SourceFileName<BuildConfig>() + ": map " + Str(map) + ": ";
            const BuildConfig* bottom = nullptr;
            int bottoms = 0;
            for (const BuildConfig* b : buildings) {
                if (b->pre_id == 0) {
                    ++bottoms;
                    bottom = b;
                }
            }
            // The count is tested first because `bottom` is null when no building has pre_id 0.
            // Without a single start there is no chain to walk, so the map is left at this point.
            if (bottoms != 1 || bottom->level != 1) {
                Error(at + "needs exactly one bottom building (pre_id 0) at level 1");
                continue;
            }
            size_t visited = 0;
            // The bound ends a walk that would otherwise circle forever. With 3 buildings in a
            // loop, `visited` reaches 4 and stops, and more steps than buildings can only mean a
            // repeat. An unknown next_id ends the walk as 0 does.
            for (const BuildConfig* b = bottom; b != nullptr && visited <= buildings.size();
                 b = b->next_id == 0 ? nullptr : Lookup(builds_, b->next_id)) {
                ++visited;
            }
            if (visited > buildings.size()) {
                Error(at + "the next_id chain from level 1 runs in a loop");
            } else if (visited != buildings.size()) {
                Error(at + "the next_id chain from level 1 reaches " +
                      Str(static_cast<int32_t>(visited)) + " of " +
                      Str(static_cast<int32_t>(buildings.size())) + " buildings");
            }
        }
    }

    // Checks landmarks against plots in both directions: each landmark needs a plot on its own
    // map, and each plot needs exactly one landmark.
    void CheckLandmarks() {
        std::unordered_map<int32_t, const SourceRow<LandmarkConfig>*> onPlot;
        for (const auto& row : t_.landmark) {
            const LandmarkConfig& m = row.record;
            const std::string at = Where(row);
            if (m.id != LandmarkConfig::kDoubleIncome && m.id != LandmarkConfig::kUpgradeLand) {
                Error(at + "id " + Str(m.id) +
                      " is not a landmark kind the game knows (20001, 20002)");
            }
            if (m.parameter <= 0) Error(at + "parameter must be above 0");
            const LandConfig* plot = Lookup(lands_, m.land_id);
            if (plot == nullptr || plot->land_type != LandType::SPECIAL ||
                plot->map_id != m.map_id) {
                Error(at + "land_id " + Str(m.land_id) + " is not a landmark plot of map " +
                      Str(m.map_id));
                // Only landmarks with a valid plot are recorded, so a wrong land_id cannot make a
                // plot count as occupied.
                continue;
            }
            const auto [it, added] = onPlot.emplace(m.land_id, &row);
            if (!added) {
                Error(at + "plot " + Str(m.land_id) + " already holds the landmark on line " +
                      Str(it->second->line));
            }
        }
        // Goes over the land rows, since a plot that no landmark names cannot be found from the
        // landmark table.
        for (const auto& row : t_.land) {
            if (row.record.land_type == LandType::SPECIAL && !onPlot.contains(row.record.id)) {
                Error(Where(row) + "no landmark stands on this plot");
            }
        }
    }

    const SourceTables& t_;
    std::vector<std::string> errors_;
    // In these indexes a repeated key stands for its first row, so references are judged against
    // that row.
    std::unordered_map<int32_t, const SourceRow<BuildConfig>*> builds_;
    std::unordered_map<int32_t, const SourceRow<LandConfig>*> lands_;
    std::unordered_map<int32_t, const SourceRow<GiftRainConfig>*> rains_;
    std::unordered_map<int32_t, const SourceRow<LandmarkConfig>*> landmarks_;
    // Golden land id to the plain cell at the same map and index; filled by CheckLands and read by
    // CheckBuildings.
    std::unordered_map<int32_t, const LandConfig*> plainOfGold_;
};

}  // namespace

// An empty result means that no check found a problem. The messages keep the order in which the
// checks ran.
std::vector<std::string> CheckTables(const SourceTables& tables) {
    return Checker(tables).Run();
}

}  // namespace tablegen
