// The income-doubling landmark on the real main screen: locked and gained, the academy's two
// ways of starting the doubling within the server's daily counts, the countdown on the board and
// the faster production while it runs, alone and together with a coin rain, and the tips.
#include <gtest/gtest.h>

#include <filesystem>

#include "LandmarkFixture.h"
#include "client/config/ConfigManager.h"
#include "client/landmark/AcademyPanel.h"
#include "client/town/BuildBaseRect.h"
#include "client/town/BuildProduction.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/client/config/table_bytes.h"

namespace client::landmarktest {
namespace {

// The tests enter a town with chosen landmark records, press the academy's buttons against queued
// stub answers and move the clock by hand. The effect is read back from the building on the first
// cell, whose period shortens while a doubling runs, and from the countdown on the board. A server
// answer has to be queued before the press that asks for it. The town, the event dispatchers and
// AcademyPanel::info are shared, so later steps of a test build on what earlier ones left.
constexpr ModuleType kAcademy = ModuleType::AcademyPanel;

// Builds the client's own struct for calls made directly on the town, where the fixture's Mark
// builds the JSON of a server answer.
net::LandmarkInfo Info(int id, int remain = 0, int total = 0, int multiple = 2) {
    net::LandmarkInfo info;
    info.id = id;
    info.land_mark_seconds.remain_seconds = remain;
    info.land_mark_seconds.total_seconds = total;
    info.info.multiple = multiple;
    return info;
}

class DoubleIncomeTest : public LandmarkFixture {
  protected:
    // A 1013 (a 5-second producer) on the first cell, the highest building 1005.
    void EnterTown(const nlohmann::json& marks, int energy = 10) {
        EnterWith({{.build = 1013}, {.build = 0}}, 1005, marks, energy);
    }
    // Reads the live component on each call, so a change of speed shows at once. The first cell
    // must hold a building.
    float Period() { return BuildOn(0)->GetNode()->GetComponent<BuildProduction>()->Period(); }
    // Taps the academy on the board and answers its opening with `mark`.
    void OpenAcademy(const nlohmann::json& mark) {
        // The answer is queued first because the press sends the request. `mark` need not match
        // the record the town was entered with.
        Reply("/landmark/open", mark);
        Press(PanelNode().Find("DoubleIncomeComponent/selfBtn"));
        ASSERT_TRUE(RunUntilIdle());
        Frame();
        ASSERT_TRUE(Shown(kAcademy));
    }
    bool CountdownShown() {
        return PanelNode().Find("DoubleIncomeComponent/countdownGroup")->ActiveSelf();
    }
    bool TipShown() { return PanelNode().Find("DoubleIncomeComponent/tipGroup")->ActiveSelf(); }
};

TEST_F(DoubleIncomeTest, ATownWithoutTheLandmarkShowsItsPlotLockedAndGainingItUnlocksIt) {
    EnterTown(nlohmann::json::array());
    DoubleIncomeComponent& academy = Academy();
    EXPECT_TRUE(academy.IsLock());
    EXPECT_EQ(academy.LandID(), 301);
    EXPECT_EQ(academy.BaseRect()->Status(), BuildBaseRectStatus::LOCK);
    EXPECT_FALSE(PanelNode().Find("DoubleIncomeComponent/btnGO")->ActiveSelf());
    Press(PanelNode().Find("DoubleIncomeComponent/selfBtn"));
    // An absent request cannot be waited for, so the loop runs briefly to let a wrongly sent one
    // reach the stub before the count.
    RunFor(std::chrono::milliseconds(50));
    EXPECT_EQ(Sent("/landmark/open"), 0u) << "a locked landmark ignores taps";

    // The other landmark arriving leaves this one locked.
    Town().GetLandMark(Info(20002));
    EXPECT_TRUE(academy.IsLock());
    EXPECT_FALSE(Lab().IsLock());
    Town().GetLandMark(Info(20001));
    EXPECT_FALSE(academy.IsLock());
    EXPECT_EQ(academy.BaseRect()->Status(), BuildBaseRectStatus::FULL);
    EXPECT_TRUE(PanelNode().Find("DoubleIncomeComponent/btnGO")->ActiveSelf());
    // The plots are lands of their own: every board cell keeps its land.
    for (int i = 0; i < BUILD_BASE_RECT_COUNT; ++i) EXPECT_EQ(Cell(i).LandID(), 101 + i) << i;
    EXPECT_EQ(Lab().BaseRect()->LandID(), 302);
}

TEST_F(DoubleIncomeTest, EnergyStartsTheDoublingWhichHalvesProductionUntilItsCountdownEnds) {
    EnterTown(nlohmann::json::array({Mark(20001), Mark(20002)}));
    EXPECT_FLOAT_EQ(Period(), 5.0f);
    // By itself Mark would give 3 - 0 + 3 - 2 = 4 uses of 6; the two lines below replace that with
    // 1 of 3, which does not divide evenly.
    nlohmann::json opened = Mark(20001, 0, 0, 2, /*adCount=*/0, /*energyCount=*/2);
    opened["info"]["current_time"] = 1;
    opened["info"]["total_time"] = 3;
    OpenAcademy(opened);
    EXPECT_EQ(LastForm("/landmark/open")["land_mark_id"], 20001);
    EXPECT_FALSE(Usable(kAcademy, "baseUI/freeBtn")) << "no video activations left today";
    EXPECT_TRUE(Usable(kAcademy, "baseUI/chargeBtn"));
    EXPECT_EQ(TextOf(kAcademy, "baseUI/barBG/percentText"), "33%");
    // The bar follows the whole percentage, not the exact share: 1 / 3 becomes 33 % and so 0.33,
    // while 0.3333 would fail this comparison.
    EXPECT_FLOAT_EQ(Widget(kAcademy, "baseUI/barBG/bar")->GetComponent<engine::Image>()->fillAmount,
                    0.33f);
    EXPECT_EQ(TextOf(kAcademy, "baseUI/cdText"), "");
    EXPECT_EQ(TextOf(kAcademy, "baseUI/descText"), "Add <color=#E52D2D>600</color> seonds");

    Reply("/land/mark", {{"land_mark_info", Mark(20001, 120, 120, 2, 0, 1)},
                         {"energy", {{"energy", 0}, {"max_energy", 30}, {"cd", 60}}}});
    Press(kAcademy, "baseUI/chargeBtn");
    Press(kAcademy, "baseUI/chargeBtn");  // while the first is in flight: nothing more
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent("/land/mark"), 1u);
    EXPECT_EQ(LastForm("/land/mark")["start_type"], 1);
    EXPECT_EQ(LastForm("/land/mark")["map_id"], 1);
    EXPECT_FALSE(Shown(kAcademy)) << "an answered activation closes the academy";
    EXPECT_EQ(Http().UserData()->profile.energy.energy, 0);

