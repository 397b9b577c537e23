// A returning mayor's town, cell for cell, as the game executable shows it against its embedded
// server: driven through the automation protocol, compared with the map the server itself makes
// from its database.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "TownSession.h"
#include "protocol/tables/LandType.h"
#include "server/Clock.h"
#include "server/ServerSettings.h"
#include "server/commands/Views.h"
#include "server/rules/GameData.h"
#include "server/storage/SqliteStorage.h"
#include "support/DriverProcess.h"
#include "support/LoopbackPort.h"

namespace {

using nlohmann::json;
using test::DriverProcess;

using e2e::Game;
using e2e::GameArgs;
using e2e::kBoard;
using e2e::kLogin;

int64_t Now() {
    return server::SystemClock().Now();
}

// Changes the one guest mayor of the server's database.
void EditMayor(const std::string& db, const std::function<void(server::PlayerState&)>& edit) {
    e2e::WithMayor(db, [&](server::PlayerState& p) {
        edit(p);
        return true;
    });
}

// The map of the guest mayor as the server answers GAME_INIT.
net::MapInfo ServerMap(const std::string& db) {
    net::MapInfo map;
    server::SqliteStorage storage(db);
    storage.Transact([&](server::Session& s) {
        const std::vector<int32_t> ids = s.PlayerIds(server::PlayerKind::Guest);
        if (!ids.empty()) map = server::MapView(*s.LoadPlayer(ids.front()), Game(), Now());
        return false;
    });
    return map;
}

const json* Child(const json& node, const std::string& name) {
    for (const json& c : node["children"])
        if (c["name"] == name) return &c;
    return nullptr;
}
bool Active(const json& node, const std::string& name) {
    const json* c = Child(node, name);
    return c != nullptr && (*c)["active"] == true;
}

// Every cell of a dumped board against the server's map: lands, statuses and buildings.
void ExpectBoardIs(const json& board, const net::MapInfo& map) {
    ASSERT_EQ(map.build_info.size(), 20u);
    std::vector<const json*> cells;
    std::vector<const json*> buildings;
    for (const json& c : board["children"]) {
        if (c["name"] == "BuildBaseRect") cells.push_back(&c);
        const std::string name = c["name"];
        if (name.starts_with("line") && name.ends_with("Group"))
            for (const json& b : c["children"]) buildings.push_back(&b);
    }
    ASSERT_EQ(cells.size(), 20u);
    size_t expectedBuildings = 0;
    for (size_t i = 0; i < 20; ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        const json& cell = *cells[i];
        const net::BuildInfo& entry = map.build_info[i];
        EXPECT_EQ(cell["path"], kBoard + "/BuildBaseRect[" + std::to_string(i) + "]");
        const config::LandConfig* land = Game().Tables().land.Find(entry.land_id);
        ASSERT_NE(land, nullptr);
        const bool locked = entry.build_id == -1;
        EXPECT_EQ(Active(cell, "notOpenGroup") || Active(cell, "lockGroup"), locked);
        const bool gold = land->land_type == config::LandType::GOLD;
        EXPECT_EQ(Active(cell, "goldGroup"), gold && !locked);
        if (gold && !locked) {
            EXPECT_EQ(cell["picture"], "Texture/goldLandBase");
            EXPECT_EQ((*Child(*Child(cell, "goldGroup"), "incomeRateText"))["text"],
                      "+" + std::to_string(entry.add_percent) + "%");
        } else {
            EXPECT_TRUE(cell["picture"].get<std::string>().starts_with("Texture/sceneLandBase"));
        }
        if (locked && Active(cell, "lockGroup")) {
            EXPECT_EQ((*Child(*Child(cell, "lockGroup"), "lockText"))["text"],
                      "Lv." + std::to_string(land->unlock_level));
        }
        // What stands on the cell: a building or box at the cell's place, or nothing.
        const json* found = nullptr;
        for (const json* b : buildings)
            if ((*b)["world"] == cell["world"]) found = b;
        const bool standing = entry.build_id != -1 && entry.build_id != 0;
        ASSERT_EQ(found != nullptr, standing);
        if (!standing) continue;
        ++expectedBuildings;
        const json& b = *found;
        EXPECT_EQ(b["path"].get<std::string>().rfind(
                      kBoard + "/line" + std::to_string(i / 5) + "Group/", 0),
                  0u);
        EXPECT_EQ((*Child(b, "buildImage"))["picture"],
                  "Texture/build/build_level_" + std::to_string(entry.build_id));
        if (entry.build_id > 0) {
            EXPECT_EQ((*Child(*Child(b, "buildLevelGroup"), "levelText"))["text"],
                      std::to_string(Game().LevelOf(entry.build_id)));
        }
        EXPECT_EQ(Active(b, "socialEventGroup"), entry.build_status != 0);
        if (entry.build_status != 0) {
            const json& social = *Child(b, "socialEventGroup");
            EXPECT_EQ(Active(social, "stealGroup"), entry.build_status == 1);
            EXPECT_EQ(Active(social, "robGroup"), entry.build_status == 2);
            // The time left, as "mm:ss", within a few seconds of the server's.
            const std::string left = (*Child(social, "socialCDText"))["text"];
            ASSERT_EQ(left.size(), 5u);
            const int seconds = std::stoi(left.substr(0, 2)) * 60 + std::stoi(left.substr(3, 2));
            EXPECT_NEAR(seconds, entry.event_duration, 3);
        }
    }
    EXPECT_EQ(buildings.size(), expectedBuildings);
}

TEST(BoardEndToEnd, AReturningMayorSeesTheServersTownCellForCellAndAgainAfterAReload) {
    const std::string dataDir = testing::TempDir() + "board_e2e_" + std::to_string(getpid());
    const std::string db = dataDir + "/server.db";
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    std::ofstream(dataDir + "/server.port") << test::FreeLoopbackPort() << "\n";

    // A new guest: the server makes the mayor and the town.
    ASSERT_NO_FATAL_FAILURE(e2e::MakeGuest(dataDir));

    // Past the tutorial, with a town of every kind of cell: buildings of several levels, one on
    // gold land, a stolen and a robbed one, a box, empty cells, and locked land that the highest
    // level lets be unlocked early (and some it does not).
    const int64_t later = Now() + 1500;
    EditMayor(db, [&](server::PlayerState& p) {
        p.guide = 1;
        p.login_claimed_day = server::DayOf(Now());  // no login reward in front of the board
        p.max_build_id = 1008;
        p.max_level = 8;
        p.next_bot_event_at = Now() + 100'000'000;
        const server::GameData& g = Game();
        for (int i = 0; i < 20; ++i) {
            server::Cell& c = p.cells[static_cast<size_t>(i)];
            c = server::Cell{};
            c.land_id = g.PlainLand(i).id;
            c.build_id = i < 8 ? 0 : -1;
        }
        p.cells[0].build_id = 1001;
        p.cells[1].build_id = 1003;
        p.cells[2] = {.land_id = 203, .build_id = 1005, .add_percent = 10};
        p.cells[3] = {.land_id = 104, .build_id = 1008, .status = 1, .status_until = later};
        p.cells[4] = {.land_id = 105, .build_id = -3, .box_content = 1002};
        p.cells[5] = {.land_id = 106, .build_id = 1002, .status = 2, .status_until = later};
    });
    const net::MapInfo seeded = ServerMap(db);
    ASSERT_EQ(seeded.build_info[4].build_id, -3);
    ASSERT_EQ(seeded.build_info[3].build_status, 1);

    DriverProcess game(GameArgs(dataDir));
    // The stored login enters the town by itself.
    ASSERT_EQ(game.Send("wait " + kBoard + "/BuildBaseRect[19] 15")["ok"], true);
    const json first = game.Send("dump " + kBoard);
    ASSERT_EQ(first["ok"], true);
    ExpectBoardIs(first["node"], ServerMap(db));
    const std::string shots = std::string(BRASSMOOR_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_EQ(game.Send("screenshot " + shots + "/board_e2e.png")["ok"], true);
    const json cell3 = game.Send("get " + kBoard + "/BuildBaseRect[3]");
    EXPECT_EQ(cell3["node"]["path"], kBoard + "/BuildBaseRect[3]");

    // Meanwhile the server's copy changed: the box has become a building. Tapping the box is
    // refused, the town is fetched again and the board rebuilt from the server's copy.
    EditMayor(db, [](server::PlayerState& p) {
        p.cells[4].build_id = 1004;
        p.cells[4].box_content = 0;
    });
    const json box = game.Send("get " + kBoard + "/BuildBaseRect[4]");
    const double x = box["node"]["world"][0], y = box["node"]["world"][1];
    ASSERT_EQ(game.Send("tapat " + std::to_string(x) + " " + std::to_string(y + 30))["ok"], true);
    const net::MapInfo reloaded = ServerMap(db);
    json board;
    for (int attempt = 0; attempt < 100; ++attempt) {
        game.Send("frames 6");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        board = game.Send("dump " + kBoard)["node"];
        if (board.dump().find("build_level_1004") != std::string::npos) break;
    }
    ExpectBoardIs(board, reloaded);
    EXPECT_EQ(game.Send("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
    std::filesystem::remove_all(dataDir);
}

}  // namespace
