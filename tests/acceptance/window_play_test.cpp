// A new mayor's first five minutes in a real window on a private X server, played with the X
// server's mouse: every press, move and release is XTest input sent to the game's window and read
// by SDL, never the automation driver's own taps. The driver only reads the scene, runs frames,
// moves the clocks and writes screenshots. Guest login, the picture story, the tutorial's two
// purchases and its merge (clicked and dragged where the guide frames them), then buying and
// merging until five game minutes have passed; a screenshot at each step, each checked to show
// more than a blank screen. Half-way the window is resized, as a player would drag its border.
// The screenshots stay in acceptance/window/ of the build tree.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e/TownSession.h"
#include "support/LoopbackPort.h"
#include "support/ProgramOnPath.h"
#include "support/XdoTool.h"
#include "support/XvfbDisplay.h"

namespace {

using e2e::json;
using e2e::kBoard;
using e2e::kGuide;
using e2e::kLogin;
using e2e::kPanel;
using e2e::kStory;
using e2e::Point;
using test::DriverProcess;

constexpr int kWindowWidth = 405;
constexpr int kWindowHeight = 720;
constexpr int kResizedWidth = 600;
constexpr int kResizedHeight = 900;
constexpr double kFiveMinutes = 300;
constexpr double kStepSeconds = 3;
// Drags whose every step is checked (the later ones are checked where they end).
constexpr int kWatchedDrags = 4;

// The first node called `name` in a dumped subtree.
const json* FindNamed(const json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (!node.contains("children")) return nullptr;
    for (const json& c : node["children"])
        if (const json* found = FindNamed(c, name)) return found;
    return nullptr;
}

// Every active node called `name` in a dumped subtree.
void CollectNamed(const json& node, const std::string& name, std::vector<const json*>* out) {
    if (node.value("active", false) && node.value("name", "") == name) out->push_back(&node);
    if (!node.contains("children")) return;
    for (const json& c : node["children"]) CollectNamed(c, name, out);
}

// An amount as the game prints it ("87", "1.25K"); `roundUp` takes the top of what the shortened
// form may stand for. Negative when the text is not an amount.
double ReadAmount(const std::string& text, bool roundUp) {
    static const std::map<char, double> kSuffix{{'K', 1e3}, {'M', 1e6}, {'B', 1e9}, {'T', 1e12}};
    if (text.empty()) return -1;
    double scale = 1;
    std::string digits = text;
    if (kSuffix.count(text.back()) != 0) {
        scale = kSuffix.at(text.back());
        digits.pop_back();
    }
    char* end = nullptr;
    const double value = std::strtod(digits.c_str(), &end);
    if (end == digits.c_str() || *end != '\0' || !(value >= 0)) return -1;
    if (scale == 1) return value;
    return value * scale * (roundUp ? 1.01 : 0.99);
}

// The bright rectangle the guide frames, as the player sees it: top-left corner and size.
struct Bright {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    Point At(double fx, double fy) const { return {left + width * fx, top - height * fy}; }
    bool Holds(Point p) const {
        return p.x >= left && p.x <= left + width && p.y <= top && p.y >= top - height;
    }
};

// The game in its window: the automation pipe for reading and for frames, the X server's mouse
// for input, and the game time that the explicit frames and advances have moved (waits run a
// few frames more).
class WindowPlayer {
  public:
    WindowPlayer(DriverProcess& game, const test::XdoTool& x, std::string window, int width,
                 int height, std::string shots)
        : game_(game),
          x_(x),
          window_(std::move(window)),
          width_(width),
          height_(height),
          shots_(std::move(shots)) {}

    json Send(const std::string& command) { return game_.Send(command); }
    bool Shown(const std::string& path) { return e2e::Shown(game_, path); }

