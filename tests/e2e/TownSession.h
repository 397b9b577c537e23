#pragma once

// A returning mayor's town played through the automation protocol against a real game server
// that this test runs, with a clock it moves in step with the game's: what the board shows, the
// server's copy of the town, and the moves a player makes with the mouse.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/Clock.h"
#include "server/Server.h"
#include "server/ServerSettings.h"
#include "server/commands/Views.h"
#include "server/rules/GameData.h"
#include "server/storage/SqliteStorage.h"
#include "support/DriverProcess.h"

namespace e2e {

using nlohmann::json;

inline const std::string kLogin = "UICanvas/LoginPanel";
inline const std::string kPanel = "UICanvas/MainPanel";
inline const std::string kBoard = kPanel + "/buildGroup";
inline const std::string kNewLevel = "UICanvas/GetNewLevelBuildpanel";
inline const std::string kStory = "UICanvas/NewbieCartoonPanel";
inline const std::string kGuide = "UICanvas/GuidePanel";

inline const server::GameData& Game() {
    static const server::GameData game = [] {
        std::string error;
        auto g = server::GameData::Load(server::DefaultTablesDir(), server::Tuning{}, &error);
        if (!g) throw std::runtime_error(error);
        return std::move(*g);
    }();
    return game;
}

// Reads or changes the one guest mayor of a server database; `use` answers whether to save.
// A pair of equal buildings that has a next level: {from, to}, or {-1, -1}.
inline std::pair<int, int> EqualPair(const std::map<int, int>& standing) {
    for (auto a = standing.begin(); a != standing.end(); ++a) {
        if (a->second <= 0) continue;
        const config::BuildConfig* cfg = Game().Tables().build.Find(a->second);
        if (cfg == nullptr || cfg->next_id <= 0) continue;
        for (auto b = std::next(a); b != standing.end(); ++b)
            if (b->second == a->second) return {a->first, b->first};
    }
    return {-1, -1};
}

inline void WithMayor(const std::string& db, const std::function<bool(server::PlayerState&)>& use) {
    server::SqliteStorage storage(db);
    storage.Transact([&](server::Session& s) {
        const std::vector<int32_t> ids = s.PlayerIds(server::PlayerKind::Guest);
        EXPECT_EQ(ids.size(), 1u);
        if (ids.empty()) return false;
        std::optional<server::PlayerState> p = s.LoadPlayer(ids.front());
        const server::PlayerState before = *p;
        if (!use(*p)) return false;
        s.SavePlayer(*p, &before);
        return true;
    });
}

// A game server on loopback with the shipped settings, its database in `dir`, on a clock the
// test moves.
class TestServer {
  public:
    explicit TestServer(const std::string& dir) : db_(dir + "/test-server.db") {
        std::string error;
        std::optional<server::ServerSettings> settings =
            server::ServerSettings::FromFiles({server::DefaultSettingsFile()}, &error);
        EXPECT_TRUE(settings) << error;
        if (!settings) return;
        server::ServerConfig config;
        config.dbFile = db_;
        config.settings = *settings;
        config.clock = &clock_;
        config.quiet = true;
        server_ = server::Server::Create(config, &error);
        EXPECT_TRUE(server_) << error;
        if (server_ && !server_->Start("127.0.0.1", 0, &error)) {
            ADD_FAILURE() << error;
            server_.reset();
        }
    }
    ~TestServer() {
        if (server_) server_->Stop();
    }

    bool Running() const { return server_ != nullptr; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(server_->Port()); }
    const std::string& Db() const { return db_; }
    server::ManualClock& Clock() { return clock_; }

    // Reads or changes the one guest mayor; `use` answers whether to save.
    void WithMayor(const std::function<bool(server::PlayerState&)>& use) const {
        e2e::WithMayor(db_, use);
    }
    server::PlayerState Mayor() const {
        server::PlayerState out;
        WithMayor([&](server::PlayerState& p) {
            out = p;
            return false;
        });
        return out;
    }
    // The mayor's map as the server answers GAME_INIT.
    net::MapInfo Map() const {
        net::MapInfo map;
        WithMayor([&](server::PlayerState& p) {
            map = server::MapView(p, Game(), clock_.Now());
            return false;
        });
        return map;
    }

