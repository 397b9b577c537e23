#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "client/app/modules/AppModule.h"
#include "client/app/resources/ObjectPool.h"
#include "client/town/BuildId.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "protocol/records/RewardRecords.h"
#include "protocol/records/TownRecords.h"

namespace config {
struct LandConfig;
}

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace client {

class BaseEvent;
class BuildBaseRect;
class BuildComponent;
class CoinRainPigComponent;
struct BuildBezierData;

// What the last local change of the board was, kept until the next one: an undo undoes it.
enum class ComposeType : int32_t { NONE = 0, MOVE = 1, MERGE = 2, SWAP = 3 };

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

    // --- buying ---------------------------------------------------------------------------
    // Redraws the build button from the town controller's offer.
    void OnUpdateBuild();
    // A purchase answer: the bought building flies to its cell, which counts as taken at once.
    void OnBuyBuild(const net::BuyBuildData& data);
    void OnBezierBuildOver(const BuildBezierData& data);
    void OnBezierBuildOverCompose(const BuildBezierData& data);
    // One second of the advert offer's countdown.
    void LevelUpgradeBuyBuildAdDurationTimeDown();
    void OnClearBuyBuildWatchAdTimeDown();

    // --- moving, merging, selling -------------------------------------------------------
    void OnDragStartBuild();
    // A drop touching no building: the delete question over the delete button, else a move.
    void OnDragOverBuild(BuildComponent& b);
    // A drop on a building: merge or exchange, unless the target is stolen, robbed or a box or
    // a board command is pending (the building then goes back).
    void OnCollisionBuild(BuildComponent& moved, BuildComponent& touched);
    // The local merge or exchange of `moveBuild` and `collisionBuild`, before the command goes.
    void OnComposeBuild();
    // Undoes the last local change (the command did not reach the server).
    void OnReductionComposeBuild();
    // Moves `b` to the nearest cell when it is empty and the board is free; else sends it back.
    void SwapBuild(BuildComponent& b);
    void MoveToSourcePos(BuildComponent& b);
    // Sells `b`. While a board command is pending the sale is not made: `b` goes back.
    void DeleteBuild(BuildComponent& b);
    // The buildings that may merge, grouped by level: groups in the order their level first
    // appears on the board, each in board order.
    struct SameBuildGroup {
        int32_t level = 0;
        std::vector<BuildComponent*> builds;
    };
    std::vector<SameBuildGroup> GetSameBuildDir() const;

    // --- automatic merging and the hints ---------------------------------------------------
    void CheckAutoMerge();
    void CheckNeedMergeGuide();
    void CheckAutoMergeGuide();
    void CheckAutoMergeBtnCountDown();
    void OnClickAutoBtn();

    // --- the screen's buttons, marks and timers ------------------------------------------
    // The shared click handler of `btns`: acts on the clicked button's name; any other name
    // does nothing.
    void OnClickBtn(std::string_view name);
    // Shows only the background of `level` and gives the line decorations their pictures of
    // that level. Levels above the last background are drawn as the last (logged); a negative
    // level changes nothing.
    void OnUpgradeScene(int32_t level);
    // The gift-rain countdown: started when the highest level reaches GIFT_RAIN_MIN_LEVEL, and
    // not while a rain is under way (its end starts it).
    void StartGiftRainCountDown();
    // The free-box countdown: started when the highest level reaches ONLINE_BUILD_BOX.
    void StartOnlineBuildBoxCountDown();
    // A coin rain of `giftRainDuration` seconds begins: its bar, faster production.
    void OnStartCoinRain();
    void RenderLevelBox();

    // --- boxes and gift rains ---------------------------------------------------------------
    // A box arrives on the cell of b.land_id: the cell records it and its picture starts falling.
    // A cell that holds something else means the board and the server disagree: logged, and the
    // map is reloaded. A cell that already shows this very box (a reload came first) is left.
    void OnContinueBuildBox(const net::BuildInfo& b);
    // A fallen box becomes a box on its cell, unless the cell was rebuilt meanwhile.
    void OnBoxMoveOver(const BuildBezierData& data);
    // An opened box: its cell now holds the building.
    void OnOpenBuildBox(const net::OpenBuildBoxData& data);
    // A gift rain begins: its opening animation, then the drop of its boxes one by one; a timed
    // rain then shows its bar and asks for a box each second a cell is free.
    void OnStartGiftRain(const net::StartGiftRainData& d);
    // Whether a timed gift rain is under way (its bar shown, boxes asked for each second).
    bool GiftRainRunning() const { return giftRainRunning_; }
    // The plane on its way across the sky, or nullptr.
    engine::Node* Plane() const { return plane_.Get(); }
    // Every coin-rain pig made: those on screen are active, the others wait in the pool.
    const std::vector<engine::NodeRef>& Pigs() const { return pigs_; }

    void SetMsgRedPoint(bool shown);
    void SetTaskMark(bool missionDone);
    int32_t GiftRainCD() const { return giftRainCD; }
    int32_t OnlineBuildBoxCD() const { return onlineBuildBoxCD; }
    int32_t GiftRainDuration() const { return giftRainDuration; }
    void SetGiftRainDuration(int32_t seconds) { giftRainDuration = maxGiftRainDuration = seconds; }
    // The buttons of the shared click handler, in order.
    const std::vector<engine::NodeRef>& Btns() const { return btns; }

    engine::Node* BuildGroup() const { return buildGroup.Get(); }
    ComposeType LastComposeType() const { return composeType; }
    int32_t ReadyToBuildID() const { return readyToBuildID; }
    double ReadyToBuildCost() const { return readyToBuildCost; }
    int32_t WatchADDuration() const { return watchADDuration; }
    int32_t AutoMergeTime() const { return autoMergeTime; }
    int32_t AutoMergeCDTime() const { return autoMergeCDTime; }
    int32_t AutoMergeGuideRuns() const { return showAutoMergeGuideCount; }
    bool IsMergeGuideWaiting() const { return needMergeGuideDuration; }
    engine::Vec2 GuideStartPos() const { return guideStartPos; }
    engine::Vec2 GuideEndPos() const { return guideEndPos; }
    BuildBaseRect* Cell(int32_t index) const;
    // The buildings and boxes on the board, in creation order (destroyed ones answer nullptr).
    const std::vector<engine::NodeRef>& Builds() const { return builds; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnUpdate() override;
    // A panel freed while shown (the scene torn down) stops listening too.
    void OnDestroy() override;

  private:
    // A weak handle on `node`, empty for nullptr.
    static engine::NodeRef RefOf(engine::Node* node) {
        return node != nullptr ? node->Ref() : engine::NodeRef{};
    }
    void FindLoopWidgets();
    void FindScreenWidgets();
    void AddScreenListeners();
    void RemoveScreenListeners();
    void GiftRainCountDownStep();
    void OnlineBuildBoxStep();
    void CoinRainStep();
    void OnRankLevelUp(const BaseEvent& e);
    void OnStartGiftRainCountDownEvent(const BaseEvent& e);
    void OnCheckOnlineBuildBoxLevel(const BaseEvent& e);
    void OnStartCoinRainEvent(const BaseEvent& e);
    void AddBoxListeners();
    void RemoveBoxListeners();
    void OnContinueBuildBoxEvent(const BaseEvent& e);
    void OnBoxMoveOverEvent(const BaseEvent& e);
    void OnOpenBuildBoxEvent(const BaseEvent& e);
    void OnStartGiftRainEvent(const BaseEvent& e);
    void OnGiftRainEffectOver();
    void DropNextGiftRainBox();
    void FinishGiftRainDrop();
    void GiftRainStep();
    void StopGiftRain();
    // The plane of the next rain under randomEventGroup.
    void CreatePlane();
    void CreatePig();
    // A pig that left the screen goes back to the pool (or is freed when the pool is full).
    void OnPigGone(CoinRainPigComponent& pig);
    // The building or box standing on a land, or nullptr.
    BuildComponent* BuildOnLand(int32_t landID) const;
    void OnUpgradeSceneEvent(const BaseEvent& e);
    void OnMessageList(const BaseEvent& e);
    void OnMainBoxReward(const BaseEvent& e);
    void OnHeartSync(const BaseEvent& e);
    void AddLoopListeners();
    void RemoveLoopListeners();
    void RemoveListeners();
    // Puts the right button group back in place of the delete button.
    void ShowRightBtnGroup();
    // Takes `b` off the board and frees it at the end of the frame.
    void RemoveBuild(BuildComponent& b);
    // Into the line group of its cell with its drawing position, keeping its place on screen.
    void PutIntoLine(BuildComponent& b, int32_t index);
    engine::Vec2 CellWorldPosition(int32_t index) const;
    bool MaskShown() const;
    void ClearMergeGuide();
    void UpdateMergeGuide(float dt);
    void PlayAutoMergeGuide();
    void AutoMergeDurationStep();
    void AutoMergeWaitStep();
    void StartAutoMergeMode();

    void OnUpdateBuildEvent(const BaseEvent& e);
    void OnBuyBuildEvent(const BaseEvent& e);
    void OnBezierBuildOverEvent(const BaseEvent& e);
    void OnBezierBuildOverComposeEvent(const BaseEvent& e);
    void OnClearBuyBuildWatchAdTimeDownEvent(const BaseEvent& e);
    void OnDragStartBuildEvent(const BaseEvent& e);
    void OnDragOverBuildEvent(const BaseEvent& e);
    void OnCollisionBuildEvent(const BaseEvent& e);
    void OnComposeBuildEvent(const BaseEvent& e);
    void OnReductionComposeBuildEvent(const BaseEvent& e);
    void OnCheckMergeEvent(const BaseEvent& e);
    void OnCheckNeedMergeGuideEvent(const BaseEvent& e);
    void OnRequesting(const BaseEvent& e);
    void OnAdDisplaySuccess(const BaseEvent& e);
    void OnAdDisplayFail(const BaseEvent& e);
    void ClearBuilds();
    void OnUnlockLandEvent(const BaseEvent& e);
    void OnRubbishStatus(const BaseEvent& e);
    void OnFreshMap(const BaseEvent& e);

    engine::NodeRef buildGroup;
    std::array<engine::NodeRef, kLineCount> buildGroups{};
    std::array<BuildBaseRect*, BUILD_BASE_RECT_COUNT> buildBaseRects{};
    // Line k's "behind" image at 2k, its "before" image at 2k + 1.
    std::array<engine::NodeRef, 2 * kLineCount> decorateGroups{};
    std::vector<engine::NodeRef> rubbish;
    std::vector<engine::NodeRef> builds;
    // Where removed buildings wait, hidden, to be freed at the end of the frame (so that they no
    // longer count among the line groups' children).
    engine::NodeRef removedBuilds_;

    // The build button.
    engine::Button* buildBtn = nullptr;
    engine::Text* buildLevelText = nullptr;
    engine::Image* buildIcon = nullptr;
    engine::Text* buildCostText = nullptr;
    engine::Image* buildCostIcon = nullptr;
    engine::NodeRef adCDGroup;
    engine::Text* buildAdCDText = nullptr;
    int32_t readyToBuildID = 0;
    double readyToBuildCost = 0;
    int32_t preBuildType = 99;
    int32_t preBuildID = -100;
    int32_t watchADDuration = 0;

    // Moves.
    engine::NodeRef deleteBtn;
    engine::NodeRef rightBtnGroup;
    engine::NodeRef maskImg;
    engine::NodeRef moveBuild;
    engine::NodeRef collisionBuild;
    int32_t moveBuildLandID = -1;
    engine::NodeRef swapBuildComp;
    int32_t oldIndex = -1;
    ComposeType composeType = ComposeType::NONE;

    // Automatic merging.
    engine::NodeRef autoBtnNode;
    engine::Button* autoBtn = nullptr;
    engine::Image* autoBtnImage = nullptr;
    engine::Text* autoMergeTimeText = nullptr;
    engine::NodeRef autoMergeDurationGroup;
    engine::Text* autoMergeDurationText = nullptr;
    engine::NodeRef autoMergeGuide;
    int32_t autoMergeTime = 0;
    int32_t autoMergeCDTime = 0;
    bool showAutoMergePanel = false;

    // The hints.
    engine::NodeRef fingerGroup;
    engine::NodeRef fingerImg;
    float mergeGuideDuration = 0;
    bool needMergeGuideDuration = false;
    engine::Vec2 guideStartPos{};
    engine::Vec2 guideEndPos{};
    float moveTime = 0;
    bool needMove = false;
    bool showAutoMergeGuide = false;
    int32_t showAutoMergeGuideCount = 0;
    bool loopListening_ = false;

    // The screen's buttons, marks, bars and timers.
    std::array<engine::NodeRef, 3> sceneLvl;
    std::vector<engine::NodeRef> btns;
    engine::NodeRef msgRedPoint;
    engine::NodeRef rankMsgRedPoint;
    engine::NodeRef boxGetImg;
    engine::NodeRef taskBtn;
    engine::NodeRef taskRedPoint;
    engine::NodeRef randomEventGroup;
    engine::NodeRef giftRainEffect;
    engine::NodeRef giftRainProBar;
    engine::NodeRef giftRainBar;
    engine::NodeRef giftrainCDText;
    engine::NodeRef coinRainProBar;
    engine::NodeRef coinRainBar;
    engine::NodeRef coinrainCDText;
    int32_t giftRainCD = 0;
    int32_t giftRainDuration = 0;
    int32_t maxGiftRainDuration = 0;
    double lastPlayTime = 0;
    int32_t onlineBuildBoxCD = 0;
    bool showLevelBoxPanel = false;
    bool screenListening_ = false;

    // Boxes and gift rains.
    net::StartGiftRainData startGiftRainData;
    size_t giftRainDropIndex = 0;
    bool boxListening_ = false;
    bool giftRainRunning_ = false;
    // From a rain's start to its end (the last box dropped, or its time run out): no plane.
    bool rainUnderWay_ = false;
    // The opening animation plays; its end starts the drop once.
    bool giftRainOpening_ = false;
    engine::NodeRef plane_;
    std::vector<engine::NodeRef> pigs_;
    static constexpr int32_t kPigPoolSize = 4;
    ObjectPool<engine::Node> pigPool_{kPigPoolSize};
};

}  // namespace client
