// The stand-in share sheet, and the host's overlay templates against the paths the code uses.
#include "host/share/ShareSheet.h"

#include "engine/resources/Resources.h"
#include "host/ads/HostAds.h"
#include "host/ads/StandInAdNetwork.h"
#include "support/HostFixture.h"

namespace host::test {
namespace {

// Opens the share sheet in a headless app, taps its buttons by node path and checks the answers
// given to its callback. Answers are collected in order, so the tests see how many requests were
// answered as well as what each was told. A separate test loads the overlay templates and confirms
// that the nodes named there exist with the right component.
class ShareSheetTest : public HostFixture {
  protected:
    void Open(std::string_view channel) {
        sheet_.Open("https://brassmoor.example/play", "Brassmoor", "Play Brassmoor", channel,
                    [this](std::string_view a) { answers_.emplace_back(a); });
        Frames();
    }
    ShareSheet sheet_;
    std::vector<std::string> answers_;
};

TEST_F(ShareSheetTest, AnswersTrueOnShareAndFalseOnCancel) {
    Open("2");
    ASSERT_TRUE(Shown("ShareSheetOverlay"));
    EXPECT_EQ(TextAt("ShareSheetOverlay/card/channelText"), "Twitter");
    EXPECT_EQ(TextAt("ShareSheetOverlay/card/linkText"), "https://brassmoor.example/play");
    EXPECT_TRUE(answers_.empty()) << "the sheet waits for the player";
    ASSERT_TRUE(Tap("ShareSheetOverlay/card/shareBtn"));
    Frames();
    EXPECT_FALSE(Shown("ShareSheetOverlay"));

    // The same sheet object is opened again, so sharing must leave it ready for another request.
    Open("5");
    ASSERT_TRUE(Tap("ShareSheetOverlay/card/cancelBtn"));
    EXPECT_EQ(answers_, (std::vector<std::string>{"true", "false"}));
}

TEST_F(ShareSheetTest, RefusesAtOnceWhatItCannotShow) {
    // This request stays open and unanswered; the two after it are turned down at once. That is
    // why three calls give only two answers.
    Open("3");
    Open("3");  // one sheet at a time
    Open("9");  // no such channel
    EXPECT_EQ(answers_, (std::vector<std::string>{"false", "false"}));
    // The tap answers the first request, which shows that the refused ones did not replace or
    // close it.
    Tap("ShareSheetOverlay/card/shareBtn");
    EXPECT_EQ(answers_.back(), "true");
}

TEST(HostTemplates, HaveEveryNodeTheCodeUses) {
    // This test runs without the fixture, so it has to set the asset roots itself.
    engine::Resources::Instance().SetRoots({BRASSMOOR_ASSETS_GENERATED, BRASSMOOR_ASSETS_SOURCE});
    struct Case {
        std::string_view templatePath;
        std::string_view root;
        std::vector<std::string_view> texts;
        std::vector<std::string_view> buttons;
    };
    const Case cases[] = {
        {StandInAdNetwork::kOverlayTemplate,
         "RewardedVideoOverlay",
         {"countdownText", "rewardText"},
         {"closeBtn", "video/ctaBtn"}},
        {HostAds::kFullScreenTemplate, "HostAdOverlay", {"countdownText"}, {"closeBtn"}},
        {HostAds::kNativeTemplate, "HostNativeAd", {"sponsorText", "bodyText"}, {}},
        {ShareSheet::kTemplate,
         "ShareSheetOverlay",
         {"card/channelText", "card/titleText", "card/messageText", "card/linkText"},
         {"card/shareBtn", "card/cancelBtn"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<engine::Node> node =
            engine::Resources::Instance().Instantiate(c.templatePath);
        // Stops here on a missing template, because the node is used on the next line.
        ASSERT_TRUE(node) << c.templatePath;
        EXPECT_EQ(node->Name(), c.root);
        for (std::string_view p : c.texts) {
            // Paths start below the template's root, so "card/linkText" leaves out
            // "ShareSheetOverlay". A missing node and a node without the component both fail the
            // check, with the path in the message.
            engine::Node* n = node->Find(p);
            EXPECT_TRUE(n && n->GetComponent<engine::Text>()) << c.templatePath << " " << p;
        }
        for (std::string_view p : c.buttons) {
            engine::Node* n = node->Find(p);
            EXPECT_TRUE(n && n->GetComponent<engine::Button>()) << c.templatePath << " " << p;
        }
    }
}

}  // namespace
}  // namespace host::test