    EXPECT_TRUE(Academy().IsDoubling());
    EXPECT_TRUE(CountdownShown());
    EXPECT_FLOAT_EQ(Period(), 2.5f);
    // The extra 0.05 s puts the clock just past the sixtieth second. 120 - 60 leaves 60 seconds,
    // and 60 / 120 fills half the image.
    Advance(60.05);
    EXPECT_EQ(Academy().Cd(), 60);
    EXPECT_FLOAT_EQ(PanelNode()
                        .Find("DoubleIncomeComponent/countdownGroup/cdImg")
                        ->GetComponent<engine::Image>()
                        ->fillAmount,
                    0.5f);
    EXPECT_FLOAT_EQ(Period(), 2.5f);
    Advance(60);
    EXPECT_FALSE(Academy().IsDoubling());
    EXPECT_FALSE(CountdownShown());
    EXPECT_FLOAT_EQ(Period(), 5.0f);
}

TEST_F(DoubleIncomeTest, AWatchedVideoStartsTheDoublingAndAnUnwatchedOneLetsThePlayerTryAgain) {
    EnterTown(nlohmann::json::array({Mark(20001)}));
    Advance(3);  // the stand-in network loads its first video
    OpenAcademy(Mark(20001, 0, 0, 2, 1, 0));
    EXPECT_TRUE(Usable(kAcademy, "baseUI/freeBtn"));
    EXPECT_FALSE(Usable(kAcademy, "baseUI/chargeBtn"));

    Reply("/land/mark", {{"land_mark_info", Mark(20001, 600, 600, 2, 0, 0)}});
    Press(kAcademy, "baseUI/freeBtn");
    EXPECT_FALSE(Module<AcademyPanel>(kAcademy)->AllowClick());
    // The request goes out only once the video has ended, so the clock must pass its two seconds
    // before the network is run until idle. A start_type of 0 means the video, 1 means energy.
    Advance(kVideoSeconds + 0.5);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent("/land/mark"), 1u);
    EXPECT_EQ(LastForm("/land/mark")["start_type"], 0);
    EXPECT_FALSE(Shown(kAcademy));
    EXPECT_EQ(Academy().Cd(), 600);
    EXPECT_FLOAT_EQ(Period(), 2.5f);

    // A video that could not play re-enables the academy's buttons.
    Modules().Show(kAcademy, {}, false);
    Frame();
    AdMananger::Instance().DispatchEvent(EventType::AD_DISPLAY_FAIL, "DoubleBuildIncome");
    EXPECT_TRUE(Module<AcademyPanel>(kAcademy)->AllowClick());
}

