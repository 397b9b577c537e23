// The desktop host's methods, called by name the way the game calls them.
#include "host/DesktopHost.h"

#include "host/CrashReporter.h"
#include "host/DesktopLaunch.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>

#include "support/HostFixture.h"
#include "support/cipher_vector.h"

namespace host::test {
namespace {

// Builds hosts on the fixture's own folder. Two hosts made with default options share one data
// directory, which the tests of stored ids depend on.
class DesktopHostTest : public HostFixture {
  protected:
    std::unique_ptr<DesktopHost> MakeHost(DesktopHostOptions options = {}) {
        if (options.dataDir.empty()) options.dataDir = (dir_ / "data").string();
        // An empty cipher is taken to mean that the settings were not filled in, and the whole
        // struct is replaced. A test that changes one setting must therefore start from
        // Settings(), or its change is lost here.
        if (options.settings.cipher.empty()) options.settings = Settings();
        std::string error;
        auto host = DesktopHost::Create(std::move(options), &error);
        EXPECT_TRUE(host) << error;
        return host;
    }
    static std::string Call(DesktopHost& host, std::string_view method,
                            NativeHost::Args args = {}) {
        // The marker keeps a refused call apart from one that answers an empty text, as contactUs
        // does on success.
        return host.Call(method, args).value_or("<nothing>");
    }
};

// Follows one text through the host's "encryption" method and reads it back with a separately
// built cipher. That shows the host uses the configured key and the common body format, not merely
// that it can undo its own work.
TEST_F(DesktopHostTest, EncryptsRequestsWithTheSharedCipherAndKey) {
    DesktopHostOptions options;
    options.settings = Settings();
    options.settings.cipherKey = std::string(testsupport::kCipherTestKey);
    auto host = MakeHost(options);
    const std::string plaintext(testsupport::kCipherTestPlaintext);
    const std::optional<std::string> body = host->Call("encryption", {plaintext});
    ASSERT_TRUE(body);
    EXPECT_NE(*body, plaintext);

    // The body is the shared format: the known-answer vector's cipher reads it, and sealing the
    // same text under the body's own nonce gives the same bytes.
    const auto reference = Cipher::Aes256Gcm(testsupport::kCipherTestKey);
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->Decrypt(*body), plaintext);
    // The nonce here is the vector's, so this ties the reference cipher to the known answer. The
    // host's body is tied in by the decryption just before.
    EXPECT_EQ(reference->EncryptWithNonce(plaintext, testsupport::kCipherTestNonce),
              testsupport::kCipherTestBody);
    EXPECT_NE(host->Call("encryption", {plaintext}), body) << "a fresh nonce every time";

    std::string tampered = *body;
    // The first 16 characters hold the nonce, so index 20 lies behind it. Swapping 'A' for 'B' and
    // anything else for 'A' guarantees a real change.
    tampered[20] = tampered[20] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(reference->Decrypt(tampered));

