// The player's menu and the Facebook sign-in through the automation protocol: a mayor signs in
// with the desktop's stand-in provider, plays, and on a fresh data directory (the provider's
// account kept) signs in again into the same town; the menu switches the gender on the server
// and opens the handbook.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TownSession.h"
#include "engine/storage/CredentialStore.h"
#include "support/LoopbackPort.h"

namespace e2e {
namespace {

using test::DriverProcess;

const std::string kFbButton = kLogin + "/login/fbLoginBtn";
const std::string kSignIn = "SignInOverlay/card";
const std::string kAvatar = kPanel + "/HUD/headComponent/icon";
const std::string kMenu = "UICanvas/PlayerInfoPanel";

std::string FreshDir(const std::string& name) {
    const std::string dir = testing::TempDir() + name + "_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The user ids the host's anti-fraud service was told at each login, in order.
std::vector<std::string> LoggedInUsers(const std::string& analytics) {
    std::ifstream in(analytics);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        const json j = json::parse(line, nullptr, false);
        if (j.is_object() && j.value("call", "") == "loginByAntiSpamSdk")
            out.push_back(j.value("user_id", ""));
    }
    return out;
}

// The server's Facebook mayors.
std::vector<server::PlayerState> FacebookMayors(const std::string& db) {
    std::vector<server::PlayerState> out;
    server::SqliteStorage storage(db);
    storage.Transact([&](server::Session& s) {
        for (int32_t id : s.PlayerIds(server::PlayerKind::Facebook))
            if (auto p = s.LoadPlayer(id)) out.push_back(*p);
        return false;
    });
    return out;
}

// The buildings of the one Facebook mayor's town as the server holds it.
std::map<int, int> ServerBoard(TestServer& server) {
    const std::vector<server::PlayerState> mayors = FacebookMayors(server.Db());
    if (mayors.size() != 1u) return {};
    return StandingOnMap(server::MapView(mayors.front(), Game(), server.Clock().Now()));
}

// Signs in from the login panel with the dialog's `button` and waits for the town.
void SignInFromLoginPanel(DriverProcess& game, const std::string& button) {
    ASSERT_EQ(game.Send("wait " + kFbButton + " 15")["ok"], true);
    ASSERT_EQ(game.Send("tap " + kFbButton)["ok"], true);
    ASSERT_EQ(game.Send("wait " + kSignIn + "/" + button + " 10")["ok"], true);
    ASSERT_EQ(game.Send("tap " + kSignIn + "/" + button)["ok"], true);
    ASSERT_EQ(game.Send("waitgone " + kLogin + " 15")["ok"], true);
    ASSERT_TRUE(e2e::PastTheStoryAndTheGuide(game)) << "a new mayor's story and guide";
    ASSERT_EQ(game.Send("wait " + kPanel + "/buildBtn 15")["ok"], true);
}

TEST(MenuEndToEnd, AFacebookMayorFindsTheSameTownOnAFreshDataDirectory) {
    const std::string first = FreshDir("fb_first");
    const std::string second = FreshDir("fb_second");
    TestServer server(first);
    ASSERT_TRUE(server.Running());

    std::map<int, int> played;
    {
        DriverProcess game(GameArgs(first, server.Url()));
        SignInFromLoginPanel(game, "createBtn");
        // Play: buy a building and see it land where the server put it.
        ASSERT_EQ(game.Send("tap " + kPanel + "/buildBtn")["ok"], true);
        ASSERT_TRUE(Until(game, [&] {
            played = ReadBoard(game).Standing();
            return !played.empty() && played == ServerBoard(server);
        }));
        EXPECT_EQ(game.Send("quit")["ok"], true);
        EXPECT_EQ(game.Wait(), 0);
    }
    std::vector<server::PlayerState> mayors = FacebookMayors(server.Db());
    ASSERT_EQ(mayors.size(), 1u);

    // The provider's account file is the player's own: owner-only.
    const std::string accounts = first + "/signin-accounts.db";
    struct stat st {};
    ASSERT_EQ(::stat(accounts.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The token is a secret: it is in neither the analytics nor the preferences.
    const std::string tokenText = engine::CredentialStore(accounts).GetString("accounts");
    const json list = json::parse(tokenText, nullptr, false);
    ASSERT_TRUE(list.is_array() && list.size() == 1u) << tokenText;
    const std::string token = list[0]["token"];
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(ReadAll(first + "/analytics.jsonl").find(token), std::string::npos);
    EXPECT_EQ(ReadAll(first + "/prefs.db").find(token), std::string::npos);

    // A fresh install: nothing of the game's own files, the provider's account kept.
    std::filesystem::copy_file(accounts, second + "/signin-accounts.db");
    {
        DriverProcess game(GameArgs(second, server.Url()));
        SignInFromLoginPanel(game, "accounts/account0");
        EXPECT_TRUE(Until(game, [&] { return ReadBoard(game).Standing() == played; }))
            << "the town of the first sign-in";
        EXPECT_EQ(game.Send("quit")["ok"], true);
        EXPECT_EQ(game.Wait(), 0);
    }
    EXPECT_EQ(FacebookMayors(server.Db()).size(), 1u) << "no second town";
    const std::vector<std::string> firstUsers = LoggedInUsers(first + "/analytics.jsonl");
    const std::vector<std::string> secondUsers = LoggedInUsers(second + "/analytics.jsonl");
    ASSERT_EQ(firstUsers.size(), 1u);
    ASSERT_EQ(secondUsers.size(), 1u);
    EXPECT_EQ(firstUsers[0], secondUsers[0]);
    EXPECT_EQ(firstUsers[0], std::to_string(mayors[0].id));
}

TEST(MenuEndToEnd, TheMenuSwitchesTheGenderOnTheServerAndOpensTheHandbook) {
    const std::string dir = FreshDir("menu");
    std::ofstream(dir + "/server.port") << test::FreeLoopbackPort() << "\n";
    const std::string db = dir + "/server.db";
    {
        DriverProcess game(GameArgs(dir));
        ASSERT_EQ(game.Send("wait " + kLogin + "/login/guestLoginBtn 15")["ok"], true);
        ASSERT_EQ(game.Send("tap " + kLogin + "/login/guestLoginBtn")["ok"], true);
        ASSERT_TRUE(e2e::PastTheStoryAndTheGuide(game)) << "a new mayor's story and guide";
        ASSERT_EQ(game.Send("wait " + kPanel + "/buildBtn 15")["ok"], true);
        // A first building: level 1 is reached.
        ASSERT_EQ(game.Send("tap " + kPanel + "/buildBtn")["ok"], true);
        ASSERT_TRUE(Until(game, [&] { return !ReadBoard(game).Standing().empty(); }));
        const json before = game.Send("get " + kAvatar);
        EXPECT_EQ(before["node"]["picture"], "Texture/defaultMalePlayerIcon");

        ASSERT_EQ(game.Send("tap " + kAvatar)["ok"], true);
        ASSERT_EQ(game.Send("wait " + kMenu + "/baseUI/btns/sexBtn 5")["ok"], true);
        ASSERT_EQ(game.Send("frames 30")["ok"], true);  // slid in
        ASSERT_EQ(game.Send("tap " + kMenu + "/baseUI/btns/sexBtn")["ok"], true);
        const std::string gender = "UICanvas/SelectSexPanel/baseUI";
        ASSERT_EQ(game.Send("wait " + gender + "/toggleGroup/femaleToggle 5")["ok"], true);
        ASSERT_EQ(game.Send("frames 40")["ok"], true);  // grown to full size
        ASSERT_EQ(game.Send("tap " + gender + "/toggleGroup/femaleToggle")["ok"], true);
        ASSERT_EQ(game.Send("tap " + gender + "/confirmBtn")["ok"], true);
        ASSERT_EQ(game.Send("waitgone UICanvas/SelectSexPanel 10")["ok"], true);
        EXPECT_TRUE(Until(game, [&] {
            return game.Send("get " + kAvatar)["node"]["picture"] ==
                   "Texture/defaultFemalePlayerIcon";
        }));

        EXPECT_EQ(game.Send("quit")["ok"], true);
        EXPECT_EQ(game.Wait(), 0);
    }
    WithMayor(db, [](server::PlayerState& p) {
        EXPECT_EQ(p.gender, 2);
        return false;
    });
    {
        // The next start: the gender came back from the server. (The guide was skipped, not
        // finished: the story and the guide come again.)
        DriverProcess game(GameArgs(dir));
        ASSERT_TRUE(e2e::PastTheStoryAndTheGuide(game));
        ASSERT_EQ(game.Send("wait " + kPanel + "/buildBtn 15")["ok"], true);
        EXPECT_EQ(game.Send("get " + kAvatar)["node"]["picture"],
                  "Texture/defaultFemalePlayerIcon");
        // The handbook, from the menu: the town's first level reached, the next ones not.
        ASSERT_EQ(game.Send("tap " + kAvatar)["ok"], true);
        ASSERT_EQ(game.Send("wait " + kMenu + "/baseUI/btns/handBookBtn 5")["ok"], true);
        ASSERT_EQ(game.Send("frames 30")["ok"], true);
        ASSERT_EQ(game.Send("tap " + kMenu + "/baseUI/btns/handBookBtn")["ok"], true);
        const std::string list = "UICanvas/HandbookPanel/baseUI/scrollView/Viewport";
        ASSERT_EQ(game.Send("wait " + list + "/item[1] 5")["ok"], true);
        const json rows = game.Send("dump " + list)["node"];
        // The rows from the top: (height on screen, reached mark shown).
        std::vector<std::pair<double, bool>> shown;
        for (const json& row : rows["children"]) {
            if (row["active"] != true) continue;
            for (const json& part : row["children"])
                if (part["name"] == "state")
                    shown.emplace_back(-row["world"][1].get<double>(), part["active"] == true);
        }
        std::sort(shown.begin(), shown.end());
        std::vector<bool> reached;
        for (const auto& [y, mark] : shown) reached.push_back(mark);
        ASSERT_GE(reached.size(), 3u);
        EXPECT_TRUE(reached[0]);
        EXPECT_FALSE(reached[2]);
        EXPECT_EQ(game.Send("quit")["ok"], true);
        EXPECT_EQ(game.Wait(), 0);
    }
}

}  // namespace
}  // namespace e2e
