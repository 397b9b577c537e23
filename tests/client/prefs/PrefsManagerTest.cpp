/*
 * Checks what the preferences keep across a restart, a change of server address and damaged or
 * unwritable storage. Run() builds a manager over a directory private to the test, so calling it
 * again plays the next start of the game on the same device. Keys() gives one row per property
 * with a setter and two checks, and the broad tests walk that table while the narrow ones look at
 * a single rule. To see the stored form and not just the manager's answer, tests open prefs.db or
 * credentials.db themselves.
 */
#include "client/prefs/PrefsManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/storage/CredentialStore.h"
#include "engine/storage/PrefStore.h"
#include "engine/support/LogCapture.h"

namespace client {
namespace {

class PrefsManagerTest : public ::testing::Test {
  protected:
    // The process id and the test name keep tests that run at the same time in separate
    // directories.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("brassmoor-prefs-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left. The directory is not
        // created here, so a test that plants files in it has to create it first.
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // A fresh run of the game on this device: a new manager over the same data directory.
    std::unique_ptr<PrefsManager> Run(const std::string& host = "https://a.example") {
        // Every run takes the same steps: stores opened, address given, then Setup. The caller
        // owns the manager, so in `Run()->SetToken(...)` it is destroyed at the end of that
        // statement, before the next run opens the same files.
        auto prefs = std::make_unique<PrefsManager>();
        prefs->OpenStores(dir_.string());
        prefs->SetServerHost(host);
        prefs->Setup();
        return prefs;
    }