    void Frames(int n) {
        ASSERT_EQ(Send("frames " + std::to_string(n))["ok"], true);
        gameSeconds_ += n / 60.0;
    }
    // Lets every HTTP request finish (in real time), then moves the clocks.
    void Advance(double seconds) {
        const json settled = Send("idle 20");
        ASSERT_EQ(settled["ok"], true) << settled.dump();
        ASSERT_EQ(Send("advance " + std::to_string(seconds))["ok"], true);
        gameSeconds_ += seconds;
    }
    double GameSeconds() const { return gameSeconds_; }

    // Frames (with real time for window events and answers to arrive) until `done`; the
    // limit leaves room for a loaded machine.
    bool Until(const std::function<bool()>& done) { return e2e::Until(game_, done, 20); }

    // The window made `width` × `height` pixels through the X server, as a player drags its
    // border; answers once the game has laid its UI out for the new shape (720 units wide).
    void Resize(int width, int height) {
        ASSERT_TRUE(x_.Run({"windowsize", window_, std::to_string(width), std::to_string(height)}))
            << "xdotool windowsize";
        const double uiHeight = 720.0 * height / width;
        ASSERT_TRUE(Until([&] {
            const json canvas = Send("get UICanvas")["node"];
            return std::fabs(canvas["size"][1].get<double>() - uiHeight) < 1e-2;
        })) << "the UI follows the window to "
            << width << "x" << height;
        const auto geometry = x_.WindowGeometry(window_);
        ASSERT_TRUE(geometry.has_value());
        ASSERT_EQ(geometry->width, width);
        ASSERT_EQ(geometry->height, height);
        width_ = width;
        height_ = height;
    }

    // A point in UI units (720 wide, origin at the centre, y up) as a pixel of the window: the
    // UI fills the window's width and is as high as the window's shape makes it.
    Point Pixel(Point ui) const {
        const double k = width_ / 720.0;
        return {ui.x * k + width_ / 2.0, height_ / 2.0 - ui.y * k};
    }
    // What the game makes of the pixel the pointer lands on (xdotool moves to whole pixels).
    Point UiOfPixel(Point ui) const {
        const Point px = Pixel(ui);
        const double k = 720.0 / width_;
        return {(std::lround(px.x) - width_ / 2.0) * k, (height_ / 2.0 - std::lround(px.y)) * k};
    }

    void MoveTo(Point ui) {
        const Point px = Pixel(ui);
        ASSERT_TRUE(x_.MoveTo(window_, px.x, px.y)) << "xdotool mousemove";
    }
    // Moves there, presses and releases the left button, a couple of frames after each.
    void Click(Point ui) {
        MoveTo(ui);
        Frames(2);
        ASSERT_TRUE(x_.Press()) << "xdotool mousedown";
        Frames(2);
        ASSERT_TRUE(x_.Release()) << "xdotool mouseup";
        Frames(2);
    }
    void ClickNode(const std::string& path) {
        const json n = Send("get " + path)["node"];
        ASSERT_TRUE(n.is_object()) << path;
        Click({n["world"][0], n["world"][1]});
    }

