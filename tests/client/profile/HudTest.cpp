// The HUD widgets against the real request layer: the coin counter following only the server's
// totals, energy gains, shields, the avatar and its tap.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "client/app/resources/ResourceManager.h"
#include "client/app/util/BezierCurveMoveObject.h"
#include "client/app/util/NodeUtil.h"
#include "client/profile/CoinComponent.h"
#include "client/profile/EnergyComponent.h"
#include "client/profile/HeadComponent.h"
#include "client/profile/ShieldComponent.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/client/town/TownFixture.h"
#include "tests/engine/support/LogCapture.h"

namespace client::test {
namespace {

// These tests mostly change the player's record through Http().UserData() and then send the notice
// by hand, so a redraw and a change of data can be told apart. The counting helpers look at direct
// children of the UI layer, which is where the coin flights and pops are added.
class HudTest : public TownFixture {
  protected:
    void SetUp() override {
        TownFixture::SetUp();
        LoadProfile(Profile(DefaultMap()));
    }
    // The shipped HUD, shown on the UI layer the way a screen nests it.
    engine::Node* ShowHud() {
        // The UI layer takes ownership and the returned pointer is only borrowed. A missing
        // template is reported with EXPECT, because gtest's ASSERT macros cannot be used in a
        // function that returns a value; the caller gets nullptr.
        std::unique_ptr<engine::Node> hud = ResourceManager::Instantiate("UI/HUD");
        EXPECT_NE(hud, nullptr);
        return hud != nullptr ? UILayer()->AddChild(std::move(hud)) : nullptr;
    }
    // The path must name a node that carries a Text component, since neither lookup is checked.
    static std::string Text(engine::Node* hud, std::string_view path) {
        return hud->Find(path)->GetComponent<engine::Text>()->text;
    }
    // Sends the event straight to the listeners with no request behind it, so the record stays as
    // the test left it. addNum is the gain being announced, not the new total.
    void Notice(const std::string& type, double addNum) {
        Http().DispatchEvent(EventType::USER_PROFILE, net::ResData{type, addNum});
    }
    size_t Flights() {
        size_t n = 0;
        for (size_t i = 0; i < UILayer()->ChildCount(); ++i) {
            engine::Node* c = UILayer()->Child(i);
            // A child marked destroyed can still be in the list, and a finished flight must not be
            // counted.
            if (!c->IsDestroyed() && c->GetComponent<BezierCurveMoveObject>() != nullptr) ++n;
        }
        return n;
    }
    size_t Pops() {
        size_t n = 0;
        // Pops are recognised by node name; each comparison adds 0 or 1 to the count.
        for (size_t i = 0; i < UILayer()->ChildCount(); ++i)
            n +=
                UILayer()->Child(i)->Name() == "PopIconItem" && !UILayer()->Child(i)->IsDestroyed();
        return n;
    }
    // Matches any part of the effect's path. The history keeps growing, so a test that expects an
    // exact count clears it first.
    size_t Played(std::string_view clip) {
        size_t n = 0;
        for (const engine::AudioEvent& e : engine::Audio::Instance().History())
            n += e.kind == engine::AudioEvent::Kind::EffectPlayed &&
                 e.path.find(clip) != std::string::npos;
        return n;
    }
};

TEST_F(HudTest, TheCountersSitWhereTheFlightsEndAtTheTopOfTheScreen) {
    engine::Node* hud = ShowHud();
    ASSERT_NE(hud, nullptr);
    Frame();
    // World positions are measured from the middle of the screen with y upwards, so the top edge
    // is half the height and the icons sit 50 below it whatever the screen's height.
    const float top = NodeUtil::ScreenHeight() / 2;
    const engine::Vec2 coin = hud->Find("coinComponent/icon")->WorldPosition();
    const engine::Vec2 energy = hud->Find("energyComponent/icon")->WorldPosition();
    EXPECT_NEAR(coin.x, -218, 0.5f);
    EXPECT_NEAR(coin.y, top - 50, 0.5f);
    EXPECT_NEAR(energy.x, 40, 0.5f);
    EXPECT_NEAR(energy.y, top - 50, 0.5f);
    // Every widget found its nodes and drew the player's record.
    EXPECT_EQ(Text(hud, "coinComponent/numText"), "500");
    EXPECT_EQ(Text(hud, "energyComponent/numText"), "10/30");
    ASSERT_NE(hud->Find("headComponent")->GetComponent<HeadComponent>(), nullptr);
    // One image for each shield place in the shipped layout; the shield test further down uses a
    // template with five.
    EXPECT_EQ(hud->Find("shieldComponent")->GetComponent<ShieldComponent>()->ShieldImgLst().size(),
              3u);
}

TEST_F(HudTest, TheCoinCounterChangesOnlyWithAServerTotal) {
    engine::Node* hud = ShowHud();
    Frame();
    // Notices alone redraw the balance the records hold; none adds coins on the client.
    struct Case {
        const char* type;
        double addNum;
        // Flights are counted right after the notice, pops 0.55 seconds later.
        size_t flights, pops;
    };
    const Case cases[] = {
        {"COIN", 0, 0, 0},               // no gain: no effect
        {"COIN", -50, 0, 0},             // a loss: no effect either
        {"ONLY_RENDER_COIN", 70, 0, 0},  // redraw only
        {"POWER", 5, 0, 1},              // not the coins' business (the energy widget pops)
        {"COIN", 1200, 10, 1},           // a gain: the flight now, the pop half a second later
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.addNum));
        // Without this wait the pop left by the POWER case would still be there when the 1200 coin
        // gain checks that no pop has appeared yet.
        Advance(2);  // earlier flights and pops are gone
        Notice(c.type, c.addNum);
        // Even the notice of 1200 leaves "500", because the text comes from the record and nothing
        // here has changed it.
        EXPECT_EQ(Text(hud, "coinComponent/numText"), "500");
        EXPECT_EQ(Flights(), c.flights);
        const size_t popsNow = Pops();
        Advance(0.55);
        EXPECT_EQ(Pops(), c.pops);
        if (c.flights > 0) {
            EXPECT_EQ(popsNow, 0u);  // the coin pop waits for the flight
        }
    }

