/*
 * Runs the preference and credential stores against real SQLite files and checks what survives a
 * reopen, what a second connection can see, and how a store carries on in memory when its file
 * cannot be used. Each test gets a fresh directory and an emptied log, so exact counts of log
 * lines hold. A restart is played by destroying one store and opening another on the same path,
 * which shows that a value came from the file and not from the first store's memory.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/PrefStore.h"

namespace fs = std::filesystem;
using engine::CredentialStore;
using engine::PrefStore;

namespace {

// One list for the whole process, because CaptureLog is a free function with no fixture to write
// to. Lines would carry over between tests if SetUp did not clear it.
std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

void CaptureLog(engine::Log::Level, std::string_view line) {
    // Stores a copy, since a string_view does not own the characters it points to.
    LogLines().emplace_back(line);
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty string, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps parallel runs apart and the test name keeps tests of one run apart.
        dir_ = fs::path(testing::TempDir()) /
               ("brassmoor-storage-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers of a run that ended before its TearDown and had the same process id.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        LogLines().clear();
        engine::Log::SetSink(&CaptureLog);
    }
    void TearDown() override {
        engine::Log::SetSink(nullptr);
        fs::remove_all(dir_);
    }
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(StorageTest, PreferencesSurviveARestart) {
    const std::string path = Path("prefs.db");
    {
        PrefStore prefs(path);
        ASSERT_TRUE(prefs.Persistent());
        prefs.SetString("HOST", "http://127.0.0.1:8080");
        prefs.SetString("EMPTY", "");
        prefs.SetString("UTF8", "Mayor \xC3\xA9t\xC3\xA9 \xE2\x9C\x93");
        // The explicit length of 3 keeps the zero byte; built from the bare literal, the string
        // would end after "a".
        prefs.SetString("NUL", std::string("a\0b", 3));
        prefs.SetInt("USER_ID", 2147483647);
        prefs.SetInt("NEGATIVE", -5);
        // The same key is written first as an integer and then as text, so the second write has to
        // replace both value and type.
        prefs.SetInt("REPLACED", 1);
        prefs.SetString("REPLACED", "now text");
        prefs.SetInt("GONE", 3);
        prefs.DeleteKey("GONE");
    }
    PrefStore prefs(path);
    EXPECT_EQ(prefs.GetString("HOST"), "http://127.0.0.1:8080");
    EXPECT_TRUE(prefs.HasKey("EMPTY"));
    // A stored empty string counts as present, so the fallback is not returned.
    EXPECT_EQ(prefs.GetString("EMPTY", "fallback"), "");
    EXPECT_EQ(prefs.GetString("UTF8"), "Mayor \xC3\xA9t\xC3\xA9 \xE2\x9C\x93");
    EXPECT_EQ(prefs.GetString("NUL"), std::string("a\0b", 3));
    EXPECT_EQ(prefs.GetInt("USER_ID"), 2147483647);
    EXPECT_EQ(prefs.GetInt("NEGATIVE"), -5);
    EXPECT_EQ(prefs.GetString("REPLACED"), "now text");
    EXPECT_EQ(prefs.GetInt("REPLACED", 7), 7);  // a text value is not an integer
    EXPECT_EQ(prefs.GetString("USER_ID", "x"), "x");
    EXPECT_FALSE(prefs.HasKey("GONE"));
    EXPECT_EQ(prefs.GetInt("GONE", 9), 9);

    prefs.DeleteAll();
    // The temporary store opens the file while prefs is still open, so the deletion must already
    // be committed.
    EXPECT_FALSE(PrefStore(path).HasKey("HOST"));
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(StorageTest, EveryWriteIsCommittedWithoutSave) {
    const std::string path = Path("prefs.db");
    PrefStore writer(path);
    writer.SetInt("COUNT", 4);
    writer.SetString("NAME", "x");
    // Another connection (another run after a crash) sees the values while the writer is open.
    PrefStore reader(path);
    EXPECT_EQ(reader.GetInt("COUNT"), 4);
    EXPECT_EQ(reader.GetString("NAME"), "x");
    // With no write left over, Save reports success.
    EXPECT_TRUE(writer.Save());
}

TEST_F(StorageTest, CorruptFileIsLoggedLeftAloneAndTheStoreWorksInMemory) {
    const std::string path = Path("prefs.db");
    // SQLite expects its own header at the start of a file and refuses this text as a database.
    const std::string garbage =
        "this is not a database, just some bytes\n" + std::string(5000, 'z');
    std::ofstream(path, std::ios::binary) << garbage;

    PrefStore prefs(path);
    EXPECT_FALSE(prefs.Persistent());
    // An assertion that stops the test, because the next line indexes the first entry.
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_NE(LogLines()[0].find(path), std::string::npos) << LogLines()[0];
    EXPECT_EQ(prefs.GetInt("IS_SOUND_ON", 1), 1);
    prefs.SetInt("IS_SOUND_ON", 0);
    EXPECT_EQ(prefs.GetInt("IS_SOUND_ON", 1), 0);
    // The value set above lives only in memory, so Save has to report failure.
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(ReadAll(path), garbage);
}

TEST_F(StorageTest, UnopenableFileIsLoggedAndTheStoreWorksInMemory) {
    // A regular file stands where the path needs a folder, so opening fails whatever the user's
    // permissions, even for root.
    std::ofstream(Path("not-a-folder")) << "x";
    PrefStore prefs(Path("not-a-folder/prefs.db"));
    EXPECT_FALSE(prefs.Persistent());
    EXPECT_EQ(LogLines().size(), 1u);
    prefs.SetString("K", "v");
    EXPECT_EQ(prefs.GetString("K"), "v");
}

TEST_F(StorageTest, ReadOnlyFileKeepsItsValuesInMemory) {
    // Root bypasses the permission bits, so the chmod below would not make the file read-only.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
    const std::string path = Path("prefs.db");
    // The temporary store is destroyed at the end of this statement, so the file is closed before
    // its mode changes.
    PrefStore(path).SetInt("USER_ID", 12);
    ::chmod(path.c_str(), 0400);
    PrefStore prefs(path);
    EXPECT_FALSE(prefs.Persistent());
    EXPECT_EQ(LogLines().size(), 1u);
    // The 12 comes from the file: its values are still loaded although the store cannot write
    // back.
    EXPECT_EQ(prefs.GetInt("USER_ID"), 12);
    prefs.SetInt("USER_ID", 13);
    EXPECT_EQ(prefs.GetInt("USER_ID"), 13);
}

TEST_F(StorageTest, WriteRefusedWhileAnotherProcessLocksTheFileIsRetriedLater) {
    const std::string path = Path("prefs.db");
    PrefStore prefs(path);
    prefs.SetInt("KEPT", 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // An exclusive transaction takes the lock at once, without needing a write first.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    prefs.SetInt("LATE", 2);  // waits for the lock, then gives up
    EXPECT_EQ(prefs.GetInt("LATE"), 2);
    EXPECT_EQ(LogLines().size(), 1u);
    // Save tries the refused write again and fails while the lock is still held.
    EXPECT_FALSE(prefs.Save());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(prefs.Save());
    // A new store can know LATE only from the file, which shows that the retry wrote it.
    PrefStore reopened(path);
    EXPECT_EQ(reopened.GetInt("KEPT"), 1);
    EXPECT_EQ(reopened.GetInt("LATE"), 2);
}

TEST_F(StorageTest, CredentialFileIsOwnerOnlyAndKeepsSecretsOutOfTheLog) {
    const std::string path = Path("credentials.db");
    {
        CredentialStore credentials(path);
        ASSERT_TRUE(credentials.Persistent());
        credentials.SetString("TOKEN", "secret-token-123");
    }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ::chmod(path.c_str(), 0644);  // widened by hand: narrowed again on open
    CredentialStore credentials(path);
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(credentials.GetString("TOKEN"), "secret-token-123");

    credentials.DeleteKey("TOKEN");
    EXPECT_FALSE(CredentialStore(path).HasKey("TOKEN"));
    // Deleted secrets are overwritten, not left behind in free pages.
    EXPECT_EQ(ReadAll(path).find("secret-token-123"), std::string::npos);

    // A store that cannot use its file logs the path, never a value.
    std::ofstream(Path("bad.db"), std::ios::binary) << std::string(4096, 'q');
    CredentialStore broken(Path("bad.db"));
    broken.SetString("TOKEN", "another-secret");
    // With no log lines the loop below would check nothing and pass.
    ASSERT_FALSE(LogLines().empty());
    // Both secret values contain "secret", so one search covers them.
    for (const auto& line : LogLines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

}  // namespace
