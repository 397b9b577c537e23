// Reading whole table files: keys, order, lookups, and damaged files.

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "protocol/tables/ConfigTables.h"
#include "tests/client/config/table_bytes.h"

namespace {

using config::BuildConfig;
using config::ConfigTable;
using config::LandConfig;
using config::LandType;
using config_test::TableBytes;

// Feeds hand-built byte buffers to ConfigTable::Load and checks the records kept, the report
// returned, and how Find and Get answer for absent ids. TableBytes writes the count and the
// records as separate steps and never compares them, which is what lets a test declare a wrong
// count. The last two tests go through ConfigTables instead, first filtering loaded tables by map
// and then reading real files from a directory. Each test builds its own tables, so they can run
// in any order.
TEST(ConfigTable, KeepsFileOrderSkipsKeyZeroAndFallsBackToTheFirstRecord) {
    ConfigTable<BuildConfig> table;
    // The record with key 0 is read but not kept, so declared and decoded are 4 while added is 3.
    // Skipping it still leaves the report clean, unlike a repeated id.
    const auto report = table.Load(
        TableBytes().Int(4).Build(0, 1, 9).Build(1003, 1, 3).Build(1001, 1, 1).Build(1002, 2, 2));
    EXPECT_TRUE(report.Clean());
    EXPECT_EQ(report.declared, 4);
    EXPECT_EQ(report.decoded, 4);
    EXPECT_EQ(report.added, 3);

    ASSERT_EQ(table.Size(), 3u);
    // The ids 1003, 1001, 1002 are sorted neither by id nor by level, so a table that reordered
    // its records would fail here.
    EXPECT_EQ(table.Records()[0].id, 1003);
    EXPECT_EQ(table.Records()[1].id, 1001);
    EXPECT_EQ(table.Records()[2].id, 1002);

    EXPECT_EQ(table.Get(1001)->level, 1);
    EXPECT_EQ(table.Find(0), nullptr) << "key 0 is never a record";
    // A missing id answers the first record read with a non-zero key.
    for (const int32_t missing : {0, 5, -1, 999999}) {
        ASSERT_NE(table.Get(missing), nullptr);
        // Key 0 was the first record in the file, so getting 1003 for it shows that a skipped
        // record does not become the fallback either.
        EXPECT_EQ(table.Get(missing)->id, 1003);
        EXPECT_EQ(table.Find(missing), nullptr);
    }
}

TEST(ConfigTable, ARepeatedLandIdKeepsItsFirstRecord) {
    ConfigTable<LandConfig> table;
    // The two records for 105 differ in type, index and unlock level, so the checks below can tell
    // which one was kept: type 1 and index 5 come from the first.
    const auto report = table.Load(TableBytes()
                                       .Int(3)
                                       .Land(105, 1, 5, /*unlockLevel=*/1)
                                       .Land(105, 2, 9, /*unlockLevel=*/7)
                                       .Land(106, 1, 6));
    EXPECT_EQ(report.added, 2);
    ASSERT_EQ(table.Size(), 2u);
    EXPECT_EQ(table.Get(105)->land_type, LandType::NORMAL);
    EXPECT_EQ(table.Get(105)->index, 5);
    EXPECT_EQ(table.Records()[1].id, 106);
    EXPECT_FALSE(report.Clean()) << "the repeat is reported for the log";
}

TEST(ConfigTable, AnEmptyTableAnswersNothing) {
    ConfigTable<BuildConfig> table;
    // A count of zero with nothing after it is a valid file of 4 bytes; a file of no bytes at all
    // is a reported fault.
    EXPECT_TRUE(table.Load(TableBytes().Int(0)).Clean());
    EXPECT_TRUE(table.Empty());
    // Even Get gives null here, since there is no first record to fall back on.
    EXPECT_EQ(table.Get(1001), nullptr);
}

TEST(ConfigTable, LoadReplacesEarlierContents) {
    ConfigTable<BuildConfig> table;
    table.Load(TableBytes().Int(1).Build(1001, 1, 1));
    table.Load(TableBytes().Int(1).Build(2001, 2, 1));
    ASSERT_EQ(table.Size(), 1u);
    // 1001 went away with the first load, so Get falls back to 2001, the first record of the
    // second load.
    EXPECT_EQ(table.Get(1001)->id, 2001);
}

// Damaged files give the whole records that are there (or none) and a problem for the log;
// under the sanitizers these also prove that nothing is read past the end.
TEST(ConfigTable, DamagedFilesKeepTheWholeRecordsAndReportTheFault) {
    const std::vector<uint8_t> twoLands = TableBytes().Land(101, 1, 1).Land(102, 1, 2);
    std::vector<uint8_t> cutShort = TableBytes().Int(2).Raw(twoLands);
    // The count and two 36-byte records make 76 bytes. Dropping one leaves the second record with
    // 35, so just the first is whole.
    cutShort.pop_back();
    // A negative count keeps nothing although two whole records follow it, while a count that is
    // too high keeps both.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t kept;
    } cases[] = {
        {"empty file", {}, 0},
        {"count cut short", {2, 0, 0}, 0},
        {"negative count", TableBytes().Int(-5).Raw(twoLands), 0},
        {"most negative count", TableBytes().Int(INT32_MIN).Raw(twoLands), 0},
        {"huge count", TableBytes().Int(INT32_MAX).Raw(twoLands), 2},
        {"count above the records", TableBytes().Int(3).Raw(twoLands), 2},
        {"last record cut short", cutShort, 1},
        {"bytes after the records", TableBytes().Int(2).Raw(twoLands).Int(7), 2},
    };
    for (const auto& c : cases) {
        ConfigTable<LandConfig> table;
        const auto report = table.Load(c.bytes);
        EXPECT_EQ(table.Size(), c.kept) << c.what;
        EXPECT_FALSE(report.Clean()) << c.what;
        // The check above does not stop the test when it fails, so this guard keeps front() off an
        // empty list.
        if (!report.problems.empty()) {
            EXPECT_NE(report.problems.front().find("table land"), std::string::npos)
                << c.what << ": " << report.problems.front();
        }
    }
}

