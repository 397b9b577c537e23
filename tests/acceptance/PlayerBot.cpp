#include "acceptance/PlayerBot.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "client/app/util/Constant.h"
#include "e2e/TownSession.h"
#include "server/Clock.h"
#include "server/commands/Views.h"
#include "server/storage/SqliteStorage.h"
#include "support/DriverProcess.h"

namespace acceptance {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

const std::string kCanvas = "UICanvas";
using e2e::kBoard;
using e2e::kGuide;
using e2e::kLogin;
using e2e::kStory;
const std::string& kMain = e2e::kPanel;
const std::string kMask = kMain + "/maskImg";
const std::string kBusy = "UICanvas/LoadingPanel";
const std::string kSlot = "UICanvas/SlotPanel";
const std::string kSlotReward = "UICanvas/SlotRewardPanel";
const std::string kVisit = "UICanvas/VisitPanel";
const std::string kSwitch = "UICanvas/SwitchScenePanel";
const std::string kMenu = "UICanvas/PlayerInfoPanel";
const std::string kSignIn = "SignInOverlay/card";
const std::string kPlane = kMain + "/randomEventGroup/RandomEvent1";

// A wait looks at the screen every so many frames (a fifth of a game second), and every so
// many seconds of real time while an answer is awaited.
constexpr int kFramesPerLook = 12;
constexpr double kAwaitSeconds = 0.02;
// Game seconds moved between two looks at the screen: well inside the request time-out, and
// the bot waits for the requests in flight before each move.
constexpr int kStepSeconds = 2;
// The slot machine: spins in one visit, and game seconds from one visit to the next.
constexpr int kSpinsPerVisit = 20;
constexpr int kSlotEverySeconds = 600;
// A busy mask may stay up this long (real seconds) in tolerant mode: the request time-out and a
// margin.
constexpr double kMaskLimitSeconds = 5 + 10;

struct BotFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const json* FindNode(const json& node, const std::function<bool(const json&)>& match) {
    if (match(node)) return &node;
    if (!node.is_object() || !node.contains("children")) return nullptr;
    for (const json& c : node["children"])
        if (const json* found = FindNode(c, match)) return found;
    return nullptr;
}

const json* FindShown(const json& node, const std::string& name) {
    if (!node.is_object() || node.value("active", true) != true) return nullptr;
    if (node.value("name", "") == name) return &node;
    if (!node.contains("children")) return nullptr;
    for (const json& c : node["children"])
        if (const json* found = FindShown(c, name)) return found;
    return nullptr;
}

// Buildings (positive ids) and boxes (negative ids) per cell.
std::string Describe(const std::map<int, int>& board) {
    std::ostringstream out;
    out << "{";
    for (const auto& [cell, id] : board) out << " " << cell << ":" << id;
    out << " }";
    return out.str();
}

}  // namespace

double ResidentMegabytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("VmRSS:")) continue;
        std::istringstream fields(line.substr(6));
        double kb = 0;
        fields >> kb;
        return kb / 1024.0;
    }
    return 0;
}

std::function<std::optional<ServerMayor>(int64_t gameSeconds)> EmbeddedServerReader(
    const std::filesystem::path& dataDir) {
    const std::string db = (dataDir / "server.db").string();
    const int64_t started = server::SystemClock().Now();
    const auto wallAtStart = Clock::now();
    return [db, started, wallAtStart](int64_t gameSeconds) -> std::optional<ServerMayor> {
        if (!std::filesystem::exists(db)) return std::nullopt;
        const int64_t realSeconds =
            std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - wallAtStart).count();
        const int64_t now = started + realSeconds + gameSeconds;
        std::optional<ServerMayor> out;
        server::SqliteStorage storage(db);
        storage.Transact([&](server::Session& s) {
            // The mayor this game plays: the one seen last among the people (not the bots).
            std::optional<server::PlayerState> best;
            for (const server::PlayerKind kind :
                 {server::PlayerKind::Guest, server::PlayerKind::Facebook}) {
                for (const int32_t id : s.PlayerIds(kind)) {
                    std::optional<server::PlayerState> p = s.LoadPlayer(id);
                    if (p && (!best || p->last_seen >= best->last_seen)) best = std::move(p);
                }
            }
            if (!best) return false;
            ServerMayor m;
            m.state = *best;
            m.map = server::MapView(*best, e2e::Game(), now);
            m.offer = server::OfferView(*best, e2e::Game());
            out = std::move(m);
            return false;
        });
        return out;
    };
}

// One run of the bot: the game process and what has been seen of it.
class PlayerBot::Run {
  public:
    explicit Run(const PlayerBotOptions& o) : o_(o), game_(o.gameArgs) {}

    PlayReport Play() {
        started_ = Clock::now();
        try {
            std::filesystem::create_directories(o_.galleryDir);
            LogIn();
            TheStory();
            TheGuide();
            PlayTheTown();
            Finish();
        } catch (const BotFailure& f) {
            report_.failure = f.what();
            Shot("failure", true);
        } catch (const std::exception& e) {
            report_.failure = "at game second " + std::to_string(played_) + " (" + doing_ +
                              "): the bot read an answer it did not expect: " + e.what();
            Shot("failure", true);
        }
        report_.realSeconds = std::chrono::duration<double>(Clock::now() - started_).count();
        return report_;
    }

