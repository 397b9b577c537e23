// The table builder run as the build runs it: good sources give the four files, a broken source
// fails with a message naming the file, the line and the fault, and writes nothing.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "protocol/tables/ConfigTables.h"

namespace {

namespace fs = std::filesystem;

// Each name stands for two files: the source "<name>.csv" under src and the table of the same bare
// name that the builder writes under out.
const char* const kTables[] = {"build", "land", "gift_rain", "landmark"};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test its own folder with a copy of the sources. Edit changes that copy, Run starts
// the builder on it through a shell, and the test then looks at the exit status, the printed text
// and the out folder.
class TableGen : public ::testing::Test {
  protected:
    void SetUp() override { ResetSources(); }
    void TearDown() override { fs::remove_all(root_); }

    // A fresh copy of the shipped sources and no output folder.
    void ResetSources() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests running side by side out of each other's
        // folder. Whatever is left there is removed first, because copy_file fails when its target
        // exists.
        root_ = fs::temp_directory_path() / (std::string("brassmoor_tablegen_") + info->name() +
                                             "_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(src());
        for (const char* name : kTables) {
            const std::string file = std::string(name) + ".csv";
            fs::copy_file(fs::path(BRASSMOOR_ASSETS_SOURCE) / "Config/src" / file, src() / file);
        }
    }

    fs::path src() const { return root_ / "src"; }
    fs::path out() const { return root_ / "out"; }

    // Replaces the first `find` in a source file; the test fails if it is not there.
    void Edit(const std::string& file, const std::string& find, const std::string& replace) {
        std::string text = ReadAll(src() / file);
        const size_t at = text.find(find);
        // A fatal assert in a helper returns only from the helper, so the calling test goes on
        // with the source unchanged.
        ASSERT_NE(at, std::string::npos) << file << " has no \"" << find << '"';
        text.replace(at, find.size(), replace);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the builder reads it.
        std::ofstream(src() / file, std::ios::binary | std::ios::trunc) << text;
    }

    // Runs the builder; returns its exit status and fills `output` with what it printed.
    int Run(std::string& output) {
        const std::string tool =
            std::string(BRASSMOOR_BINARY_DIR) + "/tools/tablegen/brassmoor-tablegen";
        // Error output is joined to standard output, so a message is found whichever of the two it
        // was printed to.
        const std::string command =
            "'" + tool + "' --src '" + src().string() + "' --out '" + out().string() + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return -1;
        char buffer[512];
        output.clear();
        while (size_t n = std::fread(buffer, 1, sizeof(buffer), pipe)) output.append(buffer, n);
        // pclose gives a wait status, not an exit code. A builder killed by a signal yields -1 and
        // can't be mistaken for the 1 of a reported fault.
        const int status = ::pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path root_;
};

TEST_F(TableGen, ShippedSourcesBuildTablesTheReaderTakes) {
    std::string output;
    ASSERT_EQ(Run(output), 0) << output;
    config::ConfigTables tables;
    EXPECT_TRUE(tables.LoadDirectory(out()).empty());
    EXPECT_EQ(tables.build.Size(), 30u);
    // 30 rows of 340 bytes and 4 bytes more make 10204, so a change in the record's size shows up
    // here.
    EXPECT_EQ(fs::file_size(out() / "build"), 4u + 30u * 340u);
    EXPECT_EQ(tables.build.Get(1001)->produce_coin_amount, 1.0);
}

TEST_F(TableGen, BrokenSourcesFailWithTheirLineAndWriteNothing) {
    const struct {
        const char* file;
        const char* find;
        const char* replace;
        const char* message;
    } cases[] = {
        {"land.csv", "102,1,1,1,0,2,", "101,1,1,1,0,2,",
         "land.csv:3: key 101 already used on line 2"},
        {"build.csv", ",1002,0\n", ",1099,0\n", "build.csv:2: next_id 1099 is not a building"},
        {"build.csv", "1,30,120,1,", "1,30,120,2,", "build.csv:2: next_id 1002 is not the level-3"},
        {"build.csv", "3,1,3000,1002,0", "3,one,3000,1002,0",
         "build.csv:2: produce_coin_amount: 'one' is not a decimal number"},
        {"build.csv", "3,1,3000,1002,0", "0,1,0,1002,0", "add_amount_cd must be above 0"},
        {"land.csv", "107,1,1,2,", "107,1,1,3,",
         "land 107 shows unlock_level 3 but level 2 unlocks it"},
        // Cell 13 opens at level 10: it cannot turn golden at level 8.
        {"build.csv", "8,203,", "8,213,", "land 213 turns golden before its plain cell 113 opens"},
        {"land.csv", "301,3,1,6,0,21", "301,3,1,6,4,21", "a landmark plot offers no early unlock"},
        {"land.csv", "301,3,1,6,0,21", "301,3,1,6,0,5", "needs an index off the board"},
        {"gift_rain.csv", "30001,3,", "30008,3,",
         "the coin rain 30001 (gift_rain_type 3) is missing"},
        {"landmark.csv", "DOUBLE_INCOME",
         "\"DOUBLE_INCOME_DOUBLE_INCOME_DOUBLE_INCOME_DOUBLE_INCOME_"
         "DOUBLE_INCOME_DOUBLE_INCOME_DOUBLE_INCOME_DOUBLE_INCOME\"",
         "landmark.csv:2: function_type: text of 111 bytes does not fit the 100-byte field"},
        {"landmark.csv", "20001,1,301", "20001,1,302", "plot 302 already holds the landmark"},
        {"build.csv", "special_gift_rain_id", "special_rain", "no column 'special_gift_rain_id'"},
        {"land.csv", "101,1,1,1,0,1,0,0,0", "101,1,1,1,0,1,0,0", "8 cells, the header has 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Starts again from good sources, or the faults of earlier cases would pile up and hide
        // the one under test.
        ResetSources();
        Edit(c.file, c.find, c.replace);
        std::string output;
        EXPECT_EQ(Run(output), 1) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        // None of the four may appear, though only one source is broken.
        for (const char* name : kTables) EXPECT_FALSE(fs::exists(out() / name)) << name;
    }
}

TEST_F(TableGen, AStaleTableIsReplacedOnlyWhenTheSourcesAreGood) {
    std::string output;
    ASSERT_EQ(Run(output), 0) << output;
    const std::string before = ReadAll(out() / "build");
    // This edit is valid and the next is not, so the unchanged build table proves that one bad
    // source holds back the good ones too. Only the land edit is undone later, which lets the 31
    // through.
    Edit("build.csv", "1001,1,30,", "1001,1,31,");
    Edit("land.csv", "101,1,1,1,0,1,", "101,1,1,1,0,99,");
    ASSERT_EQ(Run(output), 1);
    EXPECT_EQ(ReadAll(out() / "build"), before) << "a failed run leaves the last good tables";
    Edit("land.csv", "101,1,1,1,0,99,", "101,1,1,1,0,1,");
    ASSERT_EQ(Run(output), 0) << output;
    config::ConfigTables tables;
    tables.LoadDirectory(out());
    EXPECT_EQ(tables.build.Get(1001)->base_coin, 31);
}

}  // namespace
