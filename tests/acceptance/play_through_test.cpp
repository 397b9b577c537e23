// A new guest's first hour, played by the bot through every screen against the embedded
// server: the shipped rules carry the town to building level 12, the board always equals the
// server's map, and the game's memory stays flat from minute 10 to minute 60.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "acceptance/PlayerBot.h"
#include "support/DriverProcess.h"
#include "support/LoopbackPort.h"

namespace {

// Under the sanitizers every frame costs several times as much: there the bot plays the first
// twelve minutes, which meet every screen; the hour and the level it reaches are the plain
// build's to show.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kGameMinutes = 12;
#else
constexpr int kGameMinutes = 60;
#endif

std::filesystem::path GalleryDir(const std::filesystem::path& fallback) {
    const char* env = std::getenv("BRASSMOOR_GALLERY");
    if (env != nullptr && *env != 0) return env;
    return fallback;
}

TEST(PlayThrough, AnHourFromANewGuestReachesLevelTwelveThroughEveryScreen) {
    const std::filesystem::path work =
        testing::TempDir() + "play_through_" + std::to_string(getpid());
    std::filesystem::remove_all(work);
    const std::filesystem::path dataDir = work / "data";
    std::filesystem::create_directories(dataDir);
    // The embedded server on a port of its own (tests run side by side).
    std::ofstream(dataDir / "server.port") << test::FreeLoopbackPort() << "\n";

    acceptance::PlayerBotOptions options;
    options.gameArgs = {
        test::GameExecutable(), "--headless",     "--automation", "--window", "360x640",
        "--data-dir",           dataDir.string(), "--ads",        "instant"};
    options.dataDir = dataDir;
    options.readServer = acceptance::EmbeddedServerReader(dataDir);
    options.galleryDir = GalleryDir(work / "gallery");
    options.gameMinutes = kGameMinutes;
    // Within the test's own time-out, on a loaded machine and under the sanitizers.
    options.realSecondsLimit = 800;
    const acceptance::PlayReport report = acceptance::PlayerBot(options).Play();

    std::string screens;
    for (const std::string& s : report.screens) screens += (screens.empty() ? "" : ",") + s;
    std::printf("acceptance: resident memory minute 10 = %.1f MB, minute %d = %.1f MB\n",
                report.residentMbMinute10, kGameMinutes, report.residentMbEnd);
    std::printf("acceptance: reached building level %d in %d game minutes; screens visited: %s\n",
                report.buildingLevel, kGameMinutes, screens.c_str());
    std::printf("acceptance: gallery %s\n", options.galleryDir.string().c_str());
    std::printf(
        "acceptance: %d purchases, %d merges, %d boxes, %d rewards, %d spins, %d raids, %d board "
        "checks; %.1f s\n",
        report.purchases, report.merges, report.boxesOpened, report.rewardsTaken, report.spins,
        report.raids, report.boardChecks, report.realSeconds);
    std::fflush(stdout);

    ASSERT_EQ(report.failure, "");
    if (kGameMinutes == 60) {
        EXPECT_GE(report.buildingLevel, 12) << "under the shipped rules";
    }
    for (const char* screen :
         {"login", "story", "guide_buy", "guide_merge", "main", "slot", "tasks", "messages",
          "ranking", "social", "visit", "menu", "handbook", "signin", "GetNewLevelBuildpanel"})
        EXPECT_NE(std::find(report.screens.begin(), report.screens.end(), screen),
                  report.screens.end())
            << "the run meets " << screen;
    ASSERT_GT(report.residentMbMinute10, 0);
    ASSERT_GT(report.residentMbEnd, 0);
    // The sanitizers hold freed memory back for a while: the growth says nothing there.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(report.residentMbEnd - report.residentMbMinute10, 40.0)
        << "the game's memory grows from minute 10 to minute 60";
#endif
    std::filesystem::remove_all(dataDir);
}

}  // namespace