TEST_F(DoubleIncomeTest, AnAcademyDestroyedWhileOpenStopsItsCountdownAndIsMadeAfreshLater) {
    EnterTown(nlohmann::json::array({Mark(20001)}));
    OpenAcademy(Mark(20001, 120, 600));
    Advance(1.05);
    // This static value outlives the dialog, so it can still be read after the dialog is
    // destroyed; a countdown left running would lower it further.
    ASSERT_EQ(AcademyPanel::info.land_mark_seconds.remain_seconds, 119);
    Module<AcademyPanel>(kAcademy)->GetNode()->Destroy();  // the scene goes with the dialog open
    Frame();
    Advance(3);
    EXPECT_EQ(AcademyPanel::info.land_mark_seconds.remain_seconds, 119)
        << "the freed dialog's countdown ran on";
    // No check follows this event: it must simply find no listener of the destroyed dialog, which
    // would touch freed memory.
    AdMananger::Instance().DispatchEvent(EventType::AD_DISPLAY_FAIL, "DoubleBuildIncome");

    OpenAcademy(Mark(20001, 60, 600));
    Advance(1.05);
    // 60 - 1 = 59; with the old countdown still alive the shared value would drop twice, to 58.
    EXPECT_EQ(AcademyPanel::info.land_mark_seconds.remain_seconds, 59) << "one countdown only";
}

TEST_F(DoubleIncomeTest, ALaterOpeningWithAVideoLeftEnablesTheFreeButtonAgain) {
    EnterTown(nlohmann::json::array({Mark(20001)}));
    OpenAcademy(Mark(20001, 0, 0, 2, 0, 2));
    EXPECT_FALSE(Usable(kAcademy, "baseUI/freeBtn"));
    Press(kAcademy, "baseUI/closeBtn");
    Advance(0.5);
    // This answer differs from the first only in its video count, 1 in place of 0, so the button
    // must follow the new answer and not keep its earlier state.
    OpenAcademy(Mark(20001, 0, 0, 2, 1, 2));
    EXPECT_TRUE(Usable(kAcademy, "baseUI/freeBtn"));
}

TEST_F(DoubleIncomeTest, NoEnergySendsNothingAndARefusedActivationLeavesTheButtonsInert) {
    EnterTown(nlohmann::json::array({Mark(20001)}), /*energy=*/0);
    // The server's counts still allow one video and two energy activations, so it is the player's
    // energy of 0 that stops the press.
    OpenAcademy(Mark(20001, 0, 0, 2, 1, 2));
    Press(kAcademy, "baseUI/chargeBtn");
    RunFor(std::chrono::milliseconds(50));
    EXPECT_EQ(Sent("/land/mark"), 0u);
    EXPECT_TRUE(Module<AcademyPanel>(kAcademy)->AllowClick());

    Http().UserData()->profile.energy.energy = 5;
    stub_->Queue("/land/mark", StubAnswer::Json(R"({"code":2008,"error":"Not today."})"));
    Press(kAcademy, "baseUI/chargeBtn");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Shown(kAcademy));
    EXPECT_FALSE(Module<AcademyPanel>(kAcademy)->AllowClick());
    Press(kAcademy, "baseUI/chargeBtn");
    RunFor(std::chrono::milliseconds(50));
    EXPECT_EQ(Sent("/land/mark"), 1u);
    EXPECT_FALSE(Academy().IsDoubling());
}

TEST_F(DoubleIncomeTest, TheDoublingAndACoinRainMultiplyAndTheRainsEndLeavesTheDoubling) {
    EnterTown(nlohmann::json::array({Mark(20001, 100, 100, 2)}));
    // Entering the town announced the doubling still running.
    ASSERT_TRUE(Academy().IsDoubling());
    EXPECT_FLOAT_EQ(Period(), 2.5f);
    Params().GIFT_RAIN_MIN_LEVEL.value = 1;
    Params().GIFT_RAIN_CD.value = 300;
    GlobalDispatcher::Instance().DispatchEvent(EventType::START_GIFT_RAIN_COUNT_DOWN);
    Panel()->SetGiftRainDuration(3);
    GlobalDispatcher::Instance().DispatchEvent(EventType::START_COIN_RAIN);
    // 5 / (2 * 5) = 0.5 seconds; if the rain replaced the doubling, the period would be 1 second.
    EXPECT_FLOAT_EQ(Period(), 0.5f) << "five times faster on top of twice as fast";
    Advance(4);
    EXPECT_EQ(Panel()->GiftRainDuration(), 0);
    EXPECT_TRUE(Academy().IsDoubling());
    EXPECT_FLOAT_EQ(Period(), 2.5f) << "the rain's end keeps the doubling";

    // And the other way round: a doubling ending during a rain keeps the rain's speed.
    Panel()->SetGiftRainDuration(200);
    GlobalDispatcher::Instance().DispatchEvent(EventType::START_COIN_RAIN);
    EXPECT_FLOAT_EQ(Period(), 0.5f);
    // 4 of the doubling's 100 seconds have gone, so it ends 96 seconds into this wait, while the
    // 200-second rain has half its time left. 5 / 5 then gives a period of 1 second.
    Advance(100);
    EXPECT_FALSE(Academy().IsDoubling());
    EXPECT_FLOAT_EQ(Period(), 1.0f);
}

