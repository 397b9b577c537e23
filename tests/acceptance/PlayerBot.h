#pragma once

// A player bot for acceptance runs: it plays the game executable through the automation driver
// the way a person would, from the login screen on. A new guest logs in, taps through the
// picture story, follows the tutorial's guide, then plays for a number of game minutes with real
// frames between its actions: buys, merges every pair, opens boxes, takes every reward offered,
// spins the slot machine whenever the energy is full, takes every steal and raid, visits a mayor
// from the social list, reads the messages, opens the ranking, the tasks, the handbook and the
// player's menu, and signs in with Facebook. Every screen it meets goes into a gallery of
// screenshots.
//
// It stops at the first fault it sees: a panel that does not appear, a button that does not
// answer, a board that differs from the server's map, a game process that dies. In tolerant mode
// (a server behind a faulty network) a refused or failed command is expected: the bot waits for
// the board to be repaired instead, and still fails on a crash, on a busy mask that stays up past
// the request time-out, and on a board that differs from the server's once repaired.
//
//     acceptance::PlayerBotOptions o;
//     o.gameArgs = {test::GameExecutable(), "--headless", "--automation", "--data-dir", dir,
//                   "--ads", "instant"};
//     o.readServer = acceptance::EmbeddedServerReader(dir);
//     o.galleryDir = "/tmp/gallery";
//     const acceptance::PlayReport report = acceptance::PlayerBot(o).Play();
//     EXPECT_EQ(report.failure, "");

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/records/Records.h"
#include "server/model/PlayerState.h"

namespace acceptance {

// The server's copy of the one mayor the bot plays.
struct ServerMayor {
    server::PlayerState state;  // balance (coins, energy), levels, counters
    net::MapInfo map;           // the town as the server answers GAME_INIT
    net::PreBuildInfo offer;    // what the build button sells now
};

struct PlayerBotOptions {
    // The game's whole command line, the executable first (`--headless --automation` and an
    // `--ads` mode among the options; `--ads instant` lets every video complete).
    std::vector<std::string> gameArgs;
    // The game's data directory (as in gameArgs): where the Facebook stand-in keeps its accounts.
    std::filesystem::path dataDir;
    // Moves the server's clock by as many seconds as the bot just moved the game's; empty when
    // the server follows the game's clock by itself (the embedded server).
    std::function<void(int seconds)> moveServerClock;
    // Answers the server's copy of the mayor now; `gameSeconds` is how far the bot has moved the
    // game's clock since it started. nullopt while the server has no mayor yet.
    std::function<std::optional<ServerMayor>(int64_t gameSeconds)> readServer;
    // Where the screenshots go, one per screen met (made if missing).
    std::filesystem::path galleryDir;
    // Game minutes of play after the tutorial.
    int gameMinutes = 60;
    // A faulty network between the game and the server: refused and failed commands are
    // expected (see the top of this file).
    bool tolerant = false;
    // Real-time limit for the whole run; past it the run fails.
    double realSecondsLimit = 600;
};

struct PlayReport {
    // Empty when the run went through; else the first fault, with what the bot was doing.
    std::string failure;
    int buildingLevel = 0;  // the server's highest building level at the end
    // The screens met, in the order first met (each has a screenshot `<name>.png`).
    std::vector<std::string> screens;
    // The game process's resident memory at game minute 10 and at the end (MB; 0 unread).
    double residentMbMinute10 = 0;
    double residentMbEnd = 0;
    int purchases = 0;
    int merges = 0;
    int boxesOpened = 0;
    int rewardsTaken = 0;
    int spins = 0;
    int raids = 0;            // steals and raids taken from the slot machine
    int refusedCommands = 0;  // tolerant mode: commands the game had to repair after
    int boardChecks = 0;      // times the board was compared with the server's map
    double realSeconds = 0;
};

class PlayerBot {
  public:
    explicit PlayerBot(PlayerBotOptions options);
    ~PlayerBot();
    PlayerBot(const PlayerBot&) = delete;
    PlayerBot& operator=(const PlayerBot&) = delete;

    // Plays the whole run (start to quit) and reports.
    [[nodiscard]] PlayReport Play();

  private:
    class Run;
    PlayerBotOptions options_;
};

// The embedded server's mayor, read from `<dataDir>/server.db`; its "now" is the system clock
// moved on by the game seconds the bot has advanced (the embedded server runs on the game's
// clock).
std::function<std::optional<ServerMayor>(int64_t gameSeconds)> EmbeddedServerReader(
    const std::filesystem::path& dataDir);

// A process's resident memory in MB from /proc/<pid>/status (VmRSS); 0 when unreadable.
double ResidentMegabytes(pid_t pid);

}  // namespace acceptance
