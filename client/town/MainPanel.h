#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "client/app/modules/AppModule.h"
#include "client/town/BuildId.h"
#include "engine/core/Node.h"

namespace config {
struct LandConfig;
}

namespace client {

class BaseEvent;
class BuildBaseRect;
class BuildComponent;

// The home screen. For now it holds the town board: twenty cells (`buildGroup`'s children named
// "BuildBaseRect", in cell order), the four line groups the buildings stand in, the decorations
// of each line and the pollution piles. It builds the board from the town controller's model
// when shown and again on every map reload.
class MainPanel : public AppModule {
  public:
    static constexpr int32_t kLineCount = BUILD_BASE_RECT_COUNT / BUILD_LINE_LENGTH;

    std::string_view TypeName() const override { return "MainPanel"; }

    // Builds the board from map 1's model: every cell drawn, a building or box created on every
    // cell that holds one, the decorations shown up to the last open cell. Buildings already on
    // the board are removed first. A bad entry is logged and its cell left locked or empty.
    void InitBuild();
    // Puts a building or box on the cell of `landID`; nullptr (logged) when the land is not a
    // board cell or the template cannot be made.
    BuildComponent* CreateBuild(int32_t buildID, int32_t landID, int32_t buildStatus,
                                int32_t eventDuration);
    // True when at least one cell is EMPTY.
    bool CheckEmptyByMap() const;
    // Shows the decorations of the lines up to the one holding cell `index`.
    void CheckMapDecoratesNeedOpenByMaxLevel(int32_t index);
    // Shows the pollution piles while the town is polluted.
    void RenderRubbishStatus();
    // A new level unlocked normal land: its cell becomes empty and its line's decorations show.
    void OnUnlockLand(const config::LandConfig& land);

    engine::Node* BuildGroup() const { return buildGroup; }
    BuildBaseRect* Cell(int32_t index) const;
    // The buildings and boxes on the board, in creation order (destroyed ones answer nullptr).
    const std::vector<engine::NodeRef>& Builds() const { return builds; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    // A panel freed while shown (the scene torn down) stops listening too.
    void OnDestroy() override;

  private:
    void RemoveListeners();
    void ClearBuilds();
    void OnUnlockLandEvent(const BaseEvent& e);
    void OnRubbishStatus(const BaseEvent& e);
    void OnFreshMap(const BaseEvent& e);

    engine::Node* buildGroup = nullptr;
    std::array<engine::Node*, kLineCount> buildGroups{};
    std::array<BuildBaseRect*, BUILD_BASE_RECT_COUNT> buildBaseRects{};
    // Line k's "behind" image at 2k, its "before" image at 2k + 1.
    std::array<engine::Node*, 2 * kLineCount> decorateGroups{};
    std::vector<engine::Node*> rubbish;
    std::vector<engine::NodeRef> builds;
    // Where removed buildings wait, hidden, to be freed at the end of the frame (so that they no
    // longer count among the line groups' children).
    engine::Node* removedBuilds_ = nullptr;
};

}  // namespace client
