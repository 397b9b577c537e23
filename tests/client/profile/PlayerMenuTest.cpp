// The player's menu: what each entry does, the sound switch kept across runs, the version taps,
// and the gender choice sent to the server with the avatar redrawn.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "MenuFixture.h"
#include "client/app/events/GamesManager.h"
#include "client/prefs/PrefsManager.h"
#include "client/profile/PlayerInfoPanel.h"
#include "client/profile/SelectSexPanel.h"
#include "engine/ui/Toggle.h"

namespace client::test {
namespace {

constexpr ModuleType kMenu = ModuleType::PlayerInfoPanel;
constexpr ModuleType kGender = ModuleType::SelectSexPanel;

class PlayerMenuTest : public MenuFixture {
  protected:
    // The menu is opened over an entered town, so each test starts from the same scene.
    void SetUp() override {
        MenuFixture::SetUp();
        Enter();
    }
    void OpenMenu() {
        Modules().Show(kMenu);
        Advance(0.5);  // slid in
    }
    // Slid out and hidden.
    void LetItClose() { Advance(0.5); }
};

// An opener standing in for the desktop's: it writes the address it was given to a file.
class FakeOpener {
  public:
    // Puts a script named xdg-open in a directory of its own and makes that directory the whole
    // PATH, so a lookup by name finds this one and not the desktop's. The object must exist before
    // the button is pressed.
    explicit FakeOpener(const std::filesystem::path& dir) : out_(dir / "opened.txt") {
        const std::filesystem::path bin = dir / "bin";
        std::filesystem::create_directories(bin);
        const std::filesystem::path script = bin / "xdg-open";
        // The temporary stream is closed at the end of this statement, so the script is complete
        // before it is made executable and run. It relies on the shell's built-in printf, since
        // PATH no longer leads to other programs, and it appends, so that several openings add up.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << out_.string() << "'\n";
        ::chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        // Copied into a string because the pointer from getenv may stop being valid once setenv
        // changes the variable.
        oldPath_ = path != nullptr ? path : "";
        ::setenv("PATH", bin.c_str(), 1);
    }
    // PATH belongs to the whole process, so it is put back for the tests that follow.
    ~FakeOpener() { ::setenv("PATH", oldPath_.c_str(), 1); }
    // The addresses opened so far (waiting, up to ten seconds on a loaded machine, for the
    // opener to run).
    std::string Opened(size_t lines) const {
        // 1000 tries of 10 ms make the ten seconds. Finished lines are counted by their newline,
        // so an address still being written is not taken for a complete one.
        for (int i = 0; i < 1000; ++i) {
            std::ifstream in(out_);
            std::stringstream s;
            s << in.rdbuf();
            const std::string text = s.str();
            if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines)
                return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Returned whenever fewer than the wanted lines arrived, even if some did; it matches no
        // address, so the caller's comparison fails with a readable text.
        return "<nothing opened>";
    }

