// Drives the game executable through the automation protocol on its standard input and output,
// on a fixture scene shown with --template.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The executable as a child process with pipes on its standard input and output.
class DriverProcess {
public:
    explicit DriverProcess(const std::vector<std::string>& args) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[1]);
            close(out[0]);
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    ~DriverProcess() {
        if (to_ != nullptr) fclose(to_);
        if (from_ != nullptr) fclose(from_);
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Sends one command and answers the parsed JSON line (null on end of output).
    nlohmann::json Send(const std::string& command) {
        std::fprintf(to_, "%s\n", command.c_str());
        std::fflush(to_);
        std::string line;
        for (int c; (c = std::fgetc(from_)) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
        if (line.empty()) return nullptr;
        return nlohmann::json::parse(line, nullptr, false);
    }

    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
    bool exited_ = false;
};

TEST(AutomationStdio, DrivesAFixtureScene) {
    const std::string exe = std::string(BRASSMOOR_BINARY_DIR) + "/apps/brassmoor";
    const std::string shot = testing::TempDir() + "driver_fixture.png";
    std::filesystem::remove(shot);
    const std::string dataDir = testing::TempDir() + "driver_fixture_data";
    DriverProcess p({exe, "--headless", "--automation", "--window", "360x640", "--data-dir", dataDir,
                     "--asset-root",
                     std::string(BRASSMOOR_TEST_DATA) + "/automation", "--template",
                     "UI/DriverFixture"});

    const std::string toggle = "UICanvas/DriverFixture/toggle";
    const std::string check = toggle + "/checkmark";
    EXPECT_EQ(p.Send("wait " + toggle + " 5")["ok"], true);

    // A drag that starts on the toggle is not a tap: the toggle stays off.
    EXPECT_EQ(p.Send("drag " + toggle + " UICanvas/DriverFixture/target 8")["ok"], true);
    EXPECT_EQ(p.Send("get " + check)["node"]["active"], false);

    // A tap turns it on; the check mark shows.
    EXPECT_EQ(p.Send("tap " + toggle)["ok"], true);
    nlohmann::json mark = p.Send("get " + check);
    EXPECT_EQ(mark["node"]["active"], true);
    EXPECT_EQ(p.Send("wait " + check + " 1")["ok"], true);
    EXPECT_EQ(p.Send("waitgone " + check + " 0.1")["ok"], false);

    EXPECT_EQ(p.Send("advance 2.5")["ok"], true);
    EXPECT_EQ(p.Send("frames 3")["ok"], true);

    nlohmann::json label = p.Send("get UICanvas/DriverFixture/label");
    EXPECT_EQ(label["node"]["text"], "Driver fixture");
    nlohmann::json dump = p.Send("dump UICanvas/DriverFixture");
    ASSERT_TRUE(dump["node"]["children"].is_array());
    EXPECT_EQ(dump["node"]["children"].size(), 3u);
    EXPECT_EQ(dump["node"]["children"][0]["name"], "toggle");

    // Errors are answers, not crashes.
    EXPECT_EQ(p.Send("tap UICanvas/Nothing")["ok"], false);
    EXPECT_EQ(p.Send("advance soon")["ok"], false);
    EXPECT_EQ(p.Send("frobnicate")["ok"], false);

    nlohmann::json s = p.Send("screenshot " + shot);
    EXPECT_EQ(s["ok"], true);
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);

    EXPECT_EQ(p.Send("quit")["ok"], true);
    EXPECT_EQ(p.Wait(), 0);
}

}  // namespace