  private:
    std::string db_;
    server::ManualClock clock_{server::SystemClock().Now()};
    std::unique_ptr<server::Server> server_;
};

// The game's arguments: headless, automated, no video ever ready unless `ads` says otherwise
// ("instant": every video plays to its end at once); against `url`, or against the embedded
// server (whose database is `<dataDir>/server.db`) when `url` is empty.
inline std::vector<std::string> GameArgs(const std::string& dataDir, const std::string& url = {},
                                         const std::string& ads = "fail") {
    std::vector<std::string> args{
        test::GameExecutable(), "--headless", "--automation", "--window", "360x640",
        "--data-dir",           dataDir,      "--ads",        ads};
    if (!url.empty()) {
        args.push_back("--server");
        args.push_back(url);
    }
    return args;
}

// A new guest logs in once and leaves: the server has made the mayor and the town.
inline void MakeGuest(const std::string& dataDir, const std::string& url = {}) {
    test::DriverProcess game(GameArgs(dataDir, url));
    ASSERT_EQ(game.Send("wait " + kLogin + "/login/guestLoginBtn 15")["ok"], true);
    ASSERT_EQ(game.Send("tap " + kLogin + "/login/guestLoginBtn")["ok"], true);
    ASSERT_EQ(game.Send("waitgone " + kLogin + " 15")["ok"], true);
    EXPECT_EQ(game.Send("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}

// A new mayor's way into the town: taps through the picture story and skips the tutorial's
// guide, for tests about something else (a mayor past the tutorial meets neither). False when
// the town's build button is not reachable within `seconds`.
inline bool PastTheStoryAndTheGuide(test::DriverProcess& game, double seconds = 15) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
        auto shown = [&](const std::string& path) {
            const json n = game.Send("get " + path);
            return n["ok"] == true && n["node"]["active"] == true;
        };
        if (shown(kStory)) {
            game.Send("tap " + kStory + "/mask");
        } else if (shown(kGuide)) {
            game.Send("tap " + kGuide + "/skipBtn");
        } else if (shown(kPanel + "/buildBtn")) {
            return true;
        }
        game.Send("frames 20");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Past the tutorial, today's login reward taken, no bot raids, eight open empty cells, highest
// level `maxLevel`.
inline void SeedEmptyTown(server::PlayerState& p, int maxLevel, int64_t now) {
    p.guide = 1;
    p.login_claimed_day = server::DayOf(now);
    p.max_build_id = 1000 + maxLevel;
    p.max_level = maxLevel;
    p.next_bot_event_at = now + 100'000'000;
    for (int i = 0; i < 20; ++i) {
        server::Cell& c = p.cells[static_cast<size_t>(i)];
        c = server::Cell{};
        c.land_id = Game().PlainLand(i).id;
        c.build_id = i < 8 ? 0 : -1;
    }
}

struct Point {
    double x = 0;
    double y = 0;
};

// The board as a player sees it: cell index → building id (the picture names the id), for
// every building standing still on a cell.
// The levels of the board's dump a BoardView reads: lines, buildings, their pictures.
inline constexpr int kBoardViewDepth = 3;

class BoardView {
  public:
    explicit BoardView(const json& board) {
        std::vector<const json*> cells;
        for (const json& c : board["children"])
            if (c["name"] == "BuildBaseRect") cells.push_back(&c);
        for (const json* c : cells) points_.push_back({(*c)["world"][0], (*c)["world"][1]});
        for (const json& line : board["children"]) {
            const std::string name = line["name"];
            if (!name.starts_with("line") || !name.ends_with("Group")) continue;
            for (const json& b : line["children"]) {
                if (b["active"] != true) continue;
                for (size_t i = 0; i < cells.size(); ++i) {
                    if ((*cells[i])["world"] != b["world"]) continue;
                    for (const json& part : b["children"])
                        if (part["name"] == "buildImage") {
                            const std::string pic = part["picture"];
                            standing_[static_cast<int>(i)] =
                                std::stoi(pic.substr(pic.rfind('_') + 1));
                        }
                }
            }
        }
    }
    const std::map<int, int>& Standing() const { return standing_; }
    // Where to press to take the building on cell i: just above the cell's centre.
    Point Grip(int cell) const {
        const Point p = points_.at(static_cast<size_t>(cell));
        return {p.x, p.y + 30};
    }
    size_t CellCount() const { return points_.size(); }

  private:
    std::vector<Point> points_;
    std::map<int, int> standing_;
};

inline BoardView ReadBoard(test::DriverProcess& game) {
    return BoardView(game.Send("dump " + kBoard + " " + std::to_string(kBoardViewDepth))["node"]);
}

inline bool Shown(test::DriverProcess& game, const std::string& path) {
    const json n = game.Send("get " + path);
    return n["ok"] == true && n["node"]["active"] == true;
}

// The build button sells for coins (not a free building for a video).
inline bool CostIsCoins(test::DriverProcess& game) {
    const json icon = game.Send("get " + kPanel + "/buildBtn/buildCostText/iconImg");
    return icon["ok"] == true && icon["node"]["picture"] != "Texture/TaskIcon_Watch";
}

// Frames (and real time for the answers to arrive) until `done`, for at most `seconds`.
inline bool Until(test::DriverProcess& game, const std::function<bool()>& done,
                  double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        game.Send("frames 6");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

inline bool DragCells(test::DriverProcess& game, const BoardView& board, int from, int to) {
    const Point a = board.Grip(from);
    const Point b = board.Grip(to);
    return game.Send("dragat " + std::to_string(a.x) + " " + std::to_string(a.y) + " " +
                     std::to_string(b.x) + " " + std::to_string(b.y) + " 12")["ok"] == true;
}

// Every building of the server's map stands on the board where the map says, and nothing else.
inline std::map<int, int> StandingOnMap(const net::MapInfo& map) {
    std::map<int, int> out;
    for (size_t i = 0; i < map.build_info.size(); ++i) {
        const int id = map.build_info[i].build_id;
        if (id != 0 && id != -1) out[static_cast<int>(i)] = id;
    }
    return out;
}

}  // namespace e2e
