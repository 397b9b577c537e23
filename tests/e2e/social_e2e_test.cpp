// Other mayors, played in the game executable against its embedded server: a raid won at the slot
// machine (the server set to draw only steals) taken in the other town and brought home, the
// HUD showing the server's balance; a visit from the related-mayors list that pollutes a bot's
// town on the server; and a visit of the ranking's leader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TownSession.h"
#include "client/app/util/FormatUtils.h"
#include "server/storage/SqliteStorage.h"

namespace {

using e2e::json;
using test::DriverProcess;

const std::string kSlot = "UICanvas/SlotPanel";
const std::string kEvent = "UICanvas/SocialEventPanel";
const std::string kVisit = "UICanvas/VisitPanel";
const std::string kList = "UICanvas/SocialPanel";
const std::string kRank = "UICanvas/RankPanel";

// The first node in a dumped subtree that satisfies `match`.
const json* FindNode(const json& node, const std::function<bool(const json&)>& match) {
    if (match(node)) return &node;
    if (!node.contains("children")) return nullptr;
    for (const json& c : node["children"])
        if (const json* found = FindNode(c, match)) return found;
    return nullptr;
}

bool TapAtNode(DriverProcess& game, const json& node) {
    const json& w = node["world"];
    return game.Send("tapat " + std::to_string(w[0].get<double>()) + " " +
                     std::to_string(w[1].get<double>()))["ok"] == true;
}

// With BRASSMOOR_SHOTS set to a folder, the screen is saved there as NAME.png.
void Shot(DriverProcess& game, const std::string& name) {
    const char* dir = std::getenv("BRASSMOOR_SHOTS");
    if (dir == nullptr || *dir == 0) return;
    std::filesystem::create_directories(dir);
    game.Send("frames 30");
    EXPECT_EQ(game.Send("screenshot " + std::string(dir) + "/" + name + ".png")["ok"], true);
}

// A shown list row (a child called "item" of a shown ScrollList viewport), the template aside.
const json* ShownRow(const json& panel, const std::string& rowName = "item") {
    const json* viewport =
        FindNode(panel, [](const json& n) { return n.value("name", "") == "Viewport"; });
    if (viewport == nullptr) return nullptr;
    for (const json& c : (*viewport)["children"])
        if (c.value("name", "") == rowName && c.value("active", false)) return &c;
    return nullptr;
}

TEST(SocialEndToEnd, ARaidIsBroughtHomeAListedTownIsPollutedAndTheLeaderVisited) {
    const std::string dataDir = testing::TempDir() + "social_e2e_" + std::to_string(getpid());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    // Every spin a steal.
    std::ofstream(dataDir + "/settings.json")
        << R"({"server_rules": {"slot": {"weight_none": 0, "weight_coin": 0, "weight_power": 0,
              "weight_steal": 100, "weight_shield": 0, "weight_rob": 0}}})";
    ASSERT_NO_FATAL_FAILURE(e2e::MakeGuest(dataDir));
    const std::string db = dataDir + "/server.db";
    int32_t me = 0;
    e2e::WithMayor(db, [&](server::PlayerState& p) {
        e2e::SeedEmptyTown(p, 6, server::SystemClock().Now());
        p.energy = 30;
        p.energy_step_at = 0;
        p.coins = 5000;
        me = p.id;
        return true;
    });

    DriverProcess game(e2e::GameArgs(dataDir));
    ASSERT_EQ(game.Send("wait " + e2e::kPanel + "/rightBtnGroup/slotBtn 15")["ok"], true);

    // --- the raid ---
    ASSERT_EQ(game.Send("tap " + e2e::kPanel + "/rightBtnGroup/slotBtn")["ok"], true);
    ASSERT_EQ(game.Send("wait " + kSlot + "/baseUI/spinBtnGroup/spinBtn 10")["ok"], true);
    ASSERT_EQ(game.Send("tap " + kSlot + "/baseUI/spinBtnGroup/spinBtn")["ok"], true);
    ASSERT_EQ(game.Send("wait " + kEvent + "/baseUI/continueBtn 15")["ok"], true);
    Shot(game, "intermission");
    ASSERT_EQ(game.Send("tap " + kEvent + "/baseUI/continueBtn")["ok"], true);
    ASSERT_EQ(game.Send("wait " + kVisit + "/buildGroup 10")["ok"], true);
    game.Send("frames 60");
    Shot(game, "raid");
    const json town = game.Send("dump " + kVisit + "/buildGroup")["node"];
    const json* target = FindNode(town, [](const json& n) {
        if (n.value("name", "") != "VisitBuildComponent" || !n.value("active", false)) return false;
        const json* icon =
            FindNode(n, [](const json& c) { return c.value("name", "") == "targetIcon"; });
        return icon != nullptr && icon->value("active", false);
    });
    ASSERT_NE(target, nullptr) << "the raid's target is marked";
    const json* picture =
        FindNode(*target, [](const json& c) { return c.value("name", "") == "buildImage"; });
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(TapAtNode(game, *picture));
    ASSERT_EQ(game.Send("waitgone " + kVisit + " 10")["ok"], true) << "home by itself";
    const double serverCoins = [&] {
        double c = 0;
        e2e::WithMayor(db, [&](server::PlayerState& p) {
            c = p.coins;
            return false;
        });
        return c;
    }();
    EXPECT_GT(serverCoins, 5000) << "the steal paid";
    const std::string hud = kSlot + "/baseUI/HUD/coinComponent/numText";
    EXPECT_TRUE(e2e::Until(game, [&] {
        return game.Send("get " + hud)["node"].value("text", "") ==
               client::FormatUtils::FormatNumber(serverCoins);
    })) << game.Send("get " + hud).dump();
    EXPECT_EQ(game.Send("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);

    // --- the related mayors: visit one and pollute the town (a fresh start of the game) ---
    // A bot calls on the player's town at the first ping of this run, so the box has news.
    e2e::WithMayor(db, [&](server::PlayerState& p) {
        p.next_bot_event_at = 0;
        return true;
    });
    DriverProcess again(e2e::GameArgs(dataDir));
    ASSERT_EQ(again.Send("wait " + e2e::kPanel + "/bottomBtns/socialBtn 15")["ok"], true);
    ASSERT_EQ(again.Send("tap " + e2e::kPanel + "/bottomBtns/socialBtn")["ok"], true);
    ASSERT_EQ(again.Send("wait " + kList + "/baseUI 10")["ok"], true);
    again.Send("frames 30");
    Shot(again, "social_list");
    const json list = again.Send("dump " + kList)["node"];
    const json* row = ShownRow(list);
    ASSERT_NE(row, nullptr) << "the bots fill the list";
    ASSERT_TRUE(TapAtNode(again, *row));
    ASSERT_EQ(again.Send("wait " + kVisit + "/visitGroup/troubleBtn 10")["ok"], true);
    ASSERT_EQ(again.Send("waitgone " + kList + " 10")["ok"], true);
    again.Send("frames 60");
    // Who is being visited: the nickname shown is the bot's.
    const std::string nick =
        again.Send("get " + kVisit + "/playerInfoGroup/nickText")["node"].value("text", "");
    ASSERT_EQ(again.Send("tap " + kVisit + "/visitGroup/troubleBtn")["ok"], true);
    // The server's answer brings the rubbish.
    ASSERT_EQ(again.Send("wait " + kVisit + "/buildGroup/rubbish 10")["ok"], true);
    again.Send("frames 60");
    Shot(again, "visit_polluted");
    int32_t polluted = 0;
    {
        server::SqliteStorage storage(db);
        storage.Transact([&](server::Session& s) {
            for (int32_t id : s.PlayerIds(server::PlayerKind::Bot)) {
                std::optional<server::PlayerState> bot = s.LoadPlayer(id);
                if (bot && bot->nick_name == nick) polluted = bot->rubbish_producer;
            }
            return false;
        });
    }
    EXPECT_EQ(polluted, me) << nick << "'s town is polluted by the player on the server";
    EXPECT_EQ(again.Send("get " + kVisit + "/buildGroup/rubbish")["node"].value("active", false),
              true);
    ASSERT_EQ(again.Send("tap " + kVisit + "/visitGroup/closeBtn")["ok"], true);
    ASSERT_EQ(again.Send("waitgone " + kVisit + " 10")["ok"], true);
    ASSERT_EQ(again.Send("waitgone UICanvas/SwitchScenePanel 10")["ok"], true);

    // --- the ranking: visit the leader ---
    ASSERT_EQ(again.Send("tap " + e2e::kPanel + "/bottomBtns/rankBtn")["ok"], true);
    ASSERT_EQ(again.Send("wait " + kRank + "/baseUI/myRankItem 10")["ok"], true);
    again.Send("frames 30");
    Shot(again, "ranking");
    const json ranking = again.Send("dump " + kRank)["node"];
    const json* leader = ShownRow(ranking);
    ASSERT_NE(leader, nullptr);
    const json* go =
        FindNode(*leader, [](const json& c) { return c.value("name", "") == "visiteBtn"; });
    ASSERT_NE(go, nullptr);
    const json* leaderName =
        FindNode(*leader, [](const json& c) { return c.value("name", "") == "nameText"; });
    ASSERT_TRUE(TapAtNode(again, *go));
    ASSERT_EQ(again.Send("wait " + kVisit + "/visitGroup 10")["ok"], true);
    again.Send("frames 60");
    const std::string visited =
        again.Send("get " + kVisit + "/playerInfoGroup/nickText")["node"].value("text", "");
    const std::string shownName = leaderName->value("text", "");
    EXPECT_EQ(visited.substr(0, 5), shownName.substr(0, 5)) << "the leader's town";
    Shot(again, "visit_leader");

    // The message box opens from the main screen.
    ASSERT_EQ(again.Send("tap " + kVisit + "/visitGroup/closeBtn")["ok"], true);
    ASSERT_EQ(again.Send("waitgone " + kVisit + " 10")["ok"], true);
    ASSERT_EQ(again.Send("waitgone UICanvas/SwitchScenePanel 10")["ok"], true);
    ASSERT_EQ(again.Send("tap " + e2e::kPanel + "/bottomBtns/messageBtn")["ok"], true);
    ASSERT_EQ(again.Send("wait UICanvas/MessagePanel/backBtn 10")["ok"], true);
    Shot(again, "messages");

    EXPECT_EQ(again.Send("quit")["ok"], true);
    EXPECT_EQ(again.Wait(), 0);
    std::filesystem::remove_all(dataDir);
}

}  // namespace