    // MakeHost took a copy, so these options can be altered and used again. The second host gets
    // its own folder because the first one is still alive.
    options.settings.cipher = "none";
    options.dataDir = (dir_ / "plain").string();
    auto plain = MakeHost(options);
    EXPECT_EQ(plain->Call("encryption", {plaintext}), plaintext);
}

TEST_F(DesktopHostTest, RefusesToStartWithoutAUsableCipher) {
    // Covers a key of the wrong length, an absent key and an unknown mode. Create is called
    // directly, since MakeHost would count the expected refusal as a failure.
    for (const auto& [mode, key] : std::vector<std::pair<std::string, std::string>>{
             {"aes-256-gcm", "abc"}, {"aes-256-gcm", ""}, {"rot13", ""}}) {
        DesktopHostOptions options;
        options.dataDir = (dir_ / "data").string();
        options.settings = Settings();
        options.settings.cipher = mode;
        options.settings.cipherKey = key;
        std::string error;
        EXPECT_FALSE(DesktopHost::Create(options, &error)) << mode << " " << key;
        // The message has to point at the cipher setting without repeating the key it was given.
        EXPECT_NE(error.find("cipher"), std::string::npos) << error;
        if (!key.empty()) {
            EXPECT_EQ(error.find(key), std::string::npos) << "the key is a secret";
        }
    }
}

TEST_F(DesktopHostTest, KeepsTokenAndIdsPerDataDirectory) {
    std::string device, tk, adId, attribution;
    {
        auto host = MakeHost();
        device = Call(*host, "getDeviceId");
        tk = Call(*host, "getTKString");
        adId = Call(*host, "getGoogleAdId");
        attribution = Call(*host, "getAppsFlyerUID");
    }
    EXPECT_EQ(tk.size(), 64u);
    EXPECT_EQ(device.size(), 36u);
    EXPECT_NE(device, adId);
    EXPECT_EQ(adId.size(), 36u);
    // A UUID is written 8-4-4-4-12 with dashes at 8 and 13, so index 14 is the first digit of the
    // third group, where the version stands.
    EXPECT_EQ(adId[14], '4') << "a version-4 UUID";
    EXPECT_EQ(attribution.size(), 32u);
    // The attribution id must not be a piece of the token, because that would give away half of a
    // credential.
    EXPECT_NE(tk.substr(0, 32), attribution);

    auto again = MakeHost();
    EXPECT_EQ(Call(*again, "getDeviceId"), device);
    EXPECT_EQ(Call(*again, "getTKString"), tk);
    EXPECT_EQ(Call(*again, "getGoogleAdId"), adId);
    EXPECT_EQ(Call(*again, "getAppsFlyerUID"), attribution);

    struct stat st {};
    ASSERT_EQ(stat((dir_ / "data" / "device.json").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions, here read and write for the
    // owner and nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the token is a credential";

    // A different data directory stands for a different installation, so nothing may carry over,
    // and nothing may be derived from the machine alone.
    DesktopHostOptions other;
    other.dataDir = (dir_ / "other").string();
    auto elsewhere = MakeHost(other);
    EXPECT_NE(Call(*elsewhere, "getDeviceId"), device);
    EXPECT_NE(Call(*elsewhere, "getTKString"), tk);
    EXPECT_NE(Call(*elsewhere, "getGoogleAdId"), adId);
}

// Each stored field is judged by itself: a number where a text belongs and a two-letter id are
// replaced, while the well-formed token beside them survives. Losing the token over a neighbour's
// damage would lose the player's identity.
TEST_F(DesktopHostTest, ReplacesDamagedIdsAndKeepsTheGoodOnes) {
    // An ofstream does not create folders, and the file must be there before the host first reads
    // it.
    std::filesystem::create_directories(dir_ / "data");
    const std::string goodToken(64, 'a');
    // The temporary stream closes at the end of this statement, so the host reads a complete file.
    std::ofstream(dir_ / "data" / "device.json")
        << R"({"tk":")" << goodToken << R"(","advertising_id":42,"attribution_id":"zz"})";
    auto host = MakeHost();
    EXPECT_EQ(Call(*host, "getTKString"), goodToken);
    EXPECT_EQ(Call(*host, "getGoogleAdId").size(), 36u);
    EXPECT_EQ(Call(*host, "getAppsFlyerUID").size(), 32u);

    // With nothing readable in the file there is no good part to keep. The host must still start,
    // with a newly made token of the usual 64 characters.
    std::ofstream(dir_ / "data" / "device.json") << "not json{";
    auto fresh = MakeHost();
    EXPECT_EQ(Call(*fresh, "getTKString").size(), 64u);
}

TEST_F(DesktopHostTest, AnswersServerDebugAndVersion) {
    auto embedded = MakeHost();
    // Before a server is known the method still succeeds, with an empty text and not a refusal.
    EXPECT_EQ(Call(*embedded, "getServerHost", {"FOREIGN_SERVER"}), "");
    embedded->SetServerHost("http://127.0.0.1:40123");
    EXPECT_EQ(Call(*embedded, "getServerHost", {"FOREIGN_SERVER"}), "http://127.0.0.1:40123");
    EXPECT_EQ(Call(*embedded, "isDebug"), "false");
    EXPECT_EQ(Call(*embedded, "getVersionName"), BRASSMOOR_VERSION);

    DesktopHostOptions options;
    options.serverHost = "https://play.brassmoor.example";
    options.debug = true;
    auto chosen = MakeHost(options);
    // The order matters here: the embedded address arrives after the option was set and still must
    // not replace it.
    chosen->SetServerHost("http://127.0.0.1:40123");
    EXPECT_EQ(Call(*chosen, "getServerHost", {"FOREIGN_SERVER"}), "https://play.brassmoor.example")
        << "--server wins over the embedded server";
    EXPECT_EQ(Call(*chosen, "isDebug"), "true");
}

// Makes eight calls and expects eight lines in the same order, one JSON object per line. It then
// checks that the same calls also changed the host's record of started services.
TEST_F(DesktopHostTest, WritesReportsAndServiceStartsAsJsonLines) {
    auto host = MakeHost();
    Call(*host, "startByAntiSpamSdk", {"quillbright", "0", "gp"});
    Call(*host, "reportEvent", {"Homepage", "tm_pv", "type=pv&way=&id=&value="});
    Call(*host, "reportEvent",
         {"AdModule", "ga_ad", "type=ad&attr=fill&id=Splash&way=&platform=x"});
    Call(*host, "sendAppsFlyer", {"ga_ad"});
    Call(*host, "loginByAntiSpamSdk", {"77"});
    Call(*host, "initAppsFlyerSDK", {"77"});
    Call(*host, "initAdSDK", {"77", R"({"game_int":{}})"});
    // A text that is not UTF-8 still makes a valid line.
    Call(*host, "reportEvent", {"Homepage", "tm_pv", "bad \xff byte"});

    const auto lines = JsonLines(host->AnalyticsPath());
    // Stops the test on a wrong count, because the fixed indexes below would otherwise read past
    // the end.
    ASSERT_EQ(lines.size(), 8u);
    std::vector<std::string> calls;
    for (const auto& l : lines) {
        ASSERT_TRUE(l.is_object());
        EXPECT_TRUE(l["time"].is_number());
        calls.push_back(l["call"]);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"startByAntiSpamSdk", "reportEvent", "reportEvent",
                                               "sendAppsFlyer", "loginByAntiSpamSdk",
                                               "initAppsFlyerSDK", "initAdSDK", "reportEvent"}));
    EXPECT_EQ(lines[0]["cid"], "quillbright");
    EXPECT_EQ(lines[1]["category"], "Homepage");
    EXPECT_EQ(lines[1]["event"], "tm_pv");
    EXPECT_EQ(lines[1]["params"], "type=pv&way=&id=&value=");
    EXPECT_EQ(lines[3]["event"], "ga_ad");

    const DesktopHost::Services& s = host->Started();
    EXPECT_TRUE(s.antiFraudStarted);
    // Starting the service is not counted as a login; only the one loginByAntiSpamSdk call is.
    EXPECT_EQ(s.antiFraudLogins, 1);
    EXPECT_TRUE(s.attributionStarted);
    EXPECT_TRUE(s.adSdkStarted);
    EXPECT_EQ(s.userId, "77");
    // The ad configuration is kept exactly as the game sent it, character for character.
    EXPECT_EQ(host->Ads().Configuration(), R"({"game_int":{}})");
}

// An unknown name and too few arguments both answer an empty optional. The argument count has to
// be checked before anything is written, which the last line proves by finding no analytics file
// at all. It also shows that making a host does not create that file.
TEST_F(DesktopHostTest, RefusesUnknownMethodsAndMissingArguments) {
    auto host = MakeHost();
    EXPECT_FALSE(host->Call("launchRockets", {}));
    EXPECT_FALSE(host->Call("encryption", {}));
    EXPECT_FALSE(host->Call("reportEvent", {"Homepage", "tm_pv"}));
    EXPECT_FALSE(host->Call("showAd", {"Splash"}));
    EXPECT_FALSE(host->Call("contactUs", {"1"}));
    EXPECT_FALSE(std::filesystem::exists(host->AnalyticsPath())) << "nothing half-recorded";
}

// The opener stand-in writes each argument it receives on a line of its own.
class ContactTest : public DesktopHostTest {
  protected:
    // The base class goes first so that the fixture is ready before its folder is used.
    void SetUp() override {
        DesktopHostTest::SetUp();
        opener_ = dir_ / "opener.sh";
        seen_ = dir_ / "opened.txt";
        // The quoted "$@" hands over each argument whole, so a link split at its spaces would show
        // up as several lines. Appending with >> collects the output of every argument in one
        // file.
        std::ofstream(opener_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                               << seen_.string() << "'; done\n";
        // The script is started as a program, so it needs the execute permission.
        std::filesystem::permissions(opener_, std::filesystem::perms::owner_all);
    }
    // The opener is a process of its own and may still be running when contactUs returns. The wait
    // is at most 200 times 10 ms, two seconds; if the file never appears the result is empty and
    // the comparison in the test fails.
    std::vector<std::string> Opened() {
        for (int i = 0; i < 200 && !std::filesystem::exists(seen_); ++i) usleep(10'000);
        std::vector<std::string> out;
        std::ifstream in(seen_);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    // The seen_ file comes into being only when the script runs with an argument, so its absence
    // shows that nothing was opened.
    std::filesystem::path opener_, seen_;
};

TEST_F(ContactTest, OpensAMailtoLinkAsOneArgument) {
    DesktopHostOptions options;
    options.opener = opener_.string();
    auto host = MakeHost(options);
    EXPECT_EQ(Call(*host, "contactUs", {"1234", "support@brassmoor.example"}), "");
    // One element means one argument. In the encoded parts a space becomes %20 and the colon %3A,
    // while the address itself stays readable.
    EXPECT_EQ(Opened(), (std::vector<std::string>{
                            "mailto:support@brassmoor.example?subject=Brassmoor%20support&body="
                            "Player%20id%3A%201234"}));
}

TEST_F(ContactTest, RefusesAddressesThatAreNotPlainEmail) {
    DesktopHostOptions options;
    options.opener = opener_.string();
    auto host = MakeHost(options);
    // Covers shell syntax, two @ signs, an empty name or domain, a trailing newline, and a "?"
    // that would start header fields of its own such as cc.
    for (const char* bad : {"support@brassmoor.example; rm -rf ~", "$(id)@x.example",
                            "a@b@c.example", "@brassmoor.example", "support@", "-x@y.example\n",
                            "support@brassmoor.example?cc=all@x.example"}) {
        EXPECT_FALSE(host->Call("contactUs", {"1", bad})) << bad;
    }
    // Gives an opener started by mistake 50 ms to leave its trace before its absence is checked.
    usleep(50'000);
    EXPECT_FALSE(std::filesystem::exists(seen_));
    // The player id is text from the game: it is encoded, never passed raw.
    EXPECT_EQ(DesktopHost::ContactLink("1&cc=x", "a@b.example"),
              "mailto:a@b.example?subject=Brassmoor%20support&body=Player%20id%3A%201%26cc%3Dx");
}

// A missing opener does not make the call fail: it answers the same empty text as a successful
// one, so the game carries on.
TEST_F(ContactTest, WithoutAnOpenerTheContactIsLogged) {
    DesktopHostOptions options;
    options.opener = (dir_ / "no-such-opener").string();
    auto host = MakeHost(options);
    EXPECT_EQ(Call(*host, "contactUs", {"1", "support@brassmoor.example"}), "");
}

// Checks the precedence at launch: the ads option "instant" beats "fail" from the player's file,
// while the file's video length of 3 seconds, which no option touches, is kept.
TEST_F(DesktopHostTest, LaunchAppliesTheOptionsOverTheSettings) {
    const std::string data = (dir_ / "launch" / "data").string();
    std::filesystem::create_directories(data);
    std::ofstream(data + "/settings.json") << R"({"ads":{"video_seconds":3,"mode":"fail"}})";
    // In a child: a launch starts the crash reporter, whose handlers must not stay in this run.
    const pid_t pid = fork();
    if (pid == 0) {
        std::string error;
        auto host = LaunchDesktopHost({data, "http://10.0.0.7:8080/", "instant", true}, &error);
        // The trailing slash of the given address is gone in the answer. The rfind call with
        // position 0 is a prefix test for the report's path.
        const bool ok = host && host->Settings().ads.mode == AdsMode::Instant &&
                        host->Settings().ads.videoSeconds == 3 &&
                        host->Call("getServerHost", {"FOREIGN_SERVER"}) == "http://10.0.0.7:8080" &&
                        host->Call("isDebug", {}) == "true" && CrashReporter::Started() &&
                        CrashReporter::ReportPath().rfind(data + "/crash-", 0) == 0;
        // _exit skips the exit handlers and buffered output that the child inherited, so the test
        // program does not finish twice.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code, so WIFEXITED is needed to count a crash as a
    // failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    std::string error;
    EXPECT_FALSE(LaunchDesktopHost({data, "", "sometimes", false}, &error));
    EXPECT_NE(error.find("--ads"), std::string::npos);
    // An address the game could not talk to is refused at the start, saying why.
    for (const char* server : {"ftp://10.0.0.7", "10.0.0.7:8080", "http://", "http:///x"}) {
        error.clear();
        EXPECT_FALSE(LaunchDesktopHost({data, server, "", false}, &error)) << server;
        EXPECT_TRUE(error.starts_with("--server: ")) << server << ": " << error;
    }
    EXPECT_NE(error.find("names no host"), std::string::npos) << error;
    // A plain file stands where the data directory should be, so the folder cannot be made.
    std::ofstream(dir_ / "a-file") << "x";
    EXPECT_FALSE(LaunchDesktopHost({(dir_ / "a-file").string(), "", "", false}, &error));
    // The successful launch ran in the child and could not change this process, so only the failed
    // launches count here.
    EXPECT_FALSE(CrashReporter::Started()) << "failed launches stop before the crash reporter";
}

// What the game's entry object hears from the host.
struct HeardByGame : HostCallbackTarget {
    std::vector<std::string> calls;
    // The text is only a view, so it is copied. An empty text is recorded as empty parentheses.
    void SendMessage(std::string_view method, std::string_view text) override {
        calls.push_back(std::string(method) + "(" + std::string(text) + ")");
    }
};

TEST_F(DesktopHostTest, TellsTheGameOnceThatItHasComeUp) {
    auto host = MakeHost();
    HeardByGame game;
    host->SetCallbackTarget(&game);
    // Setting the target only arranges the message; it is delivered once frames run.
    EXPECT_TRUE(game.calls.empty()) << "not while the game is still connecting";
    Frames();
    EXPECT_EQ(game.calls, std::vector<std::string>{"OnEnterGameReport()"});
    // Connected again (the game reconnects after a test, a panel reload...): still once a run.
    host->SetCallbackTarget(nullptr);
    host->SetCallbackTarget(&game);
    Frames(3);
    EXPECT_EQ(game.calls.size(), 1u);
}

}  // namespace
}  // namespace host::test
