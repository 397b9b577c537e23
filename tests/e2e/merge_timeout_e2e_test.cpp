// A merge the server never answers, played with the mouse in the game executable: a proxy in
// front of a real server passes every request through but holds the merge, and after the
// time-out the board is again exactly the board before the drag.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "TownSession.h"

namespace {

using e2e::json;
using e2e::kBoard;
using e2e::kPanel;
using test::DriverProcess;

const std::string kMergePath = "/game/merge/build";

// Passes requests to `upstream` unchanged, except those to `heldPath`, which get no answer
// until the proxy stops.
class HoldingProxy {
  public:
    HoldingProxy(int upstreamPort, std::string heldPath)
        : upstream_("127.0.0.1", upstreamPort), heldPath_(std::move(heldPath)) {
        upstream_.set_keep_alive(true);
        const auto pass = [this](const httplib::Request& q, httplib::Response& r) {
            if (q.path == heldPath_) {
                held_.fetch_add(1);
                std::unique_lock lock(mutex_);
                stopped_.wait(lock, [&] { return stopping_; });
                r.status = 503;
                return;
            }
            httplib::Headers headers;
            for (const auto& [k, v] : q.headers)
                if (k != "Host" && k != "Content-Length" && !k.starts_with("REMOTE_") &&
                    !k.starts_with("LOCAL_"))
                    headers.emplace(k, v);
            std::lock_guard forward(forwarding_);
            httplib::Result res =
                q.method == "GET"
                    ? upstream_.Get(q.target, headers)
                    : upstream_.Post(q.target, headers, q.body, q.get_header_value("Content-Type"));
            if (!res) {
                r.status = 502;
                return;
            }
            r.status = res->status;
            r.set_content(res->body, res->get_header_value("Content-Type"));
        };
        proxy_.Get(".*", pass);
        proxy_.Post(".*", pass);
        port_ = proxy_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { proxy_.listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!proxy_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HoldingProxy() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stopped_.notify_all();
        proxy_.stop();
        thread_.join();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int Held() const { return held_.load(); }

  private:
    httplib::Client upstream_;
    std::mutex forwarding_;  // one client, used by one proxy worker at a time
    std::string heldPath_;
    httplib::Server proxy_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<int> held_{0};
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
};

// What a player sees of the board: every cell and building node with its place, its picture and
// whether it shows, and the parts of each building that show.
json BoardFace(DriverProcess& game) {
    const json board = game.Send("dump " + kBoard)["node"];
    json face = json::array();
    for (const json& c : board["children"]) {
        face.push_back({c["path"], c["world"], c["active"], c.value("picture", "")});
        if (!c.contains("children")) continue;
        for (const json& b : c["children"]) {
            if (b["name"] != "BuildComponent") continue;
            json parts = json::array();
            for (const json& part : b["children"]) {
                // Production's thrown coins and floating texts come and go with time.
                const std::string name = part["name"];
                if (name.starts_with("BuildProduct")) continue;
                parts.push_back({part["name"], part["active"], part.value("picture", "")});
            }
            face.push_back({b["path"], b["world"], b["active"], parts});
        }
    }
    return face;
}

TEST(MergeTimeoutEndToEnd, AnUnansweredMergeLeavesTheBoardExactlyAsBeforeTheDrag) {
    const std::string dataDir =
        testing::TempDir() + "merge_timeout_e2e_" + std::to_string(getpid());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    e2e::TestServer server(dataDir);
    ASSERT_TRUE(server.Running());
    HoldingProxy proxy(std::stoi(server.Url().substr(server.Url().rfind(':') + 1)), kMergePath);
    // The login belongs to the address the game plays against: the proxy's.
    e2e::MakeGuest(dataDir, proxy.Url());
    server.WithMayor([&](server::PlayerState& p) {
        e2e::SeedEmptyTown(p, 4, server.Clock().Now());
        p.cells[0].build_id = 1002;
        p.cells[3].build_id = 1002;
        p.cells[5].build_id = 1004;
        return true;
    });
    const server::PlayerState seeded = server.Mayor();

    DriverProcess game(e2e::GameArgs(dataDir, proxy.Url()));
    ASSERT_EQ(game.Send("wait " + kPanel + "/buildBtn 15")["ok"], true);
    ASSERT_TRUE(e2e::Until(game, [&] { return e2e::ReadBoard(game).Standing().size() == 3; }));
    game.Send("frames 120");  // the buildings have appeared and stand still
    const json before = BoardFace(game);

    ASSERT_TRUE(e2e::DragCells(game, e2e::ReadBoard(game), 0, 3));
    ASSERT_TRUE(e2e::Until(game, [&] { return proxy.Held() == 1; })) << "the merge was sent";
    // The time-out runs out; the board undoes the merge and the mask lifts.
    ASSERT_TRUE(e2e::Until(
        game,
        [&] {
            return !e2e::Shown(game, kPanel + "/maskImg") &&
                   e2e::ReadBoard(game).Standing() ==
                       std::map<int, int>{{0, 1002}, {3, 1002}, {5, 1004}};
        },
        20));
    game.Send("frames 120");  // the returned building has settled
    EXPECT_EQ(BoardFace(game), before);
    EXPECT_EQ(server.Mayor().cells, seeded.cells) << "the server never saw the merge";
    EXPECT_EQ(game.Send("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
    std::filesystem::remove_all(dataDir);
}

}  // namespace