TEST_F(DoubleIncomeTest, BadDoublingsChangeNothing) {
    EnterTown(nlohmann::json::array({Mark(20001)}));
    // No seconds left: no countdown, no change of production.
    Town().RepDoubleBuildIncome(Info(20001, 0, 60));
    EXPECT_FALSE(CountdownShown());
    EXPECT_FLOAT_EQ(Period(), 5.0f);
    // A multiple below 1 would slow production down: the countdown runs, production stays.
    Town().RepDoubleBuildIncome(Info(20001, 30, 0, 0));
    // The total is 0 here as well, so the countdown must also run when there is no total to take a
    // share of.
    EXPECT_TRUE(CountdownShown());
    EXPECT_FLOAT_EQ(Period(), 5.0f);
    Advance(31);
    EXPECT_FALSE(CountdownShown());
    EXPECT_FLOAT_EQ(Period(), 5.0f);
}

TEST_F(DoubleIncomeTest, TipsShowEveryPeriodBelowTheLevelButNotWhileDoublingAndStopAtTheLevel) {
    EnterTown(nlohmann::json::array({Mark(20001)}));
    EXPECT_TRUE(Academy().TipsRunning());
    Advance(30.05);
    EXPECT_TRUE(TipShown());
    Advance(5);
    EXPECT_FALSE(TipShown());
    Town().RepDoubleBuildIncome(Info(20001, 90, 90));
    Advance(30);
    EXPECT_FALSE(TipShown()) << "no tip while a doubling runs";
    GlobalDispatcher::Instance().DispatchEvent(EventType::REMOVE_LANDMARK_TIP);
    EXPECT_FALSE(Academy().TipsRunning());
    // The doubling ends 60 seconds into this wait and 40 more follow, longer than the 30-second
    // tip period, so the silence comes from the event and not from the doubling.
    Advance(100);
    EXPECT_FALSE(TipShown());
}

TEST_F(DoubleIncomeTest,
       ALandmarkTableNamingNoLandmarkPlotLeavesTheLandmarksLockedAndTheBoardAlone) {
    // The academy on a board cell's land, the lab on a land the table does not have.
    config_test::TableBytes table;
    // The row count comes before the rows and must match the number the loop writes. In each row
    // the first number is the id and the third the land.
    table.Int(2);
    for (auto [id, land] : {std::pair{20001, 103}, std::pair{20002, 999}})
        table.Int(id).Int(1).Int(land).Text("X").Int(2).Text("10").Text("3");
    const std::vector<uint8_t>& bytes = table.bytes();
    WriteAsset("Config/landmark", std::string(bytes.begin(), bytes.end()));
    // The table has to be written and loaded before the town is entered, or the landmarks would
    // take their lands from the regular one.
    ConfigManager::Instance().Setup();
    EnterTown(nlohmann::json::array({Mark(20001), Mark(20002)}));
    // The player holds both landmarks, yet neither gets a plot: 103 belongs to board cell 2 (101 +
    // 2) and 999 does not exist, so both keep the land -1.
    EXPECT_TRUE(Academy().IsLock());
    EXPECT_TRUE(Lab().IsLock());
    EXPECT_EQ(Academy().LandID(), -1);
    EXPECT_EQ(Lab().LandID(), -1);
    EXPECT_EQ(Cell(2).LandID(), 103);
    EXPECT_EQ(Cell(2).Status(), BuildBaseRectStatus::LOCK) << "the board's cell is untouched";
    Press(PanelNode().Find("DoubleIncomeComponent/selfBtn"));
    Press(PanelNode().Find("UpgradeGoldLandComponent/selfBtn"));
    RunFor(std::chrono::milliseconds(50));
    EXPECT_EQ(Sent("/landmark/open"), 0u);
    EXPECT_EQ(Sent("/landmark/start"), 0u);

    // The configuration is a singleton that outlives the test. The file goes first, then the
    // cached copy, and only then does Setup reload, so that later tests do not get this table.
    std::filesystem::remove(dir_ / "assets" / "Config" / "landmark");
    engine::Resources::Instance().ClearCaches();
    ConfigManager::Instance().Setup();
}

}  // namespace
}  // namespace client::landmarktest
