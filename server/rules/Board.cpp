/*
 * Finds cells on a player's board and carries out the one move a player makes there: dragging what
 * stands on one cell onto another. Requests name cells by land id, which is first turned into a
 * board index; the move is then checked, classed as move, merge or swap, and applied to the
 * PlayerState in memory. Every refusal returns before the first write, so a refused move leaves
 * the player unchanged.
 */
#include "server/rules/Board.h"

#include <utility>
#include <vector>

namespace server {

std::optional<int> FirstEmptyCell(const PlayerState& p) {
    for (int i = 0; i < kBoardCells; ++i) {
        if (p.cells[static_cast<size_t>(i)].build_id == cell::kEmpty) return i;
    }
    return std::nullopt;
}

std::optional<int> RandomEmptyCell(const PlayerState& p, Random& rng) {
    std::vector<int> empty;
    for (int i = 0; i < kBoardCells; ++i) {
        if (p.cells[static_cast<size_t>(i)].build_id == cell::kEmpty) empty.push_back(i);
    }
    // A full board returns before the draw, so the generator is not used and nothing is picked
    // from an empty list.
    if (empty.empty()) return std::nullopt;
    return empty[rng.Index(empty.size())];
}

int CountEmptyCells(const PlayerState& p) {
    int n = 0;
    for (const Cell& c : p.cells) n += c.build_id == cell::kEmpty ? 1 : 0;
    return n;
}

Outcome<int> CellOfLand(const PlayerState& p, const GameData& g, int32_t landId) {
    const std::optional<int> index = g.IndexOfLand(landId);
    // A known land id is not enough: the cell must hold that very id now. Once a cell has its
    // golden variant, the plain id of the same index is refused.
    if (!index || p.cells[static_cast<size_t>(*index)].land_id != landId) {
        return Refuse(ErrorCode::CellMismatch,
                      "Land " + std::to_string(landId) + " is not a cell of your town.");
    }
    return *index;
}

Outcome<MoveResult> MoveBuilding(PlayerState& p, const GameData& g, int32_t fromLandId,
                                 int32_t toLandId) {
    const Outcome<int> from = CellOfLand(p, g, fromLandId);
    if (const auto* r = std::get_if<Refusal>(&from)) return *r;
    const Outcome<int> to = CellOfLand(p, g, toLandId);
    if (const auto* r = std::get_if<Refusal>(&to)) return *r;
    const int a = std::get<int>(from);
    const int b = std::get<int>(to);
    // Without this, a mergeable building dropped on itself would be upgraded and then emptied as
    // the source, and so lost.
    if (a == b) return Refuse(ErrorCode::CellMismatch, "A building cannot move onto itself.");

    Cell& src = p.cells[static_cast<size_t>(a)];
    Cell& dst = p.cells[static_cast<size_t>(b)];
    if (!cell::IsBuilding(src.build_id) && !cell::IsBox(src.build_id)) {
        return Refuse(ErrorCode::CellMismatch, "There is no building on that cell.");
    }
    // Swapping with a locked cell would carry the lock over to the source cell.
    if (dst.build_id == cell::kLocked) {
        return Refuse(ErrorCode::CellMismatch, "That land is still locked.");
    }
    // The raid status belongs to the cell and is not swapped below, so a moved building would
    // leave its recovery behind.
    if (src.status != status::kNormal || dst.status != status::kNormal) {
        return Refuse(ErrorCode::CellMismatch,
                      "A raided building cannot be moved until it recovers.");
    }

    // Swap is what remains when nothing else fits: different buildings, two equal boxes, or equal
    // buildings with no next level.
    MoveResult result{MoveKind::Swap, a, b};
    if (dst.build_id == cell::kEmpty) {
        result.kind = MoveKind::Move;
    } else if (cell::IsBuilding(src.build_id) && src.build_id == dst.build_id) {
        const config::BuildConfig* b1 = g.Building(src.build_id);
        if (b1 != nullptr && b1->next_id != 0 && g.Building(b1->next_id) != nullptr) {
            result.kind = MoveKind::Merge;
        }
    }

    switch (result.kind) {
        case MoveKind::Merge:
            // The target is set first, because the next level is looked up from the source's id.
            dst.build_id = g.Building(src.build_id)->next_id;
            src.build_id = cell::kEmpty;
            src.box_content = 0;
            break;
        case MoveKind::Move:
        case MoveKind::Swap:
            // What stands on a cell moves; the land, its bonus and its early unlock stay.
            std::swap(src.build_id, dst.build_id);
            // The content travels with the box, so it still opens into the building decided when
            // it was dropped.
            std::swap(src.box_content, dst.box_content);
            break;
    }
    return result;
}

}  // namespace server