    // A press on the building standing at `from` (UI units), the pointer moved in `steps` steps
    // to `to` and released there. The building must follow the pointer, which proves the moves
    // went through the X server and SDL into the game: after each move for the first few drags
    // (the pointer resting a while on each step, as a slow hand does), after the last one later.
    void DragBuilding(Point from, Point to, Point buildingWorld, int steps) {
        MoveTo(from);
        Frames(2);
        ASSERT_TRUE(x_.Press()) << "xdotool mousedown";
        Frames(2);
        const bool watchEveryStep = ++drags_ <= kWatchedDrags;
        const Point pressed = UiOfPixel(from);
        for (int i = 1; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            const Point p{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
            const bool watched = watchEveryStep || i == steps;
            const Point seen = UiOfPixel(p);
            const Point expected{buildingWorld.x + seen.x - pressed.x,
                                 buildingWorld.y + seen.y - pressed.y};
            // The building dropped onto stands where the dragged one arrives: one more.
            const size_t before = watched ? BuildingsAt(expected) : 0;
            MoveTo(p);
            if (!watched) continue;
            ASSERT_TRUE(Until([&] { return BuildingsAt(expected) > before; }))
                << "step " << i << " of drag " << drags_ << ": no building follows the pointer to ("
                << expected.x << ", " << expected.y << "); buildings at " << BuildingPlaces();
            EXPECT_TRUE(Shown(kPanel + "/deleteBtn")) << "a drag shows the delete button";
            if (i == (steps + 1) / 2 && drags_ <= 3) Shot("drag_" + std::to_string(drags_));
        }
        ASSERT_TRUE(x_.Release()) << "xdotool mouseup";
        Frames(2);
    }

    // Where the board's buildings stand now (UI units), for a failure's message.
    std::string BuildingPlaces() {
        const json board = Send("dump " + kBoard)["node"];
        std::vector<const json*> builds;
        CollectNamed(board, "BuildComponent", &builds);
        std::string out;
        for (const json* b : builds) out += (*b)["world"].dump() + " ";
        return out;
    }

    size_t BuildingsAt(Point world) {
        const json board = Send("dump " + kBoard)["node"];
        std::vector<const json*> builds;
        CollectNamed(board, "BuildComponent", &builds);
        size_t n = 0;
        for (const json* b : builds)
            if (std::fabs((*b)["world"][0].get<double>() - world.x) < 0.6 &&
                std::fabs((*b)["world"][1].get<double>() - world.y) < 0.6)
                ++n;
        return n;
    }

    // The frame as the window shows it, written and checked to hold more than a blank screen.
    // Each name is taken once (the first time that screen is met), numbered in order.
    void Shot(const std::string& name) {
        if (!taken_.insert(name).second) return;
        char number[16];
        std::snprintf(number, sizeof number, "%02zu_", taken_.size());
        const std::string file = shots_ + "/" + number + name + ".png";
        const json answer = Send("screenshot " + file);
        ASSERT_EQ(answer["ok"], true) << answer.dump();
        std::ifstream png(file, std::ios::binary);
        unsigned char head[24] = {};
        png.read(reinterpret_cast<char*>(head), sizeof head);
        ASSERT_TRUE(png.good()) << file << " is not a PNG";
        const auto be32 = [&](int at) {
            return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3];
        };
        EXPECT_EQ(be32(16), width_) << file << ": the window's frame";
        EXPECT_EQ(be32(20), height_) << file;
        const std::string check = std::string(BRASSMOOR_BINARY_DIR) +
                                  "/tests/engine_smoke check '" + file + "' >/dev/null";
        EXPECT_EQ(std::system(check.c_str()), 0) << file << " is blank";
    }