  private:
    std::filesystem::path out_;
    std::string oldPath_;
};

// One row per control of the menu. An empty report means that the report is not checked, and
// MainPanel in opens stands for no panel.
struct Entry {
    const char* button;
    const char* report;  // category/event/way
    ModuleType opens;    // the panel it opens (MainPanel: none)
    bool closesMenu;
};
const Entry kEntries[] = {
    {"baseUI/btns/handBookBtn", "Me/tm_tab_click/picture", ModuleType::HandbookPanel, true},
    {"baseUI/btns/shareBtn", "Me/tm_share_click/", ModuleType::SharePanel, true},
    {"baseUI/btns/sexBtn", "", ModuleType::SelectSexPanel, true},
    {"baseUI/btns/contactUsBtn", "Me/tm_contact_us_click/", ModuleType::MainPanel, false},
    {"mask", "", ModuleType::MainPanel, true},
};

TEST_F(PlayerMenuTest, EachEntryReportsItselfAndOpensWhatItNames) {
    bool contacted = false;
    for (const Entry& e : kEntries) {
        SCOPED_TRACE(e.button);
        OpenMenu();
        // Opening the menu may leave calls of its own; clearing them here makes the first report
        // the one sent by the press.
        host_.calls.clear();
        Press(kMenu, e.button);
        // (A panel it opens reports its own showing after this.)
        if (e.report[0] != '\0') {
            ASSERT_FALSE(Reports().empty());
            EXPECT_EQ(Reports().front(), e.report);
        }
        // Gathered over the whole loop, because a single entry leads to the support contact; the
        // check comes after the last entry.
        for (const auto& c : host_.calls)
            contacted |= c.method == "contactUs" && c.args.size() == 2 &&
                         c.args[1] == settings_.supportEmail;
        LetItClose();
        EXPECT_EQ(Shown(kMenu), !e.closesMenu);
        if (e.opens != ModuleType::MainPanel) {
            EXPECT_TRUE(Shown(e.opens));
            Modules().Hide(e.opens);
            Advance(0.5);
        }
        // The contact entry leaves the menu open, so it is hidden here to let the next round start
        // with a fresh showing.
        Modules().Hide(kMenu);
    }
    EXPECT_TRUE(contacted) << "the support contact goes to the host with the support address";
}

TEST_F(PlayerMenuTest, TheTermsAndThePrivacyPolicyOpenTheirPagesThroughTheOpener) {
    FakeOpener opener(dir_);
    OpenMenu();
    host_.calls.clear();
    // Each opener runs on its own: the second is pressed once the first has written, so the
    // file's order is the presses' order.
    Press(kMenu, "baseUI/btns/ruleBtn");
    // Waits for the first line before the second press. The file ends each address with a newline,
    // which is why one is added to the expected text.
    EXPECT_EQ(opener.Opened(1), settings_.termsUrl + "\n");
    Press(kMenu, "baseUI/btns/privacyBtn");
    EXPECT_EQ(opener.Opened(2), settings_.termsUrl + "\n" + settings_.privacyUrl + "\n");
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Me/tm_terms_click/", "Me/tm_privacy_click/"}));
    EXPECT_TRUE(Shown(kMenu)) << "the menu stays open";
}

TEST_F(PlayerMenuTest, TheMenuShowsTheNameAndVersionAndTheThirdVersionTapShowsTheUserId) {
    Http().UserData()->profile.nick_name = "Mayor Ada";
    Prefs().SetUserId(4321);
    // Set off first, so that finding it on after the third tap can be put down to the taps.
    GamesManager::Instance().SetIsOpenLog(false);
    OpenMenu();
    const std::string version = "Version:" + HostCallUtil::Instance().VersionName();
    EXPECT_EQ(TextOf(kMenu, "baseUI/nameText"), "Mayor Ada");
    EXPECT_EQ(TextOf(kMenu, "baseUI/versionText"), version);
    EXPECT_TRUE(Active(kMenu, "baseUI/fbLoginBtn")) << "no portrait: the sign-in is offered";
    Press(kMenu, "baseUI/versionText");
    Press(kMenu, "baseUI/versionText");
    // Two taps must change neither the text nor the log flag; the third changes both.
    EXPECT_EQ(TextOf(kMenu, "baseUI/versionText"), version);
    EXPECT_FALSE(GamesManager::Instance().IsOpenLog());
    Press(kMenu, "baseUI/versionText");
    EXPECT_EQ(TextOf(kMenu, "baseUI/versionText"), version + "(uid:4321 isDebug:False)");
    EXPECT_TRUE(GamesManager::Instance().IsOpenLog());

    // Shown again, the count starts over; a mayor with a portrait is not offered the sign-in.
    Modules().Hide(kMenu);
    // The portrait is set while the menu is hidden, so it is the next showing that has to notice
    // it and drop the sign-in button.
    Http().UserData()->profile.avatar = "https://pictures.example/ada.png";
    OpenMenu();
    EXPECT_EQ(TextOf(kMenu, "baseUI/versionText"), version);
    EXPECT_FALSE(Active(kMenu, "baseUI/fbLoginBtn"));
}

TEST_F(PlayerMenuTest, TheSoundSwitchIsKeptAcrossRuns) {
    ASSERT_TRUE(Prefs().IsSoundOn());
    OpenMenu();
    EXPECT_TRUE(Active(kMenu, "baseUI/btns/soundBtn/soundCheckmark"));
    host_.calls.clear();
    Press(kMenu, "baseUI/btns/soundBtn");
    EXPECT_FALSE(Active(kMenu, "baseUI/btns/soundBtn/soundCheckmark"));
    EXPECT_EQ(Reports(), std::vector<std::string>{"Me/tm_sound_click/"});
    // The next run reads the stores again.
    Prefs().OpenStores((dir_ / "data").string());
    Prefs().Setup();
    // No save is asked for between the press and the reopening of the stores, so pressing the
    // switch has to be enough to keep the choice.
    EXPECT_FALSE(Prefs().IsSoundOn());
    Modules().Hide(kMenu);
    OpenMenu();
    EXPECT_FALSE(Active(kMenu, "baseUI/btns/soundBtn/soundCheckmark"));
    // A second press turns the sound back on, which shows that the switch works from the restored
    // state as well.
    Press(kMenu, "baseUI/btns/soundBtn");
    EXPECT_TRUE(Active(kMenu, "baseUI/btns/soundBtn/soundCheckmark"));
    EXPECT_TRUE(Prefs().IsSoundOn());
}

class GenderTest : public PlayerMenuTest {
  protected:
    // Gives nullptr when the toggle is not found; the tests use the result directly.
    engine::Toggle* Toggle(std::string_view name) {
        engine::Node* node = Widget(kGender, "baseUI/toggleGroup/" + std::string(name));
        return node != nullptr ? node->GetComponent<engine::Toggle>() : nullptr;
    }
    void OpenGender(int gender) {
        // Stored before the panel is shown, because the panel picks its first choice from the
        // record.
        Http().UserData()->profile.gender = gender;
        Modules().Show(kGender);
        Advance(0.5);
    }
};

TEST_F(GenderTest, AChosenGenderIsSentAndOnSuccessStoredWithTheAvatarRedrawn) {
    // The avatar is on screen before the choice is made, so that it can hear the update event and
    // redraw.
    engine::Node* avatar = ShowAvatar();
    Frame();
    OpenGender(1);
    EXPECT_EQ(Picture(avatar->Find("icon")), "Texture/defaultMalePlayerIcon");
    EXPECT_TRUE(Toggle("maleToggle")->IsOn());
    EXPECT_FALSE(Toggle("femaleToggle")->IsOn());

    // Starts listening after the panel is open, so the count covers the choice and its answer
    // alone.
    EventLog log(Http(), {EventType::UPDATE_HEAD_ICON});
    Toggle("femaleToggle")->SetIsOn(true);  // as a tap does; the group turns the other off
    EXPECT_FALSE(Toggle("maleToggle")->IsOn());
    Reply("/update/gender", {{"success", 1}});
    Press(kGender, "baseUI/confirmBtn");
    ASSERT_TRUE(RunUntilIdle());
    // The form carries 2 for the female toggle, and the record takes the same value once the
    // answer says success.
    EXPECT_EQ(LastForm("/update/gender")["gender"], 2);
    EXPECT_EQ(Http().UserData()->profile.gender, 2);
    EXPECT_EQ(log.Count(EventType::UPDATE_HEAD_ICON), 1u);
    EXPECT_FALSE(Shown(kGender));
    EXPECT_EQ(Picture(avatar->Find("icon")), "Texture/defaultFemalePlayerIcon");
}

TEST_F(GenderTest, ASuccessZeroAnswerKeepsTheOldGenderAndThePanelOpen) {
    // Set before the avatar is drawn, so it starts with the female picture and any change to it
    // would show.
    Http().UserData()->profile.gender = 2;
    engine::Node* avatar = ShowAvatar();
    Frame();
    OpenGender(2);
    EXPECT_TRUE(Toggle("femaleToggle")->IsOn());
    EventLog log(Http(), {EventType::UPDATE_HEAD_ICON});
    Toggle("maleToggle")->SetIsOn(true);
    Reply("/update/gender", {{"success", 0}});
    Press(kGender, "baseUI/confirmBtn");
    ASSERT_TRUE(RunUntilIdle());
    // The request did go out with the new choice, 1; it is the answer's success of 0 that leaves
    // the record at 2 and sends no event.
    EXPECT_EQ(LastForm("/update/gender")["gender"], 1);
    EXPECT_EQ(Http().UserData()->profile.gender, 2);
    EXPECT_EQ(log.Count(EventType::UPDATE_HEAD_ICON), 0u);
    EXPECT_TRUE(Shown(kGender));
    EXPECT_EQ(Picture(avatar->Find("icon")), "Texture/defaultFemalePlayerIcon");
}

TEST_F(GenderTest, ConfirmingUntouchedSendsTheCurrentGender) {
    struct Case {
        int gender;
        int sent;
    };
    // Only 1 is male: an unknown gender (0) shows and sends the female choice.
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{0, 2}}) {
        SCOPED_TRACE(c.gender);
        OpenGender(c.gender);
        // Success 0 keeps the panel open and the record unchanged, so each round depends on the
        // gender given to OpenGender and has to hide the panel itself.
        Reply("/update/gender", {{"success", 0}});
        Press(kGender, "baseUI/confirmBtn");
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(LastForm("/update/gender")["gender"], c.sent);
        Modules().Hide(kGender);
        Advance(0.5);
    }
}

TEST_F(GenderTest, TheCloseButtonClosesWithoutSending) {
    OpenGender(1);
    Press(kGender, "baseUI/closeBtn");
    // Gives the closing time to finish before the panel is checked.
    Advance(0.5);
    EXPECT_FALSE(Shown(kGender));
    EXPECT_EQ(Sent("/update/gender"), 0u);
}

}  // namespace
}  // namespace client::test