    // The server's total arrives with an answer: the counter shows it.
    Reply("/game/upgrade/reward", {{"add_coin", 1200}, {"coin", 1700}});
    // The answer carries both the gain and the total: 500 + 1200 = 1700, which the counter
    // shortens to "1.7K".
    Town().ReqReceiveUpgradeReward(1003, 0, "r");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Text(hud, "coinComponent/numText"), "1.7K");
}

TEST_F(HudTest, ACounterWithoutTheGainEffectOnlyRedrawsAndAHiddenOneHearsNothing) {
    engine::Node* hud = ShowHud();
    hud->Find("coinComponent")->GetComponent<CoinComponent>()->needAddlistener = false;
    Frame();
    Notice("COIN", 900);
    // Runs past the half second after which a gain's pop would appear, so a count of zero cannot
    // just mean that it was read too early.
    Advance(0.6);
    EXPECT_EQ(Flights(), 0u);
    EXPECT_EQ(Pops(), 0u);

    hud->SetActive(false);
    // The record changes while the HUD is hidden. The text staying at "500" shows that the notice
    // was not heard, and "2.5K" after activation shows that the widget reads the record again by
    // itself.
    Http().UserData()->profile.coins = 2500;
    Notice("ONLY_RENDER_COIN", 0);
    EXPECT_EQ(Text(hud, "coinComponent/numText"), "500");
    hud->SetActive(true);  // drawn again when it comes back
    EXPECT_EQ(Text(hud, "coinComponent/numText"), "2.5K");
}