  private:
    DriverProcess& game_;
    const test::XdoTool& x_;
    std::string window_;
    int width_;
    int height_;
    std::string shots_;
    double gameSeconds_ = 0;
    std::set<std::string> taken_;
    int drags_ = 0;
};

Bright ReadBright(WindowPlayer& play) {
    const json n = play.Send("get " + kGuide + "/brightRect")["node"];
    return {n["world"][0], n["world"][1], n["size"][0], n["size"][1]};
}

// The screenshots of the run, in the build tree; emptied first so that none is left from an
// earlier run.
std::string ShotsDir() {
    const std::string dir = std::string(BRASSMOOR_BINARY_DIR) + "/acceptance/window";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Panels other than the main screen and the guide that are open now.
std::vector<std::string> OpenPanels(WindowPlayer& play) {
    std::vector<std::string> out;
    const json canvas = play.Send("dump UICanvas")["node"];
    for (const json& c : canvas["children"]) {
        const std::string name = c["name"];
        if (c["active"] == true && name != "MainPanel" && name != "GuidePanel") out.push_back(name);
    }
    return out;
}

// Whatever opened over the town is taken (a new level's reward) or closed, with the mouse.
void CloseWhateverOpened(WindowPlayer& play) {
    for (const std::string& panel : OpenPanels(play)) {
        const std::string base = "UICanvas/" + panel + "/baseUI/";
        std::string button = base + "closeBtn";
        if (panel == "GetNewLevelBuildpanel" && play.Shown(base + "getBtn"))
            button = base + "getBtn";
        if (!play.Shown(button)) continue;  // a toast, or a panel closing by itself
        play.Frames(40);                    // the panel grows into place
        play.Shot("panel_" + panel);
        ASSERT_NO_FATAL_FAILURE(play.ClickNode(button));
        ASSERT_TRUE(play.Until([&] { return !play.Shown("UICanvas/" + panel); }))
            << panel << " does not close when its button is clicked";
    }
}

TEST(WindowPlay, ANewMayorsFirstFiveMinutesWithTheXServersMouse) {
    for (const char* program : {"Xvfb", "xdotool"})
        if (!test::ProgramOnPath(program))
            GTEST_SKIP() << program << " is not installed (scripts/deps.sh installs it)";
    test::XvfbDisplay xvfb("1280x1280x24");  // room for the resized window
    ASSERT_TRUE(xvfb.Started()) << xvfb.Error();
    // The game (the only child that reads these) opens its window on the private display, plays
    // no sound, and leaves the leak check to the headless runs: SDL unloads the X11 client
    // libraries when the window closes, so what they keep shows up as leaks of an unknown module.
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions =
        std::string(asan != nullptr && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
    setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);

    const std::string dataDir = testing::TempDir() + "window_play_" + std::to_string(getpid());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    std::ofstream(dataDir + "/server.port") << test::FreeLoopbackPort() << "\n";
    const std::string shots = ShotsDir();
    const test::XdoTool x(xvfb.Display());

    DriverProcess game({test::GameExecutable(), "--automation", "--window",
                        std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight),
                        "--data-dir", dataDir, "--ads", "fail"});
    ASSERT_EQ(game.Send("wait " + kLogin + "/login/guestLoginBtn 30")["ok"], true)
        << "the login panel shows in the window";
    const std::string window = x.FindWindow("Brassmoor");
    ASSERT_FALSE(window.empty()) << "the game's window is on the X server";
    const auto geometry = x.WindowGeometry(window);
    ASSERT_TRUE(geometry.has_value());
    ASSERT_EQ(geometry->width, kWindowWidth);
    ASSERT_EQ(geometry->height, kWindowHeight);
    // The UI is 720 units wide and as high as the window's shape: no letter-box to allow for.
    const json canvas = game.Send("get UICanvas")["node"];
    ASSERT_NEAR(canvas["size"][0].get<double>(), 720, 1e-3);
    ASSERT_NEAR(canvas["size"][1].get<double>(), 720.0 * kWindowHeight / kWindowWidth, 1e-3);

    WindowPlayer play(game, x, window, geometry->width, geometry->height, shots);
    ASSERT_NO_FATAL_FAILURE(play.Shot("login"));

    // Guest login: the panel goes only when the click reached the game through SDL.
    ASSERT_NO_FATAL_FAILURE(play.ClickNode(kLogin + "/login/guestLoginBtn"));
    ASSERT_TRUE(play.Until([&] { return !play.Shown(kLogin); }))
        << "the click on the guest button never reached the game";

    // The picture story, clicked through.
    ASSERT_TRUE(play.Until([&] { return play.Shown(kStory); })) << "a new mayor sees the story";
    play.Frames(30);
    ASSERT_NO_FATAL_FAILURE(play.Shot("story"));
    for (int clicks = 0; clicks < 12 && play.Shown(kStory); ++clicks) {
        ASSERT_NO_FATAL_FAILURE(play.ClickNode(kStory + "/mask"));
        play.Frames(30);
        if (clicks == 2) {
            ASSERT_NO_FATAL_FAILURE(play.Shot("story_later"));
        }
    }
    ASSERT_FALSE(play.Shown(kStory)) << "the story never ends under clicks";

    // The guide's two purchases: a click where it frames the build button.
    ASSERT_TRUE(play.Until([&] { return play.Shown(kGuide) && play.Shown(kPanel + "/buildBtn"); }))
        << "the guide comes up over the town";
    for (size_t bought = 1; bought <= 2; ++bought) {
        ASSERT_TRUE(play.Until([&] { return play.Shown(kGuide); })) << "guide step " << bought;
        play.Frames(30);
        const Bright bright = ReadBright(play);
        const json button = play.Send("get " + kPanel + "/buildBtn")["node"];
        ASSERT_TRUE(bright.Holds({button["world"][0], button["world"][1]}))
            << "step " << bought << " frames the build button";
        ASSERT_NO_FATAL_FAILURE(play.Shot("guide_step" + std::to_string(bought)));
        ASSERT_NO_FATAL_FAILURE(play.Click(bright.At(0.5, 0.5)));
        ASSERT_TRUE(play.Until([&] {
            return e2e::ReadBoard(game).Standing().size() == bought && play.Shown(kGuide);
        })) << "purchase "
            << bought << " lands and the guide moves on";
    }

    // Step 3 frames the two equal buildings: one dragged onto the other with the mouse.
    play.Frames(30);
    e2e::BoardView board = e2e::ReadBoard(game);
    ASSERT_EQ(board.Standing().size(), 2u);
    const auto [guideFrom, guideTo] = e2e::EqualPair(board.Standing());
    ASSERT_GE(guideFrom, 0) << "the guide's two purchases are equal";
    const int merged = board.Standing().at(guideTo) + 1;
    const Bright bright = ReadBright(play);
    ASSERT_TRUE(bright.Holds(board.Grip(guideFrom)) && bright.Holds(board.Grip(guideTo)))
        << "step 3 frames both buildings";
    ASSERT_NO_FATAL_FAILURE(play.Shot("guide_step3"));
    // Dragged from the right to the left, as the finger glides.
    const int right = board.Grip(guideFrom).x > board.Grip(guideTo).x ? guideFrom : guideTo;
    const int left = right == guideFrom ? guideTo : guideFrom;
    const Point lifted{board.Grip(right).x, board.Grip(right).y - 30};
    ASSERT_NO_FATAL_FAILURE(play.DragBuilding(board.Grip(right), board.Grip(left), lifted, 10));
    ASSERT_TRUE(play.Until([&] {
        const auto standing = e2e::ReadBoard(game).Standing();
        return standing.size() == 1 && standing.count(left) == 1 && standing.at(left) == merged;
    })) << "the guide's drag merges the two";
    play.Frames(60);
    ASSERT_NO_FATAL_FAILURE(CloseWhateverOpened(play));
    EXPECT_FALSE(play.Shown(kGuide)) << "the guide ends with its merge";
    ASSERT_NO_FATAL_FAILURE(play.Shot("guide_done"));

    // The window is made larger and squarer; the rest is played at the new size, so every
    // click and drag from here on also proves the pointer is scaled to the new layout.
    ASSERT_NO_FATAL_FAILURE(play.Resize(kResizedWidth, kResizedHeight));
    ASSERT_NO_FATAL_FAILURE(play.Shot("resized"));

    // The rest of five game minutes: buy whenever the coins shown pay for the offer shown, merge
    // every equal pair, take or close whatever opens.
    int purchases = 0;
    int merges = 0;
    int videoOffersGivenUp = 0;
    while (play.GameSeconds() < kFiveMinutes) {
        ASSERT_NO_FATAL_FAILURE(play.Advance(kStepSeconds));
        ASSERT_NO_FATAL_FAILURE(CloseWhateverOpened(play));
        if (play.Shown(kPanel + "/maskImg")) continue;  // a command is under way
        board = e2e::ReadBoard(game);
        const auto [from, to] = e2e::EqualPair(board.Standing());
        if (from >= 0) {
            const int level = board.Standing().at(to);
            const Point rest{board.Grip(from).x, board.Grip(from).y - 30};
            ASSERT_NO_FATAL_FAILURE(play.DragBuilding(board.Grip(from), board.Grip(to), rest, 5));
            ASSERT_TRUE(play.Until([&] {
                const std::map<int, int> now = e2e::ReadBoard(game).Standing();
                return now.count(from) == 0 && now.count(to) == 1 && now.at(to) != level;
            })) << "the drag from cell "
                << from << " onto cell " << to << " merges them";
            if (++merges == 1) {
                ASSERT_NO_FATAL_FAILURE(play.Shot("merged"));
            }
            continue;
        }
        // A purchase only when the coins shown pay for the price shown and a cell is free.
        const json screen = play.Send("dump UICanvas/MainPanel")["node"];
        const json* coinsBox = FindNamed(screen, "coinComponent");
        const json* coinsText = coinsBox != nullptr ? FindNamed(*coinsBox, "numText") : nullptr;
        const json* cost = FindNamed(screen, "buildCostText");
        const json* costIcon = cost != nullptr ? FindNamed(*cost, "iconImg") : nullptr;
        ASSERT_TRUE(coinsText != nullptr && cost != nullptr && costIcon != nullptr)
            << "the main screen shows the coins and the build button's price";
        if ((*costIcon)["picture"] == "Texture/TaskIcon_Watch") {
            // A building for a video: the stand-in's videos never load, so the tap gives the
            // offer up and the button sells for coins again.
            ASSERT_NO_FATAL_FAILURE(play.ClickNode(kPanel + "/buildBtn"));
            ASSERT_TRUE(play.Until([&] { return e2e::CostIsCoins(game); }))
                << "a video offer that cannot play is given up when tapped";
            ++videoOffersGivenUp;
            continue;
        }
        const double coins = ReadAmount((*coinsText)["text"], false);
        const double price = ReadAmount((*cost)["text"], true);
        if (coins < 0 || price < 0 || coins < price) continue;
        std::vector<const json*> cells;
        const json cellsDump = play.Send("dump " + kBoard)["node"];
        CollectNamed(cellsDump, "BuildBaseRect", &cells);
        size_t open = 0;
        for (const json* c : cells) {
            const json* cover = FindNamed(*c, "notOpenGroup");
            if (cover == nullptr || cover->value("active", false) == false) ++open;
        }
        if (board.Standing().size() >= open) continue;  // no free cell
        // The building lands on a free cell, or (when the offer says so) on an equal one and
        // merges with it: either way the board changes.
        const std::map<int, int> before = board.Standing();
        ASSERT_NO_FATAL_FAILURE(play.ClickNode(kPanel + "/buildBtn"));
        const auto landed = [&] {
            return !play.Shown(kPanel + "/maskImg") && e2e::ReadBoard(game).Standing() != before;
        };
        // The offer of a better building for a video comes up first, at times: closed, the
        // purchase goes on as it was.
        ASSERT_TRUE(play.Until([&] { return landed() || !OpenPanels(play).empty(); }));
        ASSERT_NO_FATAL_FAILURE(CloseWhateverOpened(play));
        ASSERT_TRUE(play.Until(landed))
            << "purchase " << purchases + 1 << " (" << (*coinsText)["text"] << " coins, price "
            << (*cost)["text"] << ") lands";
        if (++purchases == 1) {
            ASSERT_NO_FATAL_FAILURE(play.Shot("bought"));
        }
    }
    play.Frames(60);
    ASSERT_NO_FATAL_FAILURE(CloseWhateverOpened(play));
    ASSERT_NO_FATAL_FAILURE(play.Shot("five_minutes"));
    std::printf(
        "window play: %d purchases, %d merges and %d video offers given up after the guide, %.0f "
        "game seconds\n",
        purchases, merges, videoOffersGivenUp, play.GameSeconds());
    EXPECT_GE(purchases, 2) << "buildings bought after the guide";
    EXPECT_GE(merges, 1) << "a merge with a real drag after the guide";
    EXPECT_EQ(game.Send("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);

    // The server counts the tutorial as done.
    int32_t guide = -1;
    e2e::WithMayor(dataDir + "/server.db", [&](server::PlayerState& p) {
        guide = p.guide;
        return false;
    });
    EXPECT_EQ(guide, 1);
    std::filesystem::remove_all(dataDir);
}

}  // namespace
