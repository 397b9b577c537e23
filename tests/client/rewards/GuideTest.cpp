// The tutorial on the real main screen: where a step puts the dark rectangles and the finger,
// the purchases that move it on, the skip button, the mask it keeps down, and guide files it
// cannot use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/app/util/NodeUtil.h"
#include "client/config/ConfigManager.h"
#include "client/rewards/GuideController.h"
#include "client/rewards/GuideLayout.h"
#include "client/rewards/GuidePanel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/client/town/BoardFixture.h"
#include "tests/engine/support/LogCapture.h"

namespace client::boardtest {
namespace {

using testsupport::StubAnswer;

constexpr const char* kBuy = "/game/buy/build";

GuideStepDef Step(GuideRect rect, std::vector<MovePos> finger, int fingerType = 2) {
    GuideStepDef s;
    s.rect = rect;
    s.movePos = std::move(finger);
    s.fingerType = fingerType;
    return s;
}

GuideRect Rect(double top, double middle, double bottom) {
    GuideRect r;
    r.width = 200;
    r.height = 100;
    r.left = 100;
    r.top = top;
    r.middle = middle;
    r.bottom = bottom;
    return r;
}

MovePos Pos(double left, double top, double middle, double bottom) {
    MovePos p;
    p.left = left;
    p.top = top;
    p.middle = middle;
    p.bottom = bottom;
    return p;
}

constexpr double U = kGuideUnset;
constexpr engine::Vec2 kScreen{720, 1280};

// The bright rectangle's top edge and the finger, for each way of placing them on a 720 × 1280
// screen; the dark rectangles always tile the rest of it.
TEST(GuideLayoutTest, EachVerticalPlacementPutsTheRectangleAndTheFingerWhereItSays) {
    struct Case {
        const char* name;
        GuideRect rect;
        MovePos finger;
        float brightTop;  // from the screen's top
        engine::Vec2 fingerAt;
    };
    const Case cases[] = {
        {"middle counts down from the centre",
         Rect(U, -300, U),
         Pos(200, U, 250, U),
         340,
         {-160, 250}},
        {"top counts from the top", Rect(40, U, U), Pos(200, 100, U, U), 40, {-160, 540}},
        {"bottom counts from the bottom", Rect(U, U, 220), Pos(390, U, U, 130), 1060, {30, -510}},
        {"middle wins over top", Rect(40, -300, U), Pos(200, 100, 250, U), 340, {-160, 250}},
        {"nothing given is the top edge", Rect(U, U, U), Pos(0, U, U, U), 0, {-360, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GuideLayout l = GuideLayout::Of(Step(c.rect, {c.finger}), kScreen);
        const float a = c.brightTop;
        EXPECT_FLOAT_EQ(GuideLayout::BrightTop(c.rect, kScreen.y), a);
        EXPECT_EQ(l.bright.topLeft, (engine::Vec2{-260, 640 - a}));
        EXPECT_EQ(l.left.topLeft, (engine::Vec2{-360, 640}));
        EXPECT_EQ(l.left.size, (engine::Vec2{300, a}));
        EXPECT_EQ(l.right.topLeft, (engine::Vec2{-60, 640}));
        EXPECT_EQ(l.right.size, (engine::Vec2{420, a + 100}));
        EXPECT_EQ(l.btm.topLeft, (engine::Vec2{-260, 640 - a - 100}));
        EXPECT_EQ(l.btm.size, (engine::Vec2{620, 1280 - a - 100}));
        EXPECT_EQ(l.top.topLeft, (engine::Vec2{-360, 640 - a}));
        EXPECT_EQ(l.top.size, (engine::Vec2{100, 1280 - a}));
        // Dark area plus the bright one is the whole screen.
        float dark = 0;
        for (const GuideLayout::Piece& p : {l.left, l.right, l.btm, l.top})
            dark += p.size.x * p.size.y;
        EXPECT_FLOAT_EQ(dark + 200 * 100, 720 * 1280);
        ASSERT_EQ(l.finger.size(), 1u);
        EXPECT_EQ(l.finger[0], c.fingerAt);
    }
}

// A town of a new mayor (the tutorial not done): six empty open cells.
class GuideTest : public BoardFixture {
  protected:
    void TearDown() override {
        GuideController::Instance().Reset();
        BoardFixture::TearDown();
    }
    void EnterNew(const std::vector<CellSpec>& cells) {
        nlohmann::json profile = Profile(Map(Cells(cells), 1001));
        profile["profile"]["guide"] = 0;
        stub_->Queue("/user/profile", StubAnswer::Json(Answer(profile)));
        Http().ReqUserProfile();
        ASSERT_TRUE(RunUntilIdle());
        Town().Init();
        Frame();
    }
    void EnterNew() { EnterNew(std::vector<CellSpec>(6, CellSpec{.build = 0})); }

    GuideController& Guide() { return GuideController::Instance(); }
    GuidePanel* Overlay() {
        return static_cast<GuidePanel*>(Modules().GetModule(ModuleType::GuidePanel));
    }
    bool OverlayShown() { return PanelShown(ModuleType::GuidePanel); }
    bool Masked() { return Panel()->GetNode()->Find("maskImg")->ActiveSelf(); }
    engine::Node* Piece(const char* name) { return Overlay()->GetNode()->Find(name); }

    // The shipped steps against the main screen as laid out now: steps 1 and 2 frame the build
    // button with the finger on it, step 3 frames the two cells the first purchases land on and
    // the finger glides from the second to the first.
    void ExpectStepsFrameTheMainScreen() {
        const engine::Vec2 screen{720, NodeUtil::ScreenHeight()};
        constexpr float kSlack = 30;  // how far a frame may stand off what it frames
        auto within = [](engine::Vec2 p, const engine::Rect& r) { return r.Contains(p); };
        auto bright = [&](int n) {
            const GuideLayout l =
                GuideLayout::Of(*ConfigManager::Instance().GetGuideStep(n), screen);
            return std::make_pair(
                engine::Rect{l.bright.topLeft.x, l.bright.topLeft.y - l.bright.size.y,
                             l.bright.size.x, l.bright.size.y},
                l.finger);
        };
        const engine::Rect button = Panel()->GetNode()->Find("buildBtn")->WorldRect();
        const engine::Vec2 buttonCentre{button.x + button.w / 2, button.y + button.h / 2};
        for (int n : {1, 2}) {
            SCOPED_TRACE(n);
            const auto [r, finger] = bright(n);
            EXPECT_TRUE(within(buttonCentre, r));
            EXPECT_NEAR(r.x, button.x, kSlack);
            EXPECT_NEAR(r.x + r.w, button.x + button.w, kSlack);
            EXPECT_NEAR(r.y, button.y, kSlack);
            EXPECT_NEAR(r.y + r.h, button.y + button.h, kSlack);
            ASSERT_EQ(finger.size(), 1u);
            EXPECT_TRUE(within(finger[0], button)) << "the finger is on the button";
        }
        const auto [r, finger] = bright(3);
        // The cells where the first two purchases land (the first two empty ones, side by side).
        const engine::Rect first = Cell(0).GetNode()->WorldRect();
        const engine::Rect second = Cell(1).GetNode()->WorldRect();
        for (const engine::Rect& cell : {first, second}) {
            const engine::Vec2 centre{cell.x + cell.w / 2, cell.y + cell.h / 2};
            EXPECT_TRUE(within(centre, r));
            EXPECT_TRUE(within(centre + engine::Vec2{0, 30}, r)) << "where a player grips it";
        }
        EXPECT_NEAR(r.x, first.x, kSlack * 2);
        EXPECT_NEAR(r.x + r.w, second.x + second.w, kSlack * 2);
        ASSERT_EQ(finger.size(), 2u);
        EXPECT_NEAR(finger[0].x, second.x + second.w / 2, kSlack);
        EXPECT_NEAR(finger[1].x, first.x + first.w / 2, kSlack);
        for (const engine::Vec2& f : finger) EXPECT_TRUE(within(f, r));
    }

    // A tap on the build button and the purchase's flight until it has landed on `land`.
    void Buy(int land, int build = 1001) {
        stub_->Queue(
            kBuy,
            StubAnswer::Json(Answer(
                {{"land_id", land},
                 {"build_id", build},
                 {"build_type", 0},
                 {"coin", 400},
                 {"pre_build_info", {{"build_id", 1001}, {"land_id", land + 1}, {"coin", 42}}}})));
        Panel()->GetNode()->Find("buildBtn")->GetComponent<engine::Button>()->Click();
        ASSERT_TRUE(RunUntilIdle());
        Advance(2);  // the flight lands
    }
};

TEST_F(GuideTest, AShownStepPlacesItsRectanglesAndFingerAsTheLayoutSays) {
    EnterNew();
    ASSERT_TRUE(Guide().needShowGuide);
    ASSERT_EQ(Guide().currentGuideID, 1);
    ASSERT_TRUE(OverlayShown());
    const GuideStepDef& step = *ConfigManager::Instance().GetGuideStep(1);
    const GuideLayout expected = GuideLayout::Of(step, {720, NodeUtil::ScreenHeight()});
    const std::pair<const char*, GuideLayout::Piece> pieces[] = {
        {"left", expected.left}, {"right", expected.right},       {"btm", expected.btm},
        {"top", expected.top},   {"brightRect", expected.bright},
    };
    for (const auto& [name, piece] : pieces) {
        SCOPED_TRACE(name);
        engine::Node* n = Piece(name);
        ASSERT_NE(n, nullptr);
        const engine::Rect r = n->WorldRect();
        EXPECT_NEAR(r.x, piece.topLeft.x, 0.01);
        EXPECT_NEAR(r.y + r.h, piece.topLeft.y, 0.01);
        EXPECT_NEAR(r.w, piece.size.x, 0.01);
        EXPECT_NEAR(r.h, piece.size.y, 0.01);
    }
    ASSERT_EQ(expected.finger.size(), 1u);
    EXPECT_EQ(Piece("fingerGroup")->WorldPosition(), expected.finger[0]);
    EXPECT_FALSE(Overlay()->NeedMove()) << "one finger position: it stays";
    // The bright rectangle is open: a tap there reaches the build button, not a dark piece.
    EXPECT_FALSE(Piece("brightRect")->GetComponent<engine::Image>()->raycastTarget);
}

TEST_F(GuideTest, AFingerWithTwoPositionsGlidesFromTheFirstToTheSecondOnceASecond) {
    EnterNew();
    const GuideStepDef step = Step(Rect(U, -300, U), {Pos(240, U, 200, U), Pos(120, U, 200, U)});
    Modules().Hide(ModuleType::GuidePanel);
    Modules().Show(ModuleType::GuidePanel, step);
    ASSERT_TRUE(Overlay()->NeedMove());
    engine::Node* finger = Piece("fingerGroup");
    const float y = 200;
    EXPECT_EQ(finger->Position(), (engine::Vec2{-120, y}));
    for (int second = 0; second < 3; ++second) {
        SCOPED_TRACE(second);
        for (int f = 0; f < 30; ++f) Frame();
        EXPECT_NEAR(finger->Position().x, -180, 4) << "half way after half a second";
        // At the second, the second position; the next frame starts again from the first.
        int frames = 30;
        while (finger->Position().x > -239.5f && frames < 70) {
            Frame();
            ++frames;
        }
        EXPECT_NEAR(frames, 60, 2);
        // It rests there until its second is full, then glides from the first again.
        while (finger->Position().x < -200 && frames < 75) {
            Frame();
            ++frames;
        }
        EXPECT_LE(frames, 63);
        EXPECT_NEAR(finger->Position().x, -122, 2.5);
        EXPECT_EQ(finger->Position().y, y);
    }
}

TEST_F(GuideTest, TheFingerTypeMirrorsTheFinger) {
    EnterNew();
    const std::pair<int, engine::Vec2> cases[] = {
        {1, {1, -1}}, {2, {1, 1}}, {3, {-1, 1}}, {4, {-1, -1}}, {7, {-1, -1}}};
    for (const auto& [type, scale] : cases) {
        SCOPED_TRACE(type);
        Modules().Hide(ModuleType::GuidePanel);
        Modules().Show(ModuleType::GuidePanel, Step(Rect(U, U, 200), {Pos(1, U, U, 1)}, type));
        EXPECT_EQ(Piece("fingerGroup")->Scale(), scale) << "7 leaves the last one";
    }
}

TEST_F(GuideTest, TwoPurchasesMoveTheGuideOnAndTheMaskStaysDown) {
    EnterNew();
    ASSERT_EQ(Guide().currentGuideID, 1);
    Panel()->GetNode()->Find("buildBtn")->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(OverlayShown()) << "the purchase hides the step it points at";
    EXPECT_FALSE(Masked()) << "a request does not raise the mask in the tutorial";
    stub_->Queue(kBuy, StubAnswer::Json(Answer({{"land_id", 101},
                                                {"build_id", 1001},
                                                {"coin", 70},
                                                {"pre_build_info", {{"build_id", 1001}}}})));
    ASSERT_TRUE(RunUntilIdle());
    Advance(2);
    EXPECT_EQ(Guide().currentGuideID, 2);
    EXPECT_TRUE(OverlayShown());
    Buy(102);
    EXPECT_EQ(Guide().currentGuideID, 3);
    EXPECT_TRUE(OverlayShown());
    const auto* shown = Overlay()->Data().As<GuideStepDef>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->movePos.size(), ConfigManager::Instance().GetGuideStep(3)->movePos.size());
    EXPECT_FALSE(Masked());
}

TEST_F(GuideTest, SkippingAtStepTwoEndsTheGuideAndLaterPurchasesChangeNothing) {
    EnterNew();
    Buy(101);
    ASSERT_EQ(Guide().currentGuideID, 2);
    ASSERT_TRUE(OverlayShown());
    Piece("skipBtn")->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(Guide().needShowGuide);
    EXPECT_FALSE(OverlayShown());
    for (int land : {102, 103}) {
        Buy(land);
        EXPECT_FALSE(OverlayShown());
        EXPECT_EQ(Guide().currentGuideID, 2) << "nothing advances a skipped guide";
    }
    EXPECT_NE(BuildOn(2), nullptr) << "the purchases themselves land";
    // The main screen shown again in this run does not start a skipped guide over.
    Modules().Hide(ModuleType::MainPanel);
    Modules().Show(ModuleType::MainPanel);
    Frame();
    EXPECT_FALSE(Guide().needShowGuide);
    EXPECT_FALSE(OverlayShown());
    // With the guide gone the board masks itself for requests again.
    Panel()->GetNode()->Find("buildBtn")->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(Masked());
}

TEST_F(GuideTest, ADropOnTheDeleteButtonSellsNothingDuringTheTutorial) {
    EnterNew();
    Buy(101);
    ASSERT_NE(BuildOn(0), nullptr);
    // Out of the overlay's way, the guide still running (as between a drop and its answer).
    Modules().Hide(ModuleType::GuidePanel);
    ASSERT_TRUE(Guide().needShowGuide);
    const engine::Vec2 grab = Cell(0).GetNode()->WorldPosition() + engine::Vec2{0, 30};
    app_->InjectPointerDown(grab);
    Frame();
    const engine::Vec2 del = Panel()->GetNode()->Find("deleteBtn")->WorldPosition();
    for (int step = 1; step <= 6; ++step) {
        app_->InjectPointerMove(grab + (del - grab) * (static_cast<float>(step) / 6));
        Frame();
    }
    Frame();
    app_->InjectPointerUp(del);
    for (int f = 0; f < 30; ++f) Frame();
    EXPECT_FALSE(PanelShown(ModuleType::AlertPanel)) << "no question about selling";
    EXPECT_EQ(Sent("/game/destroy/build"), 0u);
    EXPECT_EQ(Town().GetBuildInfoByMapId(1)->at(0).build_id, 1001);
    ASSERT_NE(BuildOn(0), nullptr) << "the building went back to its cell";
}

// The shipped steps against the main screen as its template lays it out: steps 1 and 2 frame the
// build button with the finger on it, step 3 frames the two cells the first purchases land on
// and the finger glides from the second to the first. Moving a button or the board without
// moving the guide fails here.
TEST_F(GuideTest, TheShippedStepsPointAtTheMainScreensBuildButtonAndFirstTwoCells) {
    EnterNew();
    // On this phone's screen and on a taller one.
    for (const int height : {1280, 1560}) {
        SCOPED_TRACE(height);
        platform_->Resize({720, height});
        Frame();
        ASSERT_EQ(NodeUtil::ScreenHeight(), static_cast<float>(height));
        ExpectStepsFrameTheMainScreen();
    }
}

// A guide the game cannot use: a log line, no guide, and a board the player can use.
TEST_F(GuideTest, AGuideFileThatCannotLeadGivesNoGuideAndAnUnmaskedBoard) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"empty (as good as missing)", ""},
        {"not JSON", "{ this is not json"},
        {"fewer steps", R"({"data": [{"stepID": 1, "rect": {"width": 10, "height": 10}}]})"},
        {"a step without a rectangle",
         R"({"data": [{"rect": {"width": 10, "height": 10}}, {"stepID": 2},
                      {"rect": {"width": 10, "height": 10}}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAsset("Config/guide.json", c.text);
        engine::test::LogCapture log;
        Guide().Reset();
        ConfigManager::Instance().Setup();  // read as at start
        Guide().Init();
        EXPECT_FALSE(Guide().needShowGuide);
        EXPECT_FALSE(OverlayShown());
        EXPECT_GE(log.Count({"guide"}) + log.Count({"Guide"}), 1u);
    }
    // And the town of a new mayor opens as usual, nothing masked.
    EnterNew();
    EXPECT_FALSE(OverlayShown());
    EXPECT_FALSE(Masked());
    ASSERT_NE(Panel()->GetNode()->Find("buildBtn"), nullptr);
}

}  // namespace
}  // namespace client::boardtest