  private:
    // ---- talking to the game ----

    [[noreturn]] void Fail(const std::string& what) {
        throw BotFailure("at game second " + std::to_string(played_) + " (" + doing_ +
                         "): " + what);
    }

    json Send(const std::string& command) {
        if (std::chrono::duration<double>(Clock::now() - started_).count() > o_.realSecondsLimit)
            Fail("the run is over its real-time limit");
        json answer = game_.Send(command);
        if (answer.is_null() || !answer.is_object())
            Fail("the game process stopped answering (sent: " + command + ")");
        return answer;
    }

    void Must(const std::string& command, const std::string& what) {
        const json answer = Send(command);
        if (answer["ok"] != true) Fail(what + " [" + command + " → " + answer.dump() + "]");
    }

    bool Shown(const std::string& path) {
        const json n = Send("get " + path);
        return n["ok"] == true && n["node"]["active"] == true;
    }

    // The subtree at `path`; `depth` levels of children only, when not negative.
    json Dump(const std::string& path, int depth = -1) {
        const json n =
            Send("dump " + path + (depth >= 0 ? " " + std::to_string(depth) : std::string()));
        return n["ok"] == true ? n["node"] : json();
    }

    void Trace(Clock::time_point since, const char* what) {
        if (std::getenv("BRASSMOOR_BOT_TRACE") == nullptr) return;
        const double took = std::chrono::duration<double>(Clock::now() - since).count();
        if (took > 0.15)
            std::fprintf(stderr, "bot: %s %.2f s at game second %lld (%s)\n", what, took,
                         static_cast<long long>(played_), doing_.c_str());
    }

    // Frames until `done`, for at most `seconds` of the game's time and of real time. What the
    // game does by itself runs on its clock, so frames run fast; while an answer is awaited they
    // run in real time (the game clock then keeps pace with the server's, as in play).
    bool Until(const std::function<bool()>& done, double seconds = 10) {
        const auto end =
            Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
        const auto t0 = Clock::now();
        const int frames = static_cast<int>(seconds * 60);
        for (int run = 0; run < frames && Clock::now() < end;) {
            if (done()) {
                Trace(t0, "until");
                return true;
            }
            if (Send("idle 0")["ok"] == true) {
                Send("frames " + std::to_string(kFramesPerLook));
                run += kFramesPerLook;
            } else {
                Send("idle " + std::to_string(kAwaitSeconds));
            }
        }
        Trace(t0, "until (timed out)");
        return done();
    }

    void WaitShown(const std::string& path, const std::string& what, double seconds = 10) {
        if (!Until([&] { return Shown(path); }, seconds)) Fail(what + ": " + path + " never shows");
    }
    bool WaitUntilGone(const std::string& path, double seconds = 10) {
        return Until([&] { return !Shown(path); }, seconds);
    }
    void WaitGone(const std::string& path, const std::string& what, double seconds = 10) {
        if (!Until([&] { return !Shown(path); }, seconds)) Fail(what + ": " + path + " stays up");
    }

