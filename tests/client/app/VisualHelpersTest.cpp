// The shared visual helpers: resource flights, pictures by name, by building and from a web
// address, greying a subtree and the shared waits.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "client/app/Main.h"
#include "client/app/util/BezierCurveMoveObject.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/NodeUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/client/net/NetFixture.h"

namespace client::test {
namespace {

// Built on NetFixture because the web picture case needs its stub server to answer requests.
class VisualHelpersTest : public NetFixture {
  protected:
    // Collects the live flight sprites among the UI layer's direct children. Destroyed nodes can
    // still be listed there and are skipped. The pointers are borrowed, so the list must be taken
    // anew once sprites may have vanished.
    std::vector<BezierCurveMoveObject*> Sprites() {
        std::vector<BezierCurveMoveObject*> out;
        for (size_t i = 0; i < UILayer()->ChildCount(); ++i) {
            engine::Node* n = UILayer()->Child(i);
            if (n->IsDestroyed()) continue;
            if (auto* s = n->GetComponent<BezierCurveMoveObject>()) out.push_back(s);
        }
        return out;
    }
};

TEST(BezierSectorTest, SuccessiveSpritesTakeSuccessiveSectorsOfTheHalfCircle) {
    struct Case {
        int count, from, to;
    };
    // Sectors are 18 degrees wide and repeat every eleven sprites. Sprite 1 gets 18 to 36 and
    // sprite 9 gets 162 to 180; sprite 10 starts at 10 * 18 = 180 and ends at 0. Sprite 11 begins
    // again at 0, and 32 is 10 modulo 11, so it matches sprite 10.
    for (Case c : {Case{0, 0, 18}, Case{1, 18, 36}, Case{9, 162, 180}, Case{10, 180, 0},
                   Case{11, 0, 18}, Case{32, 180, 0}}) {
        // No sector uses -1, so an output left unwritten would fail the comparison.
        int from = -1, to = -1;
        BezierCurveMoveObject::SectorOf(c.count, from, to);
        EXPECT_EQ(from, c.from) << c.count;
        EXPECT_EQ(to, c.to) << c.count;
    }
    // The eleventh sprite's sector runs the wrong way round: any angle of it will do.
    for (int i = 0; i < 200; ++i) {
        // With the bounds reversed the smaller one is still included and the larger one excluded,
        // as the two checks below require.
        const int b = CommonUtil::GetRandomInt(180, 0);
        EXPECT_GE(b, 0);
        EXPECT_LT(b, 180);
    }
    // Equal bounds give that value instead of an empty range.
    EXPECT_EQ(CommonUtil::GetRandomInt(7, 7), 7);
}

// One resource flight: the effect to start, the picture its sprites carry and the x of the counter
// they fly to. The y is left out because it is worked out from the screen height.
struct FlightCase {
    const char* name;
    void (*effect)();
    const char* picture;
    float endX;
};

class FlightTest : public VisualHelpersTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(FlightTest, TenSpritesBurstThenFlyToTheirCounterAndVanish) {
    const FlightCase& c = GetParam();
    Start();
    // COUNT is static and grows with each sprite, so only the difference is checked; earlier
    // effects in the process may already have raised it.
    const int countBefore = BezierCurveMoveObject::COUNT;
    c.effect();
    std::vector<BezierCurveMoveObject*> sprites = Sprites();
    // Fatal, because the loops below would pass without checking anything on an empty list.
    ASSERT_EQ(sprites.size(), 10u);
    EXPECT_EQ(BezierCurveMoveObject::COUNT, countBefore + 10);
    // On a screen 1280 units high this y is 640 - 50 = 590, measured from the centre.
    const engine::Vec2 end{c.endX, NodeUtil::ScreenHeight() / 2 - 50};
    for (BezierCurveMoveObject* s : sprites) {
        EXPECT_EQ(s->GetNode()->GetComponent<engine::Image>()->picture, c.picture);
        EXPECT_EQ(s->EndPos(), end);
        EXPECT_FALSE(s->IsFlying());
        // The burst ends below the start, between three quarters of the radius and the radius.
        const float r = std::hypot(s->StartPos().x, s->StartPos().y);
        EXPECT_GE(r, 0.75f * BezierCurveMoveObject::kStartRadius - 0.01f);
        EXPECT_LE(r, BezierCurveMoveObject::kStartRadius + 0.01f);
        EXPECT_LE(s->StartPos().y, 0.01f);
    }
    // The checks follow the flight's timeline: by 0.32 s the burst is over and the sprites are
    // flying, at 0.57 s they are on the curve, and by 0.87 s they are gone. Changing the burst or
    // flight time means moving these waits too.
    Advance(0.32);
    for (BezierCurveMoveObject* s : sprites) EXPECT_TRUE(s->IsFlying());
    Advance(0.25);  // half way: on the curve between its three points
    for (BezierCurveMoveObject* s : sprites) {
        const engine::Vec2 p = s->GetNode()->Position();
        // A point on a Bezier curve is a weighted average of its control points, so its height
        // cannot leave their range; the half unit allows for rounding.
        EXPECT_GE(p.y, std::min({s->StartPos().y, s->MiddlePos().y, end.y}) - 0.5f);
        EXPECT_LE(p.y, std::max({s->StartPos().y, s->MiddlePos().y, end.y}) + 0.5f);
    }
    Advance(0.3);
    // Asked afresh, because the pointers in `sprites` may no longer be valid.
    EXPECT_TRUE(Sprites().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Helpers, FlightTest,
    ::testing::Values(FlightCase{"Coins", &CommonUtil::CoinEffect, "Texture/coinImg", -218},
                      FlightCase{"Energy", &CommonUtil::PowerEffect, "Texture/powerImg", 40}),
    [](const auto& p) { return std::string(p.param.name); });

// The answer is the path under Texture without its extension, or nothing when there is no such
// picture. A name that climbs out of the Texture folder is refused, and a negative building id is
// as valid as a positive one if it has a picture.
TEST_F(VisualHelpersTest, PicturesByNameAndByBuildingOrNothing) {
    EXPECT_EQ(CommonUtil::LoadImage("coinImg"), "Texture/coinImg");
    EXPECT_EQ(CommonUtil::LoadImage("board/lock_button"), "Texture/board/lock_button");
    EXPECT_EQ(CommonUtil::LoadImage("noSuchPicture"), std::nullopt);
    EXPECT_EQ(CommonUtil::LoadImage("../UI/MainPanel"), std::nullopt);
    EXPECT_EQ(CommonUtil::LoadBuildImage(1001), "Texture/build/build_level_1001");
    EXPECT_EQ(CommonUtil::LoadBuildImage(-4), "Texture/build/build_level_-4");
    EXPECT_EQ(CommonUtil::LoadBuildImage(9999), std::nullopt);
    EXPECT_EQ(CommonUtil::LoadBuildImage(0), std::nullopt);
}

TEST_F(VisualHelpersTest, AWebPictureIsShownAtItsSizeAndAFailedOneLeavesTheImage) {
    std::ifstream in(std::string(BRASSMOOR_ASSETS_SOURCE) + "/Texture/coinImg.svg");
    std::stringstream svg;
    svg << in.rdbuf();
    // Json is used only to carry the SVG text as the body; the content type is replaced on the
    // next line.
    testsupport::StubAnswer picture = testsupport::StubAnswer::Json(svg.str());
    picture.contentType = "image/svg+xml";
    stub_->Queue("/avatar/7.svg", picture);
    stub_->Queue("/avatar/8.svg", testsupport::StubAnswer::Status(404));
    engine::Node* shown = UILayer()->CreateChild("shown");
    engine::Node* missing = UILayer()->CreateChild("missing");
    // This node gets an Image beforehand so that the failed load has something to leave untouched.
    // `shown` has none, so the appearance of the component tells that its picture has arrived.
    missing->AddComponent<engine::Image>()->picture = "Texture/defaultMalePlayerIcon";

    const std::string url = stub_->Url() + "/avatar/7.svg";
    CommonUtil::LoadImage(url, *shown, 100, 90);
    CommonUtil::LoadImage(stub_->Url() + "/avatar/8.svg", *missing, 100, 90);
    ASSERT_TRUE(RunUntil([&] { return shown->GetComponent<engine::Image>() != nullptr; }));
    EXPECT_EQ(shown->GetComponent<engine::Image>()->picture, url);
    EXPECT_EQ(shown->Size(), (engine::Vec2{100, 90}));
    // The two answers may arrive in either order, so the failed one is given a little longer
    // before its node is read.
    RunFor(std::chrono::milliseconds(50));
    EXPECT_EQ(missing->GetComponent<engine::Image>()->picture, "Texture/defaultMalePlayerIcon");

    // An image freed before its picture arrives is left alone.
    stub_->Queue("/avatar/9.svg", picture);
    engine::Node* gone = UILayer()->CreateChild("gone");
    CommonUtil::LoadImage(stub_->Url() + "/avatar/9.svg", *gone, 10, 10);
    // Destroyed after the request was made, so the answer arrives for a node that is gone. Nothing
    // is asserted afterwards: the case passes if the frames run through.
    gone->Destroy();
    RunFor(std::chrono::milliseconds(100));
}

TEST_F(VisualHelpersTest, GreyReachesEveryGraphicAndOnlyAPassedButtonIsSwitched) {
    Start();
    engine::Node* button = UILayer()->CreateChild("button");
    auto* image = button->AddComponent<engine::Image>();
    auto* click = button->AddComponent<engine::Button>();
    auto* label = button->CreateChild("label")->AddComponent<engine::Text>();
    auto* icon = button->CreateChild("inner")->CreateChild("icon")->AddComponent<engine::Image>();

    // The node form greys the whole subtree, here down to an icon two levels below, and leaves the
    // button enabled.
    CommonUtil::SetGray(*button, true);
    EXPECT_TRUE(image->grey && label->grey && icon->grey);
    EXPECT_TRUE(click->Enabled());
    CommonUtil::SetGray(*image, true, false);  // a picture keeps its state
    EXPECT_TRUE(image->Enabled());
    // Passing the Button itself lets the last argument switch it: false disables it, and the later
    // call with true restores it while the grey is removed.
    CommonUtil::SetGray(*click, true, false);
    EXPECT_FALSE(click->Enabled());
    EXPECT_FALSE(click->IsInteractable());
    CommonUtil::SetGray(*click, false, true);
    EXPECT_TRUE(click->IsInteractable());
    EXPECT_FALSE(image->grey || label->grey || icon->grey);
}

// The addresses are compared, not the values: callers of one duration share one object, and
// another duration gets its own.
TEST(WaitCacheTest, OneWaitPerDuration) {
    const WaitForSeconds& a = CommonUtil::GetWait(0.2f);
    EXPECT_EQ(&a, &CommonUtil::GetWait(0.2f));
    EXPECT_NE(&a, &CommonUtil::GetWait(0.3f));
    EXPECT_FLOAT_EQ(CommonUtil::GetWait(0.3f).seconds, 0.3f);
}

}  // namespace
}  // namespace client::test