    // Shared by all runs of one test, which is what lets a later run find the values of an earlier
    // one.
    std::filesystem::path dir_;
};

// One row per property: how to set a value other than the default, and how to check it.
struct KeyCase {
    // Only labels a failure in the loops; nothing is looked up by it.
    const char* key;
    std::function<void(PrefsManager&)> set;
    // Separate from isDefault because the two are not opposites: a damaged value could be neither
    // the one set nor the default, and each test has to name the one it expects.
    std::function<bool(const PrefsManager&)> isSet;
    std::function<bool(const PrefsManager&)> isDefault;
};

// Built once and handed out by reference. The lambdas capture nothing, so the same rows can set
// values on one manager and check them on another. A new row must set something other than the
// default, or the round trip would pass even if nothing were stored.
const std::vector<KeyCase>& Keys() {
    static const std::vector<KeyCase> keys = {
        {"USER_ID", [](PrefsManager& p) { p.SetUserId(4711); },
         [](const PrefsManager& p) { return p.UserId() == 4711; },
         [](const PrefsManager& p) { return p.UserId() == 0; }},
        {"TOKEN", [](PrefsManager& p) { p.SetToken("tok-123"); },
         [](const PrefsManager& p) { return p.Token() == "tok-123"; },
         [](const PrefsManager& p) { return p.Token().empty(); }},
        {"FB_ID", [](PrefsManager& p) { p.SetFBId("fb1"); },
         [](const PrefsManager& p) { return p.FBId() == "fb1"; },
         [](const PrefsManager& p) { return p.FBId().empty(); }},
        {"FB_NAME", [](PrefsManager& p) { p.SetFBName("Ada"); },
         [](const PrefsManager& p) { return p.FBName() == "Ada"; },
         [](const PrefsManager& p) { return p.FBName().empty(); }},
        {"FB_EMAIL", [](PrefsManager& p) { p.SetFBEmail("a@b.c"); },
         [](const PrefsManager& p) { return p.FBEmail() == "a@b.c"; },
         [](const PrefsManager& p) { return p.FBEmail().empty(); }},
        {"FB_PICTURE", [](PrefsManager& p) { p.SetFBPicture("https://p/1.png"); },
         [](const PrefsManager& p) { return p.FBPicture() == "https://p/1.png"; },
         [](const PrefsManager& p) { return p.FBPicture().empty(); }},
        {"FB_USER_TOKEN", [](PrefsManager& p) { p.SetFBUserToken("fbtok"); },
         [](const PrefsManager& p) { return p.FBUserToken() == "fbtok"; },
         [](const PrefsManager& p) { return p.FBUserToken().empty(); }},
        {"AD_CONFIG",
         [](PrefsManager& p) { p.SetAdConfig(R"({"code":0,"data":{"app_config":{"ad":1}}})"); },
         [](const PrefsManager& p) { return p.AdConfig() == R"({"ad":1})"; },
         [](const PrefsManager& p) { return p.AdConfig().empty(); }},
        {"IS_SOUND_ON", [](PrefsManager& p) { p.SetIsSoundOn(false); },
         [](const PrefsManager& p) { return !p.IsSoundOn(); },
         [](const PrefsManager& p) { return p.IsSoundOn(); }},
        {"IS_NOTIFY_ON", [](PrefsManager& p) { p.SetIsNotifyOn(false); },
         [](const PrefsManager& p) { return !p.IsNotifyOn(); },
         [](const PrefsManager& p) { return p.IsNotifyOn(); }},
        {"CLOSE_SLOT_RESULT_COUNT", [](PrefsManager& p) { p.SetCloseSlotResultCount(3); },
         [](const PrefsManager& p) { return p.CloseSlotResultCount() == 3; },
         [](const PrefsManager& p) { return p.CloseSlotResultCount() == 0; }},
        {"CLOSE_NEW_BUILD_COUNT", [](PrefsManager& p) { p.SetCloseNewBuildCount(4); },
         [](const PrefsManager& p) { return p.CloseNewBuildCount() == 4; },
         [](const PrefsManager& p) { return p.CloseNewBuildCount() == 0; }},
        {"BUILD_MERGE_COUNT", [](PrefsManager& p) { p.SetBuildMergeCount(5); },
         [](const PrefsManager& p) { return p.BuildMergeCount() == 5; },
         [](const PrefsManager& p) { return p.BuildMergeCount() == 0; }},
        {"SPLASH_AD_SHOW_INTERVAL", [](PrefsManager& p) { p.SetSplashAdShowInterval(-1); },
         [](const PrefsManager& p) { return p.SplashAdShowInterval() == -1; },
         [](const PrefsManager& p) { return p.SplashAdShowInterval() == 0; }},
        {"SPLASH_AD_TIME_INTERVAL", [](PrefsManager& p) { p.SetSplashAdTimeInterval(1700000123); },
         [](const PrefsManager& p) { return p.SplashAdTimeInterval() == 1700000123; },
         [](const PrefsManager& p) { return p.SplashAdTimeInterval() == 0; }},
        // Beyond 32 bits: the stored text keeps every digit.
        {"FIRST_ENTER_GAME_TIME", [](PrefsManager& p) { p.SetFirstEnterGameTime(9876543210123); },
         [](const PrefsManager& p) { return p.FirstEnterGameTime() == 9876543210123; },
         [](const PrefsManager& p) { return p.FirstEnterGameTime() == 0; }},
        {"AUTO_MERGE_TIME_STAMP", [](PrefsManager& p) { p.SetAutoMergeTS(1700000456); },
         [](const PrefsManager& p) { return p.AutoMergeTS() == 1700000456; },
         [](const PrefsManager& p) { return p.AutoMergeTS() == 0; }},
        {"GIFT_RAIN_COUNT", [](PrefsManager& p) { p.SetGiftRainCount(6); },
         [](const PrefsManager& p) { return p.GiftRainCount() == 6; },
         [](const PrefsManager& p) { return p.GiftRainCount() == 0; }},
        {"SPECIAL_GIFT_RAIN_COUNT", [](PrefsManager& p) { p.SetSpecialGiftRainCount(7); },
         [](const PrefsManager& p) { return p.SpecialGiftRainCount() == 7; },
         [](const PrefsManager& p) { return p.SpecialGiftRainCount() == 0; }},
        {"COIN_RAIN_COUNT", [](PrefsManager& p) { p.SetCoinRainCount(8); },
         [](const PrefsManager& p) { return p.CoinRainCount() == 8; },
         [](const PrefsManager& p) { return p.CoinRainCount() == 0; }},
        {"SLOT_BEFORE_SKIN_ID", [](PrefsManager& p) { p.SetSlotBeforeSkinID(2); },
         [](const PrefsManager& p) { return p.SlotBeforeSkinID() == 2; },
         [](const PrefsManager& p) { return p.SlotBeforeSkinID() == 0; }},
        {"UPGRADE_LAND_REBORN_AD_COUNT", [](PrefsManager& p) { p.SetUpgradeLandRebornAdCount(1); },
         [](const PrefsManager& p) { return p.UpgradeLandRebornAdCount() == 1; },
         [](const PrefsManager& p) { return p.UpgradeLandRebornAdCount() == 0; }},
        {"UPGRADE_LAND_REBORN_POWER_COUNT",
         [](PrefsManager& p) { p.SetUpgradeLandRebornPowerCount(9); },
         [](const PrefsManager& p) { return p.UpgradeLandRebornPowerCount() == 9; },
         [](const PrefsManager& p) { return p.UpgradeLandRebornPowerCount() == 0; }},
        {"HANDBOOK_CONFIG",
         [](PrefsManager& p) {
             p.SetHandbookState(1001, 1);
             // Writing back the current id triggers the write without disturbing the USER_ID row,
             // which still finds 4711 when the whole table has been applied.
             p.SetUserId(p.UserId());  // the handbook reaches the disk with the next write
         },
         [](const PrefsManager& p) { return p.GetHandbookState(1001) == 1; },
         [](const PrefsManager& p) { return p.GetHandbookState(1001) == 0; }},
    };
    return keys;
}

TEST_F(PrefsManagerTest, FirstStartWritesTheHostAndAnswersEveryDefault) {
    // The directory does not exist yet, so each answer below is a default and not a stored value.
    auto prefs = Run();
    for (const KeyCase& k : Keys()) EXPECT_TRUE(k.isDefault(*prefs)) << k.key;
    EXPECT_EQ(prefs->ReqRankCdTime(), 0);
    // The manager goes first, so the separate store below reads what was left on disk.
    prefs.reset();
    EXPECT_EQ(engine::PrefStore((dir_ / "prefs.db").string()).GetString("HOST"),
              "https://a.example");
}

TEST_F(PrefsManagerTest, EveryKeyRoundTripsAcrossARestart) {
    {
        // The inner block ends this manager's life before the second run starts; the values can
        // then only come from the files.
        auto prefs = Run();
        for (const KeyCase& k : Keys()) k.set(*prefs);
        prefs->SetReqRankCdTime(1700000999);
    }
    auto again = Run();
    for (const KeyCase& k : Keys()) EXPECT_TRUE(k.isSet(*again)) << k.key;
    // The rank cool-down is written but every run starts without it.
    EXPECT_EQ(again->ReqRankCdTime(), 0);
    // Reading the file shows that the 0 above comes from the new start and not from a lost write.
    EXPECT_EQ(engine::PrefStore((dir_ / "prefs.db").string()).GetString("REQ_RANK_TIME"),
              "1700000999");
}

TEST_F(PrefsManagerTest, TokensLiveOnlyInTheCredentialStore) {
    // Two short runs with the same address: the second must leave the first one's token in place,
    // since both are expected at the end.
    Run()->SetToken("secret-token");
    Run()->SetFBUserToken("secret-fb");
    const engine::PrefStore plain((dir_ / "prefs.db").string());
    // Asks for the key itself, so even an empty entry in the plain store would fail.
    EXPECT_FALSE(plain.HasKey("TOKEN"));
    EXPECT_FALSE(plain.HasKey("FB_USER_TOKEN"));
    const engine::CredentialStore secrets((dir_ / "credentials.db").string());
    EXPECT_EQ(secrets.GetString("TOKEN"), "secret-token");
    EXPECT_EQ(secrets.GetString("FB_USER_TOKEN"), "secret-fb");
}

TEST_F(PrefsManagerTest, ANewServerAddressErasesEverythingIncludingTheCredentials) {
    {
        // Fills every property first, so that each default found under the other address is the
        // result of erasing.
        auto prefs = Run("https://a.example");
        for (const KeyCase& k : Keys()) k.set(*prefs);
    }
    auto other = Run("https://b.example");
    for (const KeyCase& k : Keys()) EXPECT_TRUE(k.isDefault(*other)) << k.key;
    other.reset();
    // Looks into the credentials file directly, because a manager answering with an empty token
    // would not prove that the old one has left the disk.
    EXPECT_TRUE(
        engine::CredentialStore((dir_ / "credentials.db").string()).GetString("TOKEN").empty());
    EXPECT_EQ(engine::PrefStore((dir_ / "prefs.db").string()).GetString("HOST"),
              "https://b.example");
    // The same address again keeps what the new run stored.
    Run("https://b.example")->SetUserId(12);
    // A third run with the unchanged address reads the 12 back, so erasing depends on the address
    // differing and not on every start.
    EXPECT_EQ(Run("https://b.example")->UserId(), 12);
}

TEST_F(PrefsManagerTest, HandbookStatesAreStoredAsIdColonStateJoinedBySemicolons) {
    auto prefs = Run();
    EXPECT_EQ(prefs->GetHandbookState(1001), 0);
    // The list grows from 1001:1 to 1001:1;1002:2, and the third call changes it to 1001:3;1002:2
    // instead of adding a second 1001 at the end.
    prefs->SetHandbookState(1001, 1);
    prefs->SetHandbookState(1002, 2);
    prefs->SetHandbookState(1001, 3);  // an existing id keeps its place
    // Sound is on by default, so this call matters only as the next write, which takes the
    // handbook to the disk with it.
    prefs->SetIsSoundOn(true);
    prefs.reset();
    EXPECT_EQ(engine::PrefStore((dir_ / "prefs.db").string()).GetString("HANDBOOK_CONFIG"),
              "1001:3;1002:2");
    // The other direction: the joined text is split back into the same states.
    auto again = Run();
    EXPECT_EQ(again->GetHandbookState(1001), 3);
    EXPECT_EQ(again->GetHandbookState(1002), 2);
}

TEST_F(PrefsManagerTest, DamagedStoredValuesFallBackWithoutStoppingTheRest) {
    // Creates the store under the address the later run uses, so that run does not erase the
    // planted values, and leaves a healthy id next to them.
    Run()->SetUserId(5);
    {
        engine::PrefStore raw((dir_ / "prefs.db").string());
        // Only the first and last of the five pieces are usable: one has no colon, one has a state
        // that is no number and one has both sides empty. Reading must go on past the bad ones to
        // reach 1003.
        raw.SetString("HANDBOOK_CONFIG", "1001:1;garbage;1002:x;:;1003:3");
        // Leading digits are not enough: the expected answer is 0, not 12.
        raw.SetString("AUTO_MERGE_TIME_STAMP", "12abc");
    }
    // Starts before the run because the complaints about stored values are expected while it loads
    // them.
    engine::test::LogCapture log;
    auto prefs = Run();
    EXPECT_EQ(prefs->GetHandbookState(1001), 1);
    EXPECT_EQ(prefs->GetHandbookState(1003), 3);
    EXPECT_EQ(prefs->GetHandbookState(1002), 0);
    EXPECT_EQ(prefs->AutoMergeTS(), 0);
    EXPECT_EQ(prefs->UserId(), 5);
    // At least one line, which leaves open whether the bad pieces are reported singly or together;
    // the time stamp below must give exactly one.
    EXPECT_GE(log.Count({"handbook"}), 1u);
    EXPECT_EQ(log.Count({"AUTO_MERGE_TIME_STAMP"}), 1u);
}

TEST_F(PrefsManagerTest, AnAnswerWithoutAnAppConfigObjectKeepsTheStoredAdConfig) {
    auto prefs = Run();
    // Only the inner app_config object is kept, not the whole answer. The five answers after it
    // lack the object, are not JSON, hold an array as data, or give null or a string in its place.
    // One check at the end is enough, as none of them could put back a value that an earlier one
    // had lost.
    prefs->SetAdConfig(R"({"data":{"app_config":{"interval":3}}})");
    prefs->SetAdConfig(R"({"data":{"profile":{}}})");
    prefs->SetAdConfig("<html>not json");
    prefs->SetAdConfig(R"({"data":[1,2]})");
    prefs->SetAdConfig(R"({"data":{"app_config":null}})");
    prefs->SetAdConfig(R"({"data":{"app_config":"off"}})");
    EXPECT_EQ(prefs->AdConfig(), R"({"interval":3})");
}

TEST_F(PrefsManagerTest, ACorruptStoreFileGivesDefaultsAndALogLine) {
    // An output stream does not create missing folders, so without this the bad file would never
    // be written.
    std::filesystem::create_directories(dir_);
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the run opens it.
    std::ofstream(dir_ / "prefs.db") << std::string(4096, '\x5a');
    engine::test::LogCapture log;
    auto prefs = Run();
    for (const KeyCase& k : Keys()) EXPECT_TRUE(k.isDefault(*prefs)) << k.key;
    EXPECT_FALSE(log.lines().empty());
    prefs->SetUserId(3);  // carries on in memory
    EXPECT_EQ(prefs->UserId(), 3);
}

TEST_F(PrefsManagerTest, AnUnwritableStoreKeepsValuesForTheRun) {
    // A folder where the file should be: it can be neither opened nor created, even by root.
    std::filesystem::create_directories(dir_ / "prefs.db");
    // Both stores are blocked, so the user id and the token each have to be held in memory.
    std::filesystem::create_directories(dir_ / "credentials.db");
    engine::test::LogCapture log;
    auto prefs = Run();
    prefs->SetUserId(77);
    prefs->SetToken("tok-unwritable-77");
    EXPECT_EQ(prefs->UserId(), 77);
    EXPECT_EQ(prefs->Token(), "tok-unwritable-77");
    EXPECT_FALSE(log.lines().empty());
    // The failure may be logged but the token may not. Searching for the start of the value also
    // catches a shortened token.
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("tok-unwritable"), std::string::npos) << line;
}

}  // namespace
}  // namespace client