    // Taps a button until `shown` appears (a second tap when the first one is lost), else
    // fails with what lies under the button.
    void TapUntilShown(const std::string& button, const std::string& shown,
                       const std::string& what) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            Send("idle 5");
            Tap(button, what + "'s button");
            if (Until([&] { return Shown(shown); }, 10)) {
                if (attempt > 0) Trace(Clock::time_point{}, ("second tap for " + what).c_str());
                return;
            }
        }
        const json b = Send("get " + button)["node"];
        Fail(what + ": " + shown + " never shows; under the button: " +
             (b.is_object() ? Under(b["world"][0], b["world"][1]) : std::string("(gone)")));
    }

    void TapAt(double x, double y, const std::string& what) {
        Must("tapat " + std::to_string(x) + " " + std::to_string(y), what);
    }
    void TapNode(const json& node, const std::string& what) {
        TapAt(node["world"][0].get<double>(), node["world"][1].get<double>(), what);
    }
    void Tap(const std::string& path, const std::string& what) { Must("tap " + path, what); }

    // A screenshot of the screen as it is now, once per screen name.
    void Shot(const std::string& name, bool force = false) {
        if (!force && seen_.count(name) != 0) return;
        if (seen_.insert(name).second) report_.screens.push_back(name);
        game_.Send("frames 20");
        const std::string file = (o_.galleryDir / (name + ".png")).string();
        const json a = game_.Send("screenshot " + file);
        if (!force && (a.is_null() || a["ok"] != true)) Fail("no screenshot " + file);
    }

    // Moves the game's clock (and the server's beside it) once no request is under way.
    void Advance(int seconds) {
        const json idle = Send("idle 20");
        if (idle["ok"] != true && !o_.tolerant) Fail("requests never finish: " + idle.dump());
        Must("advance " + std::to_string(seconds), "the clock moves");
        if (o_.moveServerClock) o_.moveServerClock(seconds);
        played_ += seconds;
    }

    std::optional<ServerMayor> Server() { return o_.readServer(played_); }

    // "12/30" → {12, 30}.
    std::pair<int, int> EnergyShown(const std::string& hudParent) {
        const json hud = Dump(hudParent);
        const json* energy = FindShown(hud, "energyComponent");
        const json* text = energy != nullptr ? FindShown(*energy, "numText") : nullptr;
        if (text == nullptr) return {0, 0};
        const std::string t = text->value("text", "");
        const size_t slash = t.find('/');
        if (slash == std::string::npos) return {0, 0};
        try {
            return {std::stoi(t.substr(0, slash)), std::stoi(t.substr(slash + 1))};
        } catch (const std::exception&) {
            return {0, 0};
        }
    }

    // ---- the first minutes ----

    void LogIn() {
        doing_ = "the login screen";
        WaitShown(kLogin + "/login/guestLoginBtn", "the login screen", 30);
        Send("frames 30");
        Shot("login");
        Tap(kLogin + "/login/guestLoginBtn", "the guest login button");
        WaitGone(kLogin, "the guest login", 30);
    }

    void TheStory() {
        doing_ = "the picture story";
        WaitShown(kStory, "a new mayor's picture story", 20);
        Send("frames 30");
        Shot("story");
        for (int taps = 0; Shown(kStory); ++taps) {
            if (taps > 20) Fail("the story does not end after 20 taps");
            Tap(kStory + "/mask", "the story's next picture");
            Send("frames 30");
        }
    }

    struct Bright {
        double left = 0, top = 0, width = 0, height = 0;
        std::pair<double, double> At(double fx, double fy) const {
            return {left + width * fx, top - height * fy};
        }
    };
    Bright ReadBright() {
        const json n = Send("get " + kGuide + "/brightRect")["node"];
        if (!n.is_object()) Fail("the guide shows no bright rectangle");
        return {n["world"][0], n["world"][1], n["size"][0], n["size"][1]};
    }

    void TheGuide() {
        doing_ = "the tutorial";
        WaitShown(kGuide, "the tutorial's guide", 20);
        WaitShown(kMain + "/buildBtn", "the town under the guide");
        for (size_t bought = 1; bought <= 2; ++bought) {
            WaitShown(kGuide, "guide step " + std::to_string(bought));
            Send("frames 30");
            Shot(bought == 1 ? "guide_buy" : "guide_buy_again");
            const auto [x, y] = ReadBright().At(0.5, 0.5);
            TapAt(x, y, "the framed build button");
            if (!Until([&] { return DrawnBoard().Standing().size() == bought && Shown(kGuide); }))
                Fail("guided purchase " + std::to_string(bought) + " does not land");
        }
        Send("frames 30");
        Shot("guide_merge");
        const Bright bright = ReadBright();
        const auto from = bright.At(0.75, 0.3);
        const auto to = bright.At(0.25, 0.3);
        Must("dragat " + std::to_string(from.first) + " " + std::to_string(from.second) + " " +
                 std::to_string(to.first) + " " + std::to_string(to.second) + " 12",
             "the guided merge");
        if (!Until([&] { return DrawnBoard().Standing().size() == 1; }))
            Fail("the guided merge does not land");
        WaitGone(kGuide, "the end of the tutorial");
        Shot("main");
    }

    // ---- panels that open by themselves or after an action ----

    // The panels over the main screen now (UICanvas children shown), the busy indicator aside.
    std::vector<std::string> OpenPanels() {
        std::vector<std::string> out;
        const json canvas = Dump(kCanvas, 1);
        if (!canvas.contains("children")) return out;
        for (const json& c : canvas["children"]) {
            const std::string name = c.value("name", "");
            // Flying coins and other effects share the canvas; only panels are screens.
            const bool panel = name.ends_with("Panel") || name.ends_with("panel");
            if (panel && c.value("active", false) && name != "MainPanel" && name != "LoadingPanel")
                out.push_back(name);
        }
        return out;
    }

    // Takes whatever a panel offers (a video first: the stand-in network completes it), else
    // closes it. Answers whether the panel was one the bot handles here.
    bool AnswerPanel(const std::string& panel) {
        const std::string root = kCanvas + "/" + panel;
        // Buttons to try, best first, anywhere in the panel.
        static const std::map<std::string, std::vector<std::string>> kChoices = {
            {"GetNewLevelBuildpanel", {"doubleBtn", "getBtn"}},
            {"LoginRewardPanel", {"adBtn", "getBtn", "closeBtn"}},
            {"OfflineRewardPanel", {"doubleBtn", "closeBtn"}},
            {"LevelBoxPanel", {"watchBtn", "closeBtn"}},
            {"WatchAdRewardPanel", {"goldBtn", "closeBtn"}},
            {"SuperDoublePanel", {"confirmBtn", "closeBtn"}},
            {"AutoMergePanel", {"watchBtn", "closeBtn"}},
            {"SlotRewardPanel", {"doubleBtn", "getBtn", "closeBtn"}},
            {"SlotWatchAdTipPanel", {"confirmBtn", "closeBtn"}},
            {"SocialEventPanel", {"continueBtn", "closeBtn"}},
            {"SharePanel", {"cancelBtn"}},
            {"GiftRainPanel", {"freeBtn", "chargeBtn", "closeBtn"}},
            {"AlertPanel", {"okBtn", "noBtn", "waitCloseBtn"}},
            {"UpgradeLandWinPanel", {"closeBtn"}},
            {"UpgradeLandLosePanel", {"closeBtn"}},
        };
        const auto it = kChoices.find(panel);
        if (it == kChoices.end()) return false;
        // The panel grows into place (and a reward dialog unlocks its buttons) first.
        Send("frames 90");
        Shot(panel);
        const json tree = Dump(root);
        if (tree.is_null()) return true;  // gone by itself
        if (panel == "AlertPanel") {
            const std::string text = tree.dump();
            const bool networkError = text.find("Network error.") != std::string::npos;
            if (networkError) {
                if (!o_.tolerant) Fail("the game reports a network error: " + text.substr(0, 300));
                ++report_.refusedCommands;
            }
        }
        std::string refused;
        for (const std::string& button : it->second) {
            const json* b = FindShown(tree, button);
            // A greyed button (no videos left today, say) is passed over for the next choice.
            if (b == nullptr || b->value("interactable", true) != true) continue;
            Send("idle 5");
            TapNode(*b, panel + "'s " + button);
            if (panel == "GetNewLevelBuildpanel" || panel == "LoginRewardPanel" ||
                panel == "OfflineRewardPanel" || panel == "SlotRewardPanel" ||
                panel == "WatchAdRewardPanel" || panel == "LevelBoxPanel")
                ++report_.rewardsTaken;
            if (panel == "SocialEventPanel") FollowTheRaid();
            // A video's reward may open its own dialog in place of this one.
            if (Until([&] { return !Shown(root); }, 10) || o_.tolerant) return true;
            // The offer refused (the server turned the rain down, say): the next button.
            std::fprintf(stderr, "bot: %s stays up after %s at game second %lld\n", panel.c_str(),
                         button.c_str(), static_cast<long long>(played_));
            refused = panel + " does not close after " + button;
            // A tip that came up over the offer is read and closed first.
            if (panel != "AlertPanel" && Shown(kCanvas + "/AlertPanel")) {
                AnswerPanel("AlertPanel");
                if (!Shown(root)) return true;
            }
        }
        if (!refused.empty()) Fail(refused);
        Fail(panel + " shows none of its buttons");
    }

    // A steal or raid leads through its intermission into the other town, which takes the loot
    // by itself and comes home.
    void FollowTheRaid() {
        const std::string was = doing_;
        doing_ = "a raid";
        WaitShown(kVisit, "the raided town", 15);
        Send("frames 60");
        Shot("raid_town");
        WaitGone(kVisit, "the raid comes home", 30);
        WaitGone(kSwitch, "the way home", 15);
        ++report_.raids;
        doing_ = was;
    }

    // Answers every panel that is up; fails on a panel the bot does not know.
    void AnswerPanels() {
        for (int rounds = 0; rounds < 10; ++rounds) {
            std::vector<std::string> open = OpenPanels();
            if (open.empty()) return;
            // A tip stands over whatever raised it.
            std::stable_partition(open.begin(), open.end(),
                                  [](const std::string& p) { return p != "AlertPanel"; });
            bool any = false;
            // The panel on top first (a tip over an offer): one a round, then look again.
            for (auto top = open.rbegin(); top != open.rend() && !any; ++top) {
                const std::string& panel = *top;
                if (panel == "SwitchScenePanel" || panel == "GuidePanel") continue;
                if (panel == screen_) continue;
                if (panel == "SlotPanel") {
                    if (screen_ == panel) continue;
                    // A tap on the build button short of coins opens the slot machine.
                    LeaveTheSlot();
                    any = true;
                    continue;
                }
                if (!AnswerPanel(panel)) Fail("an unexpected screen is up: " + panel);
                any = true;
            }
            if (!any) {
                Send("frames 30");
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }

    // The board's mask and the busy indicator (a command or a video on its way) come down within
    // the request time-out (in tolerant mode, plus a margin): until then a tap meant for a button
    // would land on them, as a player's would.
    void WaitForTheMask() {
        const double limit = o_.tolerant ? kMaskLimitSeconds : 10;
        if (!Until([&] { return !Shown(kMask) && !Shown(kBusy); }, limit))
            Fail("the busy mask stays up for " + std::to_string(limit) + " s");
    }

    // ---- the town ----

    // The board as drawn now.
    e2e::BoardView DrawnBoard() { return e2e::BoardView(Dump(kBoard, e2e::kBoardViewDepth)); }
    // Buildings and boxes standing on the board now.
    std::map<int, int> Board() { return DrawnBoard().Standing(); }

    void CheckBoardAgainstServer(const std::string& when) {
        doing_ = "comparing the board with the server (" + when + ")";
        std::map<int, int> shown, onServer;
        const bool same = Until(
            [&] {
                if (Shown(kMask)) return false;
                const std::optional<ServerMayor> m = Server();
                if (!m) return false;
                shown = Board();
                onServer = e2e::StandingOnMap(m->map);
                return shown == onServer;
            },
            o_.tolerant ? 30 : 15);
        if (!same)
            Fail("the board " + Describe(shown) + " is not the server's map " + Describe(onServer));
        ++report_.boardChecks;
    }

    // A pair of equal buildings that merge into a next level: {from, to}, or {-1, -1}.
    std::pair<int, int> EqualPair(const std::map<int, int>& standing) const {
        for (auto a = standing.begin(); a != standing.end(); ++a) {
            if (a->second <= 0) continue;
            const config::BuildConfig* cfg = e2e::Game().Tables().build.Find(a->second);
            if (cfg == nullptr || cfg->next_id <= 0) continue;
            for (auto b = std::next(a); b != standing.end(); ++b) {
                const auto stuck = stuckUntil_.find({a->first, b->first});
                if (stuck != stuckUntil_.end() && stuck->second > played_) continue;
                if (b->second == a->second) return {a->first, b->first};
            }
        }
        return {-1, -1};
    }

    // The shown nodes whose rectangle holds a point (UI units), for a fault report.
    std::string Under(double x, double y) {
        std::string out;
        std::function<void(const json&)> walk = [&](const json& n) {
            if (!n.is_object() || n.value("active", true) != true) return;
            if (n.contains("world") && n.contains("size")) {
                const double cx = n["world"][0], cy = n["world"][1];
                const double w = n["size"][0], h = n["size"][1];
                if (w > 0 && h > 0 && std::abs(x - cx) <= w / 2 && std::abs(y - cy) <= h / 2)
                    out += n.value("path", n.value("name", "")) + " ";
            }
            if (n.contains("children"))
                for (const json& c : n["children"]) walk(c);
        };
        walk(Dump(""));
        return out;
    }

    // A move on the board, tried again when it does not land: the town takes one command at a
    // time and ignores a move made while another (a free box, a purchase) is under way.
    bool Attempt(const std::function<void()>& move, const std::function<bool()>& landed) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0) {
                WaitForTheMask();
                Send("frames 30");
            }
            // The town refuses a move while a request (a ping, a free box) is under way.
            Send("idle 5");
            move();
            if (Until(landed, attempt < 2 ? 3 : 5)) return true;
        }
        return false;
    }

    // Cells whose building is being stolen from or has been robbed: it cannot be moved until
    // its countdown ends.
    static std::set<int> UnderRaid(const json& board) {
        std::vector<json> cells;
        for (const json& c : board["children"])
            if (c["name"] == "BuildBaseRect") cells.push_back(c["world"]);
        std::set<int> out;
        for (const json& line : board["children"]) {
            const std::string name = line["name"];
            if (!name.starts_with("line") || !name.ends_with("Group")) continue;
            for (const json& b : line["children"]) {
                if (b["active"] != true || FindShown(b, "socialEventGroup") == nullptr) continue;
                for (size_t i = 0; i < cells.size(); ++i)
                    if (cells[i] == b["world"]) out.insert(static_cast<int>(i));
            }
        }
        return out;
    }

    bool Merge(std::map<int, int> standing) {
        for (const int cell : UnderRaid(Dump(kBoard))) standing.erase(cell);
        const auto [from, to] = EqualPair(standing);
        if (from < 0) return false;
        doing_ = "merging cells " + std::to_string(from) + " and " + std::to_string(to);
        const int level = standing.at(to);
        const e2e::BoardView view = DrawnBoard();
        const e2e::Point a = view.Grip(from);
        // Dropped on the middle of the other building: its roof reaches into the row above.
        const e2e::Point b = {view.Grip(to).x, view.Grip(to).y - 30};
        int tries = 0;
        const bool landed = Attempt(
            [&] {
                // The last try drags the other way round.
                const bool back = ++tries == 3;
                const e2e::Point p = back ? b : a;
                const e2e::Point q = back ? a : b;
                // At a hand's pace: 30 frames, half a second, from one cell to the other.
                Must("dragat " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                         std::to_string(q.x) + " " + std::to_string(q.y) + " 30",
                     "the drag");
            },
            [&] {
                const std::map<int, int> now = Board();
                if (tries == 3)
                    return now.count(to) == 0 && now.count(from) == 1 && now.at(from) != level;
                return now.count(from) == 0 && now.count(to) == 1 && now.at(to) != level;
            });
        if (landed && tries > 1) {
            Trace(Clock::time_point{}, ("merge landed on try " + std::to_string(tries)).c_str());
            ++mergeRetries_;
        }
        if (!landed && !o_.tolerant) {
            // Two equal buildings that will not merge though the board is the server's: noted
            // (see the report), and left alone for ten game minutes.
            const std::optional<ServerMayor> m = Server();
            if (m && e2e::StandingOnMap(m->map) == Board()) {
                stuckUntil_[{from, to}] = played_ + 600;
                ++report_.refusedCommands;
                std::fprintf(
                    stderr, "bot: cells %d and %d (building %d) do not merge at game second %lld\n",
                    from, to, level, static_cast<long long>(played_));
                return true;
            }
        }
        if (!landed) {
            if (!o_.tolerant) {
                const std::optional<ServerMayor> m = Server();
                Fail("the merge does not land: the board " + Describe(Board()) +
                     ", the server's map " +
                     (m ? Describe(e2e::StandingOnMap(m->map)) : std::string("(none)")) +
                     ", drag " + std::to_string(a.x) + "," + std::to_string(a.y) + " → " +
                     std::to_string(b.x) + "," + std::to_string(b.y) + ", panels " +
                     std::to_string(OpenPanels().size()) + ", mask " +
                     (Shown(kMask) ? "up" : "down") + ", under the press: " + Under(a.x, a.y));
            }
            ++report_.refusedCommands;
            WaitForTheMask();
            CheckBoardAgainstServer("after a refused merge");
            return true;
        }
        ++report_.merges;
        return true;
    }

    bool OpenBox(const std::map<int, int>& standing) {
        for (const auto& [cell, id] : standing) {
            if (id >= 0) continue;
            doing_ = "opening the box on cell " + std::to_string(cell);
            Shot("box");
            const e2e::BoardView view = DrawnBoard();
            const e2e::Point p = view.Grip(cell);
            const bool opened =
                Attempt([&] { TapAt(p.x, p.y, "the box"); },
                        [&] {
                            const std::map<int, int> now = Board();
                            const auto it = now.find(cell);
                            return !Shown(kMask) && (it == now.end() || it->second != id);
                        });
            if (!opened) {
                if (!o_.tolerant) Fail("the box does not open");
                ++report_.refusedCommands;
                CheckBoardAgainstServer("after a box that did not open");
                return true;
            }
            ++report_.boxesOpened;
            return true;
        }
        return false;
    }

    // The build button, when the server's offer is one a tap takes.
    bool Buy(const std::map<int, int>& standing) {
        const std::optional<ServerMayor> m = Server();
        if (!m) return false;
        const net::PreBuildInfo& offer = m->offer;
        // Coins (0), a free building (1), or a video building (-3, taken with the stand-in).
        if (offer.build_type != 0 && offer.build_type != 1 && offer.build_type != -3) return false;
        if (standing.size() >= 20) return false;
        doing_ = "buying (offer type " + std::to_string(offer.build_type) + ")";
        const size_t before = standing.size();
        Send("frames 20");
        Tap(kMain + "/buildBtn", "the build button");
        const bool landed = Until(
            [&] {
                if (Shown(kMask)) return false;
                return Board().size() > before || !OpenPanels().empty();
            },
            6);
        if (!landed) {
            // The game acts on its last answer's offer; the server's income may have moved on
            // since (the tap then opens the slot machine or asks to wait): try again later.
            ++missedTaps_;
            if (missedTaps_ > 30 && !o_.tolerant) Fail("purchases keep missing");
            return true;
        }
        ++report_.purchases;
        return true;
    }

    // The slot machine, played while the energy lasts.
    void SpinTheSlot() {
        doing_ = "the slot machine";
        WaitForTheMask();
        Tap(kMain + "/rightBtnGroup/slotBtn", "the slot button");
        WaitShown(kSlot + "/baseUI/spinBtnGroup/spinBtn", "the slot machine");
        Send("frames 40");
        Shot("slot");
        screen_ = "SlotPanel";
        for (int spin = 0; spin < kSpinsPerVisit; ++spin) {
            WaitForTheMask();
            const auto [energy, max] = EnergyShown(kSlot + "/baseUI/HUD");
            if (energy <= 0) break;
            doing_ = "slot spin " + std::to_string(report_.spins + 1);
            const auto spinStart = Clock::now();
            const std::optional<ServerMayor> before = Server();
            Tap(kSlot + "/baseUI/spinBtnGroup/spinBtn", "the spin button");
            ++report_.spins;
            // The reels turn, stop, and the win is paid; a raid or reward may open a panel.
            const bool settled = Until(
                [&] {
                    for (const std::string& p : OpenPanels())
                        if (p != "SlotPanel") return true;
                    return Shown(kSlot + "/baseUI/spinBtnGroup/spinBtn") && !Shown(kMask) &&
                           !Shown(kSlot + "/getShieldGroup") &&
                           EnergyShown(kSlot + "/baseUI/HUD").first != energy;
                },
                20);
            if (!settled && !o_.tolerant) Fail("the spin never settles");
            Send("frames 120");
            for (const std::string& p : OpenPanels()) {
                if (p == "SlotPanel" || p == "SwitchScenePanel") continue;
                if (!AnswerPanel(p)) Fail("an unexpected screen over the slot machine: " + p);
            }
            AnswerPanels();
            if (!Shown(kSlot)) Fail("the slot machine is gone after a spin");
            WaitGone(kSlot + "/getShieldGroup", "the shield's flight");
            Trace(spinStart, "spin");
        }
        screen_.clear();
        LeaveTheSlot();
    }

    void LeaveTheSlot() {
        doing_ = "leaving the slot machine";
        const json slot = Dump(kSlot);
        const json* close = FindShown(slot, "closeBtn");
        if (close == nullptr) Fail("the slot machine shows no close button");
        TapNode(*close, "the slot machine's close button");
        WaitGone(kSlot, "the slot machine closes");
    }

    // Opens a screen from a button, photographs it, runs `inside`, closes it.
    void Visit(const std::string& name, const std::string& button, const std::string& panel,
               const std::string& ready, const std::function<void()>& inside = {}) {
        doing_ = "visiting " + name;
        WaitForTheMask();
        Tap(button, name + "'s button");
        WaitShown(ready, name);
        Send("frames 60");
        Shot(name);
        screen_ = panel.substr(panel.rfind('/') + 1);
        if (inside) inside();
        screen_.clear();
        if (!Shown(panel)) return;  // `inside` left it
        const json tree = Dump(panel);
        const json* close = FindShown(tree, "closeBtn");
        if (close == nullptr) close = FindShown(tree, "backBtn");
        if (close == nullptr) Fail(name + " shows no way back");
        TapNode(*close, name + "'s close button");
        WaitGone(panel, name + " closes");
    }

    void TheTasks() {
        Visit("tasks", kMain + "/rightBtnGroup/taskBtn", "UICanvas/TaskPanel",
              "UICanvas/TaskPanel/baseUI/closeBtn", [&] {
                  // Every reward a finished task offers.
                  for (int i = 0; i < 20; ++i) {
                      const json panel = Dump("UICanvas/TaskPanel");
                      const json* get = FindShown(panel, "getRewardBtn");
                      if (get == nullptr) break;
                      TapNode(*get, "a task's reward");
                      ++report_.rewardsTaken;
                      Until([&] { return false; }, 0.5);
                      AnswerPanels();
                  }
              });
    }

    void TheMessages() {
        Visit("messages", kMain + "/bottomBtns/messageBtn", "UICanvas/MessagePanel",
              "UICanvas/MessagePanel/backBtn");
    }

    void TheRanking() {
        Visit("ranking", kMain + "/bottomBtns/rankBtn", "UICanvas/RankPanel",
              "UICanvas/RankPanel/baseUI/myRankItem");
    }

    void TheSocialList() {
        Visit("social", kMain + "/bottomBtns/socialBtn", "UICanvas/SocialPanel",
              "UICanvas/SocialPanel/baseUI", [&] {
                  const json list = Dump("UICanvas/SocialPanel");
                  const json* viewport = FindNode(
                      list, [](const json& n) { return n.value("name", "") == "Viewport"; });
                  const json* row = nullptr;
                  if (viewport != nullptr)
                      for (const json& c : (*viewport)["children"])
                          if (c.value("name", "") == "item" && c.value("active", false)) {
                              row = &c;
                              break;
                          }
                  if (row == nullptr) Fail("the social list shows no mayor");
                  TapNode(*row, "a mayor of the social list");
                  WaitShown(kVisit + "/visitGroup/closeBtn", "the visited town", 15);
                  Send("frames 60");
                  Shot("visit");
                  Tap(kVisit + "/visitGroup/closeBtn", "the visit's way home");
                  WaitGone(kVisit, "the visit ends");
                  WaitGone(kSwitch, "the way home", 15);
              });
    }

    void TheMenuAndTheHandbook() {
        Visit("menu", kMain + "/HUD/headComponent/icon", kMenu, kMenu + "/baseUI/btns/handBookBtn",
              [&] {
                  Send("frames 30");
                  TapUntilShown(kMenu + "/baseUI/btns/handBookBtn", "UICanvas/HandbookPanel",
                                "the handbook");
                  Send("frames 60");
                  Shot("handbook");
                  const json handbook = Dump("UICanvas/HandbookPanel");
                  const json* close = FindShown(handbook, "closeBtn");
                  if (close == nullptr) Fail("the handbook shows no close button");
                  TapNode(*close, "the handbook's close button");
                  WaitGone("UICanvas/HandbookPanel", "the handbook closes");
              });
    }

    void SignInWithFacebook() {
        doing_ = "the Facebook sign-in";
        WaitForTheMask();
        Tap(kMain + "/HUD/headComponent/icon", "the player's menu");
        WaitShown(kMenu + "/baseUI/fbLoginBtn", "the menu's Facebook button");
        Send("frames 30");
        Tap(kMenu + "/baseUI/fbLoginBtn", "the Facebook button");
        WaitShown(kSignIn + "/createBtn", "the sign-in dialog");
        Send("frames 20");
        Shot("signin");
        Tap(kSignIn + "/createBtn", "the sign-in's new account");
        WaitGone(kSignIn, "the sign-in dialog closes");
        // Whatever the sign-in leads to (the same town, or a town of that account), the game
        // comes back to a town whose board is the server's.
        if (!Until(
                [&] {
                    AnswerPanelsQuietly();
                    return Shown(kMain + "/buildBtn") && !Shown(kMask) && !Shown(kLogin);
                },
                30))
            Fail("no town after the Facebook sign-in");
        Shot("after_signin");
    }

    // The panels the sign-in may bring (a new account's story and guide are skipped here: the
    // tutorial was followed once already).
    void AnswerPanelsQuietly() {
        if (Shown(kStory)) Send("tap " + kStory + "/mask");
        if (Shown(kGuide)) Send("tap " + kGuide + "/skipBtn");
        for (const std::string& p : OpenPanels())
            if (p != "SwitchScenePanel" && p != "GuidePanel" && p != "NewbieCartoonPanel" &&
                p != "SignInOverlay" && p != "MenuPanel" && p != "PlayerInfoPanel")
                AnswerPanel(p);
    }

    void PlayTheTown() {
        const int total = o_.gameMinutes * 60;
        // Screens visited once each, at these game minutes.
        struct Errand {
            int minute;
            std::function<void()> run;
            bool done = false;
        };
        std::vector<Errand> errands = {
            {2, [&] { TheTasks(); }},
            {4, [&] { TheMessages(); }},
            {6, [&] { TheRanking(); }},
            {8, [&] { TheSocialList(); }},
            {10, [&] { TheMenuAndTheHandbook(); }},
        };
        int nextCheck = 300;
        int64_t nextSlot = 0;
        int64_t nextBoxTry = 0;
        while (played_ < total) {
            doing_ = "playing";
            Advance(kStepSeconds);
            AnswerPanels();
            if (played_ % 60 == 0) Trace(started_, "minute");
            if (played_ >= 600 && report_.residentMbMinute10 == 0)
                report_.residentMbMinute10 = ResidentMegabytes(game_.Pid());
            if (Shown(kMask)) {
                WaitForTheMask();
                continue;
            }
            if (played_ >= nextCheck) {
                CheckBoardAgainstServer("game minute " + std::to_string(played_ / 60));
                nextCheck += 300;
            }
            for (Errand& e : errands)
                if (!e.done && played_ >= e.minute * 60) {
                    e.done = true;
                    e.run();
                    AnswerPanels();
                }
            // A gift rain's plane flying over: its offer.
            if (Shown(kPlane)) {
                doing_ = "the gift rain's plane";
                Shot("plane");
                Tap(kPlane, "the plane");
                Until([&] { return Shown("UICanvas/GiftRainPanel"); }, 5);
                AnswerPanels();
                continue;
            }
            // A level box ready on the box button.
            if (played_ >= nextBoxTry && Shown(kMain + "/rightBtnGroup/boxBtn/boxGetImg")) {
                doing_ = "the level box";
                Tap(kMain + "/rightBtnGroup/boxBtn", "the level box button");
                // The first time its panel offers the video; later taps play the video at once.
                const bool answered = Until(
                    [&] {
                        return !OpenPanels().empty() ||
                               !Shown(kMain + "/rightBtnGroup/boxBtn/boxGetImg");
                    },
                    5);
                AnswerPanels();
                if (WaitUntilGone(kMain + "/rightBtnGroup/boxBtn/boxGetImg")) {
                    ++report_.rewardsTaken;
                } else {
                    // No video ready yet (the stand-in network loads one after another): later.
                    std::fprintf(stderr,
                                 "bot: the level box stays ready (%s) at game second %lld\n",
                                 answered ? "after its video" : "the button did not answer",
                                 static_cast<long long>(played_));
                    nextBoxTry = played_ + 300;
                }
                continue;
            }
            const auto [energy, max] = EnergyShown(kMain + "/HUD");
            if (max > 0 && energy >= max && played_ >= nextSlot) {
                // Wins may keep the energy full: a visit is a few spins, and the next one waits.
                nextSlot = played_ + kSlotEverySeconds;
                SpinTheSlot();
                continue;
            }
            const std::map<int, int> standing = Board();
            if (Merge(standing)) continue;
            if (OpenBox(standing)) continue;
            Buy(standing);
        }
    }

    void Finish() {
        doing_ = "the end of the hour";
        Send("frames 200");
        AnswerPanels();
        WaitForTheMask();
        CheckBoardAgainstServer("the end of the hour");
        report_.residentMbEnd = ResidentMegabytes(game_.Pid());
        if (const std::optional<ServerMayor> m = Server())
            report_.buildingLevel = m->state.max_level;
        SignInWithFacebook();
        CheckBoardAgainstServer("after the Facebook sign-in");
        doing_ = "leaving the game";
        Must("quit", "the game leaves");
        const int status = game_.Wait();
        if (status != 0) Fail("the game exits with status " + std::to_string(status));
    }

    const PlayerBotOptions& o_;
    test::DriverProcess game_;
    PlayReport report_;
    std::set<std::string> seen_;
    std::string doing_ = "starting";
    int64_t played_ = 0;
    int missedTaps_ = 0;
    int mergeRetries_ = 0;                               // merges that landed only when tried again
    std::map<std::pair<int, int>, int64_t> stuckUntil_;  // pairs that would not merge
    std::string screen_;  // the panel that is the screen now (the slot machine, the tasks, ...)
    Clock::time_point started_;
};

PlayerBot::PlayerBot(PlayerBotOptions options) : options_(std::move(options)) {}
PlayerBot::~PlayerBot() = default;

PlayReport PlayerBot::Play() {
    Run run(options_);
    return run.Play();
}

}  // namespace acceptance