TEST_F(HudTest, AnEnergyGainPopsAndPlaysGetPowerThenRedraws) {
    engine::Node* hud = ShowHud();
    Frame();
    // Drops whatever was played while the HUD came up, so that the counts below belong to the
    // notices.
    engine::Audio::Instance().ClearHistory();
    // The store rises from 10 to 15 but the notice announces a gain of 0: the text follows the
    // record, while the pop and the sound depend on addNum.
    Http().UserData()->profile.energy.energy = 15;
    Notice("POWER", 0);
    EXPECT_EQ(Text(hud, "energyComponent/numText"), "15/30");
    EXPECT_EQ(Pops(), 0u);
    EXPECT_EQ(Played("getPower"), 0u);

    Http().UserData()->profile.energy.energy = 20;
    Notice("POWER", 5);
    EXPECT_EQ(Text(hud, "energyComponent/numText"), "20/30");
    ASSERT_EQ(Pops(), 1u);
    EXPECT_EQ(Played("getPower"), 1u);
    EXPECT_EQ(EnergyComponent::GainText(5), "+5");
    EXPECT_EQ(EnergyComponent::GainText(2.5), "+2.5");

    // An answer without energy shows an empty store, never a negative count.
    Http().UserData()->profile.energy.energy = -1;
    Notice("POWER", 0);
    EXPECT_EQ(Text(hud, "energyComponent/numText"), "0/30");
}

TEST_F(HudTest, ShieldsShowFullForEachShieldAndEmptyForTheRest) {
    // The Text child sits between the images on purpose: the widget must collect the five images
    // in child order and pass over the label, or the five-letter strings below would not match.
    WriteAsset("UI/FiveShields.json", R"({
      "components": [ { "type": "ShieldComponent" } ],
      "children": [ { "name": "a", "components": [ { "type": "Image" } ] },
                    { "name": "b", "components": [ { "type": "Image" } ] },
                    { "name": "label", "components": [ { "type": "Text" } ] },
                    { "name": "c", "components": [ { "type": "Image" } ] },
                    { "name": "d", "components": [ { "type": "Image" } ] },
                    { "name": "e", "components": [ { "type": "Image" } ] } ] })");
    engine::Node* node = UILayer()->AddChild(ResourceManager::Instantiate("UI/FiveShields"));
    auto* shields = node->GetComponent<ShieldComponent>();
    ASSERT_NE(shields, nullptr);
    // Writes the row as one letter per image, F for full and - for empty. Any other picture
    // becomes '?', so it fails the comparison instead of passing for an empty place.
    auto drawn = [&] {
        std::string s;
        for (engine::Image* image : shields->ShieldImgLst())
            s += image->picture == "Texture/slotItem10"        ? 'F'
                 : image->picture == "Texture/shieldEmptyIcon" ? '-'
                                                               : '?';
        return s;
    };
    // Counts outside the row are covered too: 7 fills the five places and no more, and -1 draws
    // like 0.
    const std::pair<int, const char*> cases[] = {
        {0, "-----"}, {2, "FF---"}, {5, "FFFFF"}, {7, "FFFFF"}, {-1, "-----"}};
    for (const auto& [count, expected] : cases) {
        Http().UserData()->profile.shield = count;
        Notice("SHIELD", 0);
        EXPECT_EQ(drawn(), expected) << count;
    }
    // The last case left the row empty, so if the COIN notice redrew the shields they would turn
    // to "FF---".
    Http().UserData()->profile.shield = 2;
    Notice("COIN", 0);  // another kind of change leaves the shields alone
    EXPECT_EQ(drawn(), "-----");

    // Showing a visited player's shields: their count, deaf to the player's own changes.
    shields->ShowVisitedShield(4);
    EXPECT_EQ(drawn(), "FFFF-");
    // The player's own count is still 2, so reacting to this notice would show "FF---" instead of
    // the visited four.
    Notice("SHIELD", 0);
    EXPECT_EQ(drawn(), "FFFF-");
    // Switching a widget off and on can make it redraw, as the coin counter does; the visited
    // count has to survive that.
    node->SetActive(false);
    node->SetActive(true);
    EXPECT_EQ(drawn(), "FFFF-");
}