TEST(ConfigTables, ListsByMapKeepTableOrder) {
    config::ConfigTables tables;
    // The maps alternate and 1002 comes before 1001, so the result shows both the filter and the
    // kept order.
    tables.build.Load(TableBytes()
                          .Int(4)
                          .Build(2001, 2, 1)
                          .Build(1002, 1, 2)
                          .Build(2002, 2, 2)
                          .Build(1001, 1, 1));
    const auto map1 = tables.BuildListByMapID(1);
    ASSERT_EQ(map1.size(), 2u);
    EXPECT_EQ(map1[0]->id, 1002);
    EXPECT_EQ(map1[1]->id, 1001);
    EXPECT_TRUE(tables.BuildListByMapID(3).empty());

    tables.landmark.Load(TableBytes()
                             .Int(2)
                             .Int(20002)
                             .Int(1)
                             .Int(302)
                             .Text("")
                             .Int(5)
                             .Text("")
                             .Text("")
                             .Int(20001)
                             .Int(2)
                             .Int(301)
                             .Text("")
                             .Int(2)
                             .Text("")
                             .Text(""));
    const auto marks = tables.LandmarksByMapID(1);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]->id, 20002);
}

TEST(ConfigTables, LoadDirectoryReadsEachFileAndReportsMissingOnes) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("brassmoor_tables_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream closes when the lambda returns, so the bytes are in the file before LoadDirectory
    // opens it.
    const auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    };
    write("build", TableBytes().Int(1).Build(1001, 1, 1));
    write("land.bytes", TableBytes().Int(1).Land(101, 1, 1));

    config::ConfigTables tables;
    const auto problems = tables.LoadDirectory(dir);
    EXPECT_EQ(tables.build.Size(), 1u);
    EXPECT_EQ(tables.land.Size(), 1u) << "the .bytes name is found too";
    // The two files not written give one problem each, gift_rain first, and do not stop the other
    // two from loading. The size is asserted because the next lines index the list.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("gift_rain"), std::string::npos);
    EXPECT_NE(problems[1].find("landmark"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
