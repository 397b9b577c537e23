// ConfigManager reading the tables and the guide through the engine's resource loader.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/config/ConfigManager.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "tests/client/config/table_bytes.h"

namespace {

namespace fs = std::filesystem;
using client::ConfigManager;
using config_test::TableBytes;

// A function-local static is constructed on first use, and it gives the free function CaptureLog
// somewhere to store lines that the tests can read.
std::vector<std::string>& LoggedLines() {
    static std::vector<std::string> lines;
    return lines;
}

// Makes a string of its own from the line, because a string_view does not keep its text alive.
void CaptureLog(engine::Log::Level, std::string_view line) {
    LoggedLines().emplace_back(line);
}

bool Logged(std::string_view part) {
    for (const auto& line : LoggedLines()) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

// Gives a test its own temporary resource root and collects what is logged. ConfigManager,
// Resources and the log sink are shared by the whole process, so a test writes its files, switches
// roots and then calls Setup() itself, and TearDown puts the roots and the sink back.
class ConfigManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Saved before a test can replace the roots; TheShippedAssetsLoad needs the original ones,
        // whatever ran before it.
        savedRoots_ = engine::Resources::Instance().Roots();
        // The test name and the process id keep tests that run in parallel out of each other's
        // directory.
        root_ = fs::temp_directory_path() /
                ("brassmoor_config_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "_" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same name may have left behind.
        fs::remove_all(root_);
        fs::create_directories(root_ / "Config");
        LoggedLines().clear();
        engine::Log::SetSink(&CaptureLog);
    }
    void TearDown() override {
        engine::Log::SetSink(nullptr);
        engine::Resources::Instance().SetRoots(savedRoots_);
        fs::remove_all(root_);
    }

    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(root_ / "Config" / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    void WriteText(const std::string& name, const std::string& text) {
        std::ofstream(root_ / "Config" / name, std::ios::binary) << text;
    }
    // A separate call and not part of SetUp, so that a test can stay on the default roots.
    void UseOnlyTheTestRoot() { engine::Resources::Instance().SetRoots({root_.string()}); }

    fs::path root_;
    std::vector<std::string> savedRoots_;
};

TEST_F(ConfigManagerTest, SetupReadsEveryTableAndTheGuide) {
    // The first three numbers of a build record are its id, map and level.
    Write("build", TableBytes().Int(2).Build(1001, 1, 1, 1002).Build(1002, 1, 2));
    // Written with the .bytes suffix while the other tables have none; the loader has to find both
    // forms.
    Write("land.bytes", TableBytes().Int(2).Land(101, 1, 1).Land(201, 2, 1));
    // One record of nine integers after the count. The 30000 in fourth place is what last_cd must
    // return, so a field that is skipped or read twice would show.
    Write(
        "gift_rain",
        TableBytes().Int(1).Int(30001).Int(3).Int(16000).Int(30000).Int(0).Int(0).Int(0).Int(0).Int(
            0));
    // This record mixes integers with texts, so a text read at the wrong length would shift the
    // fields that follow it.
    Write("landmark", TableBytes()
                          .Int(1)
                          .Int(20001)
                          .Int(1)
                          .Int(301)
                          .Text("DOUBLE_INCOME")
                          .Int(2)
                          .Text("10")
                          .Text("3"));
    // The first step leaves out some placements and the second gives nothing but its id, so that
    // the defaults for absent fields can be checked below.
    WriteText("guide.json",
              R"({"data":[{"stepID":1,"rect":{"width":260,"height":140,"left":230,"middle":-20},)"
              R"("movePos":[{"left":390,"bottom":130},{"left":10,"top":5}],"fingerType":3},)"
              R"({"stepID":2}]})");
    UseOnlyTheTestRoot();

    auto& config = ConfigManager::Instance();
    config.Setup();
    EXPECT_EQ(config.Progress(), 1.0f);
    EXPECT_TRUE(config.IsParseConfComplete());

    EXPECT_EQ(config.GetBuildConfig(1002)->level, 2);
    EXPECT_EQ(config.GetBuildConfig(4242)->id, 1001) << "missing ids answer the first record";
    EXPECT_EQ(config.GetLandConfig(201)->land_type, config::LandType::GOLD);
    EXPECT_EQ(config.GetGiftRainConfig(30001)->last_cd, 30000);
    EXPECT_EQ(config.GetLandmarkConfig(20001)->function_type, "DOUBLE_INCOME");
    EXPECT_EQ(config.GetBuildListByMapID(1).size(), 2u);
    EXPECT_EQ(config.GetLandmarkByMapID(1).size(), 1u);
    EXPECT_EQ(config.BuildConfigMap().Size(), 2u);

    ASSERT_EQ(config.GuideSteps().size(), 2u);
    const client::GuideStepDef* first = config.GetGuideStep(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rect.middle, -20);
    EXPECT_EQ(first->rect.top, client::kGuideUnset) << "an absent placement keeps 1024";
    ASSERT_EQ(first->movePos.size(), 2u);
    EXPECT_EQ(first->movePos[1].top, 5);
    EXPECT_EQ(first->fingerType, 3);
    EXPECT_EQ(config.GetGuideStep(2)->fingerType, -1);
    // Guide steps have no fallback: an unknown step answers null, unlike a missing table id, which
    // answers the first record.
    EXPECT_EQ(config.GetGuideStep(0), nullptr);
    EXPECT_EQ(config.GetGuideStep(3), nullptr);
}

TEST_F(ConfigManagerTest, DamagedOrMissingFilesAreLoggedAndLeaveWhatCouldBeRead) {
    std::vector<uint8_t> build = TableBytes().Int(3).Build(1001, 1, 1).Build(1002, 1, 2);
    // The count says 3, two records are written and the second loses 10 bytes, so one whole record
    // is left.
    build.resize(build.size() - 10);  // the second record is cut short
    Write("build", build);
    Write("gift_rain", TableBytes().Int(-1));
    // A file of zero bytes. Together with the cut build table, the negative count and the land
    // table that is never written, each table fails in its own way and is expected to log its own
    // line.
    Write("landmark", {});
    WriteText("guide.json", "this is not JSON {");
    UseOnlyTheTestRoot();

    auto& config = ConfigManager::Instance();
    config.Setup();
    EXPECT_TRUE(config.IsParseConfComplete()) << "reading is over even when files were bad";
    EXPECT_EQ(config.BuildConfigMap().Size(), 1u);
    EXPECT_EQ(config.LandConfigMap().Size(), 0u);
    // The fallback to the first record needs a first record, so an empty table answers null.
    EXPECT_EQ(config.GetLandConfig(101), nullptr);
    EXPECT_EQ(config.GiftRainConfigMap().Size(), 0u);
    EXPECT_EQ(config.LandmarkConfigMap().Size(), 0u);
    EXPECT_TRUE(config.GuideSteps().empty());

    EXPECT_TRUE(Logged("table build: the count says 3 records but the file holds 1"));
    EXPECT_TRUE(Logged("Config/land missing"));
    EXPECT_TRUE(Logged("table gift_rain: negative record count -1"));
    EXPECT_TRUE(Logged("table landmark: 0 bytes"));
    EXPECT_TRUE(Logged("Config/guide: the guide is not a JSON object"));
}

TEST_F(ConfigManagerTest, AGuideFieldOfTheWrongTypeGivesNoSteps) {
    // The first step is well formed, yet it is dropped too: one field of the wrong type discards
    // the whole guide.
    WriteText("guide.json", R"({"data":[{"stepID":1},{"stepID":"two"}]})");
    UseOnlyTheTestRoot();
    ConfigManager::Instance().Setup();
    EXPECT_TRUE(ConfigManager::Instance().GuideSteps().empty());
    EXPECT_TRUE(Logged("Config/guide"));
}

TEST_F(ConfigManagerTest, TheShippedAssetsLoad) {
    auto& config = ConfigManager::Instance();
    config.Setup();  // the default roots: generated tables, then the source assets
    EXPECT_EQ(config.GetBuildListByMapID(1).size(), 30u);
    EXPECT_EQ(config.GetGiftRainConfig(config::GiftRainConfig::kCoinRainId)->gift_rain_type,
              config::GiftRainConfig::kCoin);
    EXPECT_EQ(config.GuideSteps().size(), 3u);
    // The shipped files must load without a single log line. The message is built only on failure,
    // when there is a line to show.
    EXPECT_TRUE(LoggedLines().empty()) << LoggedLines().front();
}

}  // namespace