TEST_F(HudTest, TheAvatarShowsTheRemotePictureOrTheDefaultOfTheGender) {
    std::ifstream in(std::string(BRASSMOOR_ASSETS_SOURCE) + "/Texture/coinImg.svg");
    std::stringstream svg;
    svg << in.rdbuf();
    testsupport::StubAnswer picture = testsupport::StubAnswer::Json(svg.str());
    // Json() is used just to wrap the body; the type is replaced so that the picture is served as
    // SVG.
    picture.contentType = "image/svg+xml";
    stub_->Queue("/avatar/3.svg", picture);

    engine::Node* hud = ShowHud();
    Frame();
    engine::Node* icon = hud->Find("headComponent/icon");
    auto* head = hud->Find("headComponent")->GetComponent<HeadComponent>();
    // Taken before any remote picture is shown, because that resizes the icon to 50 by 50 and the
    // last step must get back to this size.
    const engine::Vec2 templateSize = icon->Size();
    struct Case {
        int gender;
        const char* picture;
    };
    // Genders 0 and 1 both draw the male default, and 2 draws the female one.
    for (const Case& c :
         {Case{0, "Texture/defaultMalePlayerIcon"}, Case{1, "Texture/defaultMalePlayerIcon"},
          Case{2, "Texture/defaultFemalePlayerIcon"}}) {
        Http().UserData()->profile.gender = c.gender;
        Http().DispatchEvent(EventType::UPDATE_HEAD_ICON);
        EXPECT_EQ(icon->GetComponent<engine::Image>()->picture, c.picture) << c.gender;
        EXPECT_FLOAT_EQ(icon->Scale().x, 1.0f);
        EXPECT_TRUE(head->Avatar().empty());
    }

    const std::string url = stub_->Url() + "/avatar/3.svg";
    Http().UserData()->profile.avatar = url;
    Http().DispatchEvent(EventType::UPDATE_HEAD_ICON);
    // Scale and address change at once with the event, while the picture itself arrives later from
    // the stub, hence the RunUntil below.
    EXPECT_FLOAT_EQ(icon->Scale().x, HeadComponent::kRemoteScale);
    EXPECT_EQ(head->Avatar(), url);
    ASSERT_TRUE(RunUntil([&] { return icon->GetComponent<engine::Image>()->picture == url; }));
    EXPECT_EQ(icon->Size(), (engine::Vec2{50, 50}));

    // Back to no avatar: the default picture at the template's size and scale.
    Http().UserData()->profile.avatar.clear();
    Http().DispatchEvent(EventType::UPDATE_HEAD_ICON);
    // The gender is still 2 from the last case of the loop, so the female default is expected.
    EXPECT_EQ(icon->GetComponent<engine::Image>()->picture, "Texture/defaultFemalePlayerIcon");
    EXPECT_EQ(icon->Size(), templateSize);
    EXPECT_FLOAT_EQ(icon->Scale().x, 1.0f);
}

TEST_F(HudTest, ATapOnTheAvatarReportsItselfAndAsksForThePlayerInfoPanel) {
    engine::Node* hud = ShowHud();
    Frame();
    hud->Find("headComponent/icon")->GetComponent<engine::Button>()->Click();
    size_t reports = 0;
    // The argument count is tested first, so args[1] is not read from a shorter call.
    for (const auto& c : host_.calls)
        reports += c.method == "reportEvent" && c.args.size() > 1 && c.args[1] == "tm_avatar_click";
    EXPECT_EQ(reports, 1u);
    EXPECT_TRUE(Modules().ModuleIsShow(ModuleType::PlayerInfoPanel));
    Modules().Hide(ModuleType::PlayerInfoPanel);

    hud->SetActive(false);  // an inactive avatar does not react
    hud->Find("headComponent/icon")->GetComponent<engine::Button>()->Click();
    // The host's call list was not cleared, so the total must still be 1: the first tap's report
    // and none from the second.
    reports = 0;
    for (const auto& c : host_.calls)
        reports += c.method == "reportEvent" && c.args.size() > 1 && c.args[1] == "tm_avatar_click";
    EXPECT_EQ(reports, 1u);
}

}  // namespace
}  // namespace client::test
