// Build settings, the player's overrides, and where the data directory is.
#include "host/Settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/DataDirectory.h"
#include "host/ads/StandInAdNetwork.h"
#include "protocol/cipher/Cipher.h"

namespace host {
namespace {

// Accepts lowercase digits only. An empty text passes too, which is why the callers check the
// length as well.
bool AllHex(const std::string& s) {
    return s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(Settings, ShippedDefaultsHaveEveryBuildSettingInItsShape) {
    std::vector<std::string> problems;
    // No data directory is given, so no player's file takes part and the shipped defaults are
    // judged alone.
    const HostSettings s = LoadHostSettings({}, &problems);
    // The streamed part is evaluated only when the check fails, and then problems has a first
    // entry to show.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_TRUE(StandInAdNetwork::IsValidSdkKey(s.build.adSdkKey));
    EXPECT_EQ(s.build.rewardedAdUnitId.size(), 16u);
    EXPECT_TRUE(AllHex(s.build.rewardedAdUnitId));
    EXPECT_EQ(s.build.crashReporterAppId.size(), 10u);
    EXPECT_TRUE(AllHex(s.build.crashReporterAppId));
    EXPECT_FALSE(s.build.adPlatform.empty());
    // rfind from position 0 can match only at the very start, so the result is 0 for a proper
    // prefix and npos otherwise.
    for (const std::string* url : {&s.build.storeLink, &s.build.termsUrl, &s.build.privacyUrl})
        EXPECT_EQ(url->rfind("https://", 0), 0u) << *url;
    EXPECT_NE(s.build.supportEmail.find('@'), std::string::npos);
    EXPECT_TRUE(Cipher::FromSettings(s.cipher, s.cipherKey)) << "the development key works";
    EXPECT_EQ(s.ads.mode, AdsMode::Normal);
}

// The nested "ads" object is merged key by key and not replaced as a whole: fill_rate goes from
// 0.9 to 0.25 and mode is added, while video_seconds stays 15 although the player's "ads" does not
// mention it.
TEST(Settings, ThePlayersFileOverridesKeyByKey) {
    const std::string defaults = R"({"store_link":"https://a.example","support_email":"s@a.example",
        "ads":{"video_seconds":15,"fill_rate":0.9,"load_delay_seconds":1.5}})";
    std::vector<std::string> problems;
    const HostSettings s = ParseHostSettings(
        defaults, R"({"store_link":"https://b.example","ads":{"fill_rate":0.25,"mode":"fail"}})",
        &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(s.build.storeLink, "https://b.example");
    EXPECT_EQ(s.build.supportEmail, "s@a.example");
    EXPECT_FLOAT_EQ(s.ads.fillRate, 0.25f);
    EXPECT_FLOAT_EQ(s.ads.videoSeconds, 15);
    EXPECT_EQ(s.ads.mode, AdsMode::Fail);
}

// Each case has exactly one fault and must yield exactly one problem, with the default left in
// force. A fill_rate of 1.5, for example, is reported as outside its range and 0.9 stays. Even a
// file that is no JSON object only costs the player's overrides, not the start.
TEST(Settings, BadValuesKeepTheDefaultAndAreNamed) {
    const std::string defaults =
        R"({"cipher_key":"00","store_link":"https://a.example","ads":{"fill_rate":0.9,"video_seconds":15}})";
    struct Case {
        const char* user;
        const char* problem;
    };
    for (const Case& c : {Case{"not json", "settings.json is not a JSON object"},
                          Case{"[1,2]", "settings.json is not a JSON object"},
                          Case{R"({"store_link":7})", "\"store_link\" is not a text"},
                          Case{R"({"ads":{"fill_rate":1.5}})", "\"fill_rate\" is outside"},
                          Case{R"({"ads":{"video_seconds":"long"}})", "\"video_seconds\" is not"},
                          Case{R"({"ads":{"mode":"sometimes"}})", "\"mode\" is not"},
                          Case{R"({"ads":3})", "\"ads\" is not an object"},
                          Case{R"({"cipher_key":12})", "\"cipher_key\" is not a text"}}) {
        std::vector<std::string> problems;
        const HostSettings s = ParseHostSettings(defaults, std::string_view(c.user), &problems);
        // Stops before problems[0] is read from an empty list.
        ASSERT_EQ(problems.size(), 1u) << c.user;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        EXPECT_EQ(s.build.storeLink, "https://a.example");
        EXPECT_FLOAT_EQ(s.ads.fillRate, 0.9f);
        // The parser checks only that the key is a text, so "00" raises no problem here. Whether a
        // key is usable is decided when the cipher is built from the settings.
        EXPECT_EQ(s.cipherKey, "00");
    }
}

TEST(Settings, ReadsThePlayersFileFromTheDataDirectory) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("brassmoor-settings-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "settings.json") << R"({"ads":{"video_seconds":2}})";
    std::vector<std::string> problems;
    const HostSettings s = LoadHostSettings(dir.string(), &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_FLOAT_EQ(s.ads.videoSeconds, 2);
    EXPECT_EQ(s.build.rewardedAdUnitId.size(), 16u) << "the rest from the defaults";
    std::filesystem::remove_all(dir);
}

TEST(Settings, AdsModesByName) {
    EXPECT_EQ(ParseAdsMode("instant"), AdsMode::Instant);
    EXPECT_EQ(ParseAdsMode("fail"), AdsMode::Fail);
    EXPECT_EQ(ParseAdsMode("normal"), AdsMode::Normal);
    // Names are matched by exact case, and an unknown one gives an empty optional instead of
    // falling back to Normal.
    EXPECT_FALSE(ParseAdsMode("Instant"));
}

// Sets environment variables for one test and puts the old values back.
class Env {
  public:
    // A null value removes the variable, which is not the same as setting it to an empty text. The
    // old value is copied at once, because the pointer from getenv may not survive the next
    // change.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Env() {
        // Goes backwards so that a name set twice ends at its first value: with HOME at /a, then
        // set to /b and /c, this restores /b and then /a.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

  private:
    // An empty optional marks a variable that did not exist and has to be removed again, not set
    // to an empty text.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The first usable source wins. A chosen folder is taken as it is, while the other two get the
// game's own subfolder. A relative XDG path is passed over in favour of HOME, and with no source
// left the answer is an empty text.
TEST(DataDirectory, ChosenElseXdgElseHome) {
    struct Case {
        const char* chosen;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    for (const Case& c : {Case{"/tmp/mine", "/x", "/home/m", "/tmp/mine"},
                          Case{"", "/x/data", "/home/m", "/x/data/brassmoor"},
                          Case{"", "relative/data", "/home/m", "/home/m/.local/share/brassmoor"},
                          Case{"", "", "/home/m", "/home/m/.local/share/brassmoor"},
                          Case{"", nullptr, "/home/m", "/home/m/.local/share/brassmoor"},
                          Case{"", nullptr, nullptr, ""}}) {
        // Declared inside the loop, so the real environment is back before the next case sets its
        // own.
        Env env;
        env.Set("XDG_DATA_HOME", c.xdg);
        env.Set("HOME", c.home);
        // An unset variable is a null pointer here, which must not be streamed as text.
        EXPECT_EQ(DataDirectory::Resolve(c.chosen), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(DataDirectory, MakesMissingFoldersForTheOwnerOnly) {
    const auto base =
        std::filesystem::temp_directory_path() / ("brassmoor-datadir-" + std::to_string(getpid()));
    // A leftover folder from an earlier run with the same process id would hide whether Ensure
    // makes the folders itself.
    std::filesystem::remove_all(base);
    const auto dir = base / "a" / "b";
    std::string error;
    ASSERT_TRUE(DataDirectory::Ensure(dir.string(), &error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    // Looks at the folder in between, not the last one, since the owner-only rule must hold for
    // every level that gets created.
    const auto perms = std::filesystem::status(base / "a").permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    // A folder that is already there counts as success, so this can run at every start.
    EXPECT_TRUE(DataDirectory::Ensure(dir.string()));

    // A plain file can neither serve as the data directory nor have a folder made below it.
    std::ofstream(base / "file") << "x";
    EXPECT_FALSE(DataDirectory::Ensure((base / "file").string(), &error));
    EXPECT_FALSE(DataDirectory::Ensure((base / "file" / "below").string(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(DataDirectory::Ensure("", &error));
    std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace host
