/*
 * Drives the alert, the busy indicator, the text toasts and the icon pops in a started shell and
 * checks the nodes they leave behind. A test shows a module with a payload or asks one of the pop
 * utilities for an item, looks nodes up by path or name, clicks buttons and moves time on with
 * Advance. Alerts and the busy indicator are modules that can be shown again with other data, so
 * several tests check what an earlier use leaves. Toasts and icon pops are separate children of
 * the UI layer, whose child order decides which one a test sees first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "client/app/dialogs/AlertData.h"
#include "client/app/dialogs/PopIconUtil.h"
#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/modules/AppModule.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace client::test {
namespace {

class DialogsTest : public ShellFixture {
  protected:
    // The base fixture is set up before Start(), and the helpers below need both, since they reach
    // into the shell's modules and its UI layer.
    void SetUp() override {
        ShellFixture::SetUp();
        Start();
    }
    // Gives null both when there is no alert module and when the path leads nowhere. A module that
    // exists must already have its node, because that pointer is followed unchecked.
    engine::Node* Alert(std::string_view path) {
        AppModule* alert = Modules().GetModule(ModuleType::AlertPanel);
        return alert != nullptr ? alert->GetNode()->Find(path) : nullptr;
    }
    // A path that does not exist also counts as not shown, so an expected false proves something
    // only for a real path. The template test below lists the paths used with it; add new ones
    // there too.
    bool Shown(std::string_view path) {
        engine::Node* n = Alert(path);
        return n != nullptr && n->ActiveSelf();
    }
    std::string TextOf(engine::Node* n) {
        auto* t = n != nullptr ? n->GetComponentInChildren<engine::Text>() : nullptr;
        return t != nullptr ? t->text : "<none>";
    }
    // The path must exist and carry a Button, as neither is checked. Whether the node is shown is
    // not checked either, which lets a test click a button of a hidden alert.
    void Click(std::string_view path) { Alert(path)->GetComponent<engine::Button>()->Click(); }
    // Looks only at direct children of the UI layer and keeps their order, so index 0 is the
    // lowest match. Destroyed nodes can still be attached as children and are skipped.
    std::vector<engine::Node*> Live(std::string_view name) {
        std::vector<engine::Node*> found;
        for (size_t i = 0; i < UILayer()->ChildCount(); ++i) {
            engine::Node* c = UILayer()->Child(i);
            if (c->Name() == name && !c->IsDestroyed()) found.push_back(c);
        }
        return found;
    }
};

TEST_F(DialogsTest, TheCodeFindsEveryNodeItLooksForInTheShippedTemplates) {
    const std::vector<std::pair<const char*, std::vector<const char*>>> uses = {
        {"UI/AlertPanel",
         {"baseUI", "baseUI/msgText", "baseUI/titleText", "baseUI/noBtn", "baseUI/okBtn",
          "baseUI/closeBtn", "baseUI/adBtn", "baseUI/waitCloseBtn", "baseUI/wornImg"}},
        {"UI/LoadingPanel", {"LoadingAni/spinner", "LoadingAni/Text"}},
        {"UI/PopItem", {"Text"}},
        {"UI/PopIconItem", {"numText", "numText/iconImg"}},
    };
    for (const auto& [path, nodes] : uses) {
        std::unique_ptr<engine::Node> root = engine::Resources::Instance().Instantiate(path);
        // Stops the test here, because the next line follows root.
        ASSERT_NE(root, nullptr) << path;
        for (const char* n : nodes) EXPECT_NE(root->Find(n), nullptr) << path << ": " << n;
    }
}

// The four cases share one alert module. An onClose action brings the No button and moves OK from
// the centre to x = 105; isAd puts the video button in place of OK; type 1 hides all three, even
// though its onClose is set.
TEST_F(DialogsTest, AlertButtonLayouts) {
    struct Case {
        const char* name;
        AlertData data;
        bool no, ok, ad, worn;
        engine::Vec2 okAt;
    };
    AlertData withClose;
    withClose.onClose = [] {};
    AlertData alone;
    AlertData video;
    video.isAd = true;
    AlertData waiting;
    waiting.type = 1;
    waiting.onClose = [] {};
    const Case cases[] = {
        {"with onClose", withClose, true, true, false, false, {105, -120}},
        {"without onClose", alone, false, true, false, false, {0, -120}},
        {"isAd", video, false, false, true, false, {0, -120}},
        {"type 1", waiting, false, false, false, true, {0, -120}},
    };
    for (const Case& c : cases) {
        Modules().Show(ModuleType::AlertPanel, c.data);
        EXPECT_EQ(Shown("baseUI/noBtn"), c.no) << c.name;
        EXPECT_EQ(Shown("baseUI/okBtn"), c.ok) << c.name;
        EXPECT_EQ(Shown("baseUI/adBtn"), c.ad) << c.name;
        EXPECT_EQ(Shown("baseUI/wornImg"), c.worn) << c.name;
        EXPECT_EQ(Shown("baseUI/waitCloseBtn"), c.worn) << c.name;
        // The position matters only while OK is visible, so okAt has no effect in the last two
        // rows.
        if (c.ok) {
            EXPECT_EQ(Alert("baseUI/okBtn")->Position(), c.okAt) << c.name;
        }
        Modules().Hide(ModuleType::AlertPanel);
        Advance(0.3);
    }
}

TEST_F(DialogsTest, AlertTextsAndActions) {
    std::vector<std::string> ran;
    AlertData data;
    data.title = "Leave?";
    data.msg = "Your town waits.";
    data.okString = "Stay";
    data.noString = "Go";
    // Affects closeBtn alone: the No button still appears, because it depends on onClose.
    data.showCloseBtn = false;
    data.onOK = [&] { ran.push_back("ok"); };
    data.onClose = [&] { ran.push_back("close"); };
    Modules().Show(ModuleType::AlertPanel, data);
    EXPECT_EQ(TextOf(Alert("baseUI/titleText")), "Leave?");
    EXPECT_EQ(TextOf(Alert("baseUI/msgText")), "Your town waits.");
    EXPECT_EQ(TextOf(Alert("baseUI/okBtn")), "Stay");
    EXPECT_EQ(TextOf(Alert("baseUI/noBtn")), "Go");
    EXPECT_FALSE(Shown("baseUI/closeBtn"));

    Click("baseUI/noBtn");
    EXPECT_FALSE(Modules().ModuleIsShow(ModuleType::AlertPanel));
    // Comparing the whole list also proves that onOK did not run.
    EXPECT_EQ(ran, (std::vector<std::string>{"close"}));
    Click("baseUI/okBtn");  // hidden alerts have let go of their buttons
    EXPECT_EQ(ran.size(), 1u);

    // The video button runs the OK action; an OK action may open the next alert.
    Advance(0.3);
    AlertData video;
    video.isAd = true;
    video.onOK = [&] {
        ran.push_back("video");
        // For this message to stay visible, the video alert must not be closed after its action
        // has run; a later hide would take the new alert with it.
        Modules().Show(ModuleType::AlertPanel, std::string("Thanks for watching"));
    };
    Modules().Show(ModuleType::AlertPanel, video);
    Click("baseUI/adBtn");
    EXPECT_EQ(ran.back(), "video");
    EXPECT_TRUE(Modules().ModuleIsShow(ModuleType::AlertPanel));
    EXPECT_EQ(TextOf(Alert("baseUI/msgText")), "Thanks for watching");
    // The title an alert gets when the payload is just a message.
    EXPECT_EQ(TextOf(Alert("baseUI/titleText")), "Tips");
}

TEST_F(DialogsTest, APlainMessageAfterAWaitingAlertStillHasItsOkButton) {
    AlertData waiting;
    // This type leaves the alert in its waiting layout. The message that follows carries no layout
    // data, so showing it has to put each button back itself.
    waiting.type = 2;
    Modules().Show(ModuleType::AlertPanel, waiting);
    Modules().Hide(ModuleType::AlertPanel);
    Advance(0.3);
    // A number is accepted as a message and shown as its digits.
    Modules().Show(ModuleType::AlertPanel, 404);
    EXPECT_EQ(TextOf(Alert("baseUI/msgText")), "404");
    EXPECT_TRUE(Shown("baseUI/okBtn"));
    EXPECT_EQ(Alert("baseUI/okBtn")->Position(), (engine::Vec2{0, -120}));
    EXPECT_FALSE(Shown("baseUI/wornImg"));
    EXPECT_FALSE(Shown("baseUI/waitCloseBtn"));
    EXPECT_FALSE(Shown("baseUI/noBtn"));
    EXPECT_TRUE(Shown("baseUI/closeBtn"));
}

TEST_F(DialogsTest, TheBusyIndicatorCoversEveryPanelAndNamesAVideoOnlyForABoolean) {
    // Puts a panel on the layer first, so that being the last child means something for the
    // indicator.
    Modules().Show(ModuleType::AlertPanel, std::string("below"));
    Modules().Show(ModuleType::LoadingPanel, true);
    engine::Node* loading = Modules().GetModule(ModuleType::LoadingPanel)->GetNode();
    EXPECT_EQ(UILayer()->Child(UILayer()->ChildCount() - 1), loading);
    EXPECT_TRUE(loading->Find("LoadingAni/Text")->ActiveSelf());
    Advance(0.25);
    EXPECT_NE(loading->Find("LoadingAni/spinner")->Rotation(), 0.0f);  // turning
    Modules().Show(ModuleType::LoadingPanel, std::string("again"));    // visible: no change
    EXPECT_TRUE(loading->Find("LoadingAni/Text")->ActiveSelf());

    Modules().Hide(ModuleType::LoadingPanel);
    // After a hide the payload is read afresh. An int is not taken for a boolean, so the video
    // text goes away.
    Modules().Show(ModuleType::LoadingPanel, 7);
    EXPECT_FALSE(loading->Find("LoadingAni/Text")->ActiveSelf());
}

TEST_F(DialogsTest, ToastsAreNotShownTwiceAtOnceAndFloatAway) {
    PopMessageUtil& toasts = PopMessageUtil::Instance();
    toasts.ShowSimpleItem("Saved.", PopMessageUtil::POPTYPE::normal, 1.5f);
    // Enough time for the first toast to have risen, yet it is still live, so the same text is
    // refused.
    Advance(0.5);
    toasts.ShowSimpleItem("Saved.", PopMessageUtil::POPTYPE::normal, 1.5f);  // dropped
    toasts.ShowSimpleItem("Careful!", PopMessageUtil::POPTYPE::warning, 1.5f);
    ASSERT_EQ(Live("PopItem").size(), 2u);
    engine::Node* first = Live("PopItem")[0];
    EXPECT_GT(first->Position().y, 0.0f);
    EXPECT_EQ(Live("PopItem")[1]->Find("Text")->GetComponent<engine::Text>()->color,
              PopMessageUtil::kWarningColor);

    // The first toast has now lived 0.5 + 1.1 = 1.6 of its 1.5, the warning only 1.1, so one
    // remains and "Saved." may appear again.
    Advance(1.1);  // the first is done: 100 units up and gone
    EXPECT_EQ(Live("PopItem").size(), 1u);
    toasts.ShowSimpleItem("Saved.", PopMessageUtil::POPTYPE::normal, 1.5f);
    EXPECT_EQ(Live("PopItem").size(), 2u);
    EXPECT_EQ(Live("PopItem").back(), UILayer()->Child(UILayer()->ChildCount() - 1));
}

TEST_F(DialogsTest, AToastWiderThanTheFrameWrapsInside650Units) {
    const std::string longText(120, 'W');
    PopMessageUtil::Instance().ShowSimpleItem(longText, PopMessageUtil::POPTYPE::normal, 1.5f);
    PopMessageUtil::Instance().ShowSimpleItem("Short", PopMessageUtil::POPTYPE::normal, 1.5f);
    const std::vector<engine::Node*> toasts = Live("PopItem");
    ASSERT_EQ(toasts.size(), 2u);
    engine::Node* wide = toasts[0]->Find("Text");
    // The width is capped at exactly the limit. The height must then hold the text as wrapped at
    // that width, or lines would spill out of the frame.
    EXPECT_EQ(wide->Size().x, PopMessageUtil::maxFrameWidth);
    EXPECT_TRUE(wide->GetComponent<engine::Text>()->wrap);
    EXPECT_GE(wide->Size().y, wide->GetComponent<engine::Text>()->PreferredHeight(650));
    engine::Node* narrow = toasts[1]->Find("Text");
    EXPECT_LT(narrow->Size().x, PopMessageUtil::maxFrameWidth);
    EXPECT_FALSE(narrow->GetComponent<engine::Text>()->wrap);
}

TEST_F(DialogsTest, IconPopsShowTheirPictureAndAreNeverMerged) {
    PopIconUtil::Instance().ShowPopIconItem("+1.2K", IconType::COIN, 1.5f);
    // Same text and icon while the first is live: a toast would be dropped here, an icon pop is
    // not.
    PopIconUtil::Instance().ShowPopIconItem("+1.2K", IconType::COIN, 1.5f);
    PopIconUtil::Instance().ShowPopIconItem("+5", IconType::POWER, 1.5f);
    const std::vector<engine::Node*> pops = Live("PopIconItem");
    ASSERT_EQ(pops.size(), 3u);
    EXPECT_EQ(pops[0]->Find("numText")->GetComponent<engine::Text>()->text, "+1.2K");
    EXPECT_EQ(pops[0]->Find("numText/iconImg")->GetComponent<engine::Image>()->picture,
              "Texture/coinImg");
    EXPECT_EQ(pops[2]->Find("numText/iconImg")->GetComponent<engine::Image>()->picture,
              "Texture/powerImg");
    Advance(1.6);
    EXPECT_TRUE(Live("PopIconItem").empty());
}

}  // namespace
}  // namespace client::test
