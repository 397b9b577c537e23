// The storage on a real database, on whichever engine the run uses (TestDatabase.h): what a saved
// player reads back as, rollback, single-use claims and sessions. The SQLite file's own schema
// versions are tested on a file (SqliteFileTest); PostgreSQL's in PostgresStorageTest.cpp.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>
#include <filesystem>

#include "server/storage/Schema.h"
#include "server/storage/SqliteDb.h"
#include "server/storage/SqliteStorage.h"
#include "server/support/TestDatabase.h"

namespace servertest {
namespace {

using namespace server;

// A player with values away from the defaults in each kind of stored data: a fractional balance, a
// cell with a status, a box with content, landmarks and counters. A field that is not saved or
// loaded then shows up as a difference from this state.
PlayerState Sample() {
    PlayerState p;
    // The quotes and the SQL text must come back unchanged as plain text; pasted into a statement
    // they would end the string early.
    p.nick_name = "Ada 'O'; DROP TABLE players; --";
    p.coins = 1234.5;
    p.energy = 7;
    p.cells[3] = Cell{201, 1005, status::kStolen, 99, 20, 0, true};
    p.cells[4].build_id = cell::kRareBox;
    p.cells[4].box_content = 1003;
    p.landmarks = {20001, 20002};
    p.counters["merges"] = {12, 0};
    p.counters["d.merge"] = {3, 19000};
    return p;
}

class ServerStorageTest : public ::testing::Test {
  protected:
    // Declared before storage, whose initialiser calls Open() on it; for the same reason the
    // storage is destroyed first.
    TestDatabase database;
    std::unique_ptr<Storage> storage = database.Open();
};

class SqliteFileTest : public ::testing::Test {
  protected:
    // The process id and the test name keep test programs that run side by side, and the tests
    // within one program, out of each other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("brassmoor-storage-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::path file = dir / "server.db";

    void SetUp() override {
        // Clears what an interrupted run may have left under the same name. remove_all does not
        // fail when the directory is missing.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

// Reads the version over a connection of its own, so it sees what is in the file and not what a
// storage object believes. Gives -1 if the query returns no row.
int64_t UserVersion(const std::filesystem::path& file) {
    Connection db(file);
    Statement& s = db.Prepare("PRAGMA user_version");
    return s.Step() ? s.Int(0) : -1;
}

TEST_F(SqliteFileTest, ANewFileGetsTheWholeSchemaAndAReopenKeepsIt) {
    int32_t id = 0;
    {
        // The inner block closes this storage before the file is opened again, so the player read
        // below must have come from the file.
        SqliteStorage storage(file);
        storage.Transact([&](Session& db) {
            PlayerState p = Sample();
            id = db.InsertPlayer(p);
            return true;
        });
    }
    EXPECT_EQ(UserVersion(file), SchemaVersion());
    SqliteStorage reopened(file);
    reopened.Transact([&](Session& db) {
        std::optional<PlayerState> p = db.LoadPlayer(id);
        // ASSERT would not compile here, because it returns nothing from a lambda that must return
        // bool. The explicit return guards the dereference instead.
        EXPECT_TRUE(p);
        if (!p) return false;
        PlayerState expected = Sample();
        // The database chose the id, so it is filled in before the two states are compared as a
        // whole.
        expected.id = id;
        EXPECT_EQ(*p, expected) << "every field, cell, landmark and counter reads back";
        return false;
    });
}

TEST_F(SqliteFileTest, AFileFromANewerServerIsNotTouched) {
    {
        // Creates a file that holds nothing but a version above any this server knows. The block
        // closes it before the storage tries to open it.
        Connection db(file);
        db.Exec("PRAGMA user_version = 999");
    }
    // Braces are needed: SqliteStorage(file); as a statement would declare a variable called file
    // instead of opening the storage.
    EXPECT_THROW(SqliteStorage{file}, StorageError);
    EXPECT_EQ(UserVersion(file), 999);
}

// The result of the lambda decides the transaction: true commits, false rolls back. Each later
// step checks the balance of 1 left by the first save, so a change that leaks from a rolled-back
// step would show.
TEST_F(ServerStorageTest, SavingWritesChangesAndARefusalRollsBack) {
    int32_t id = 0;
    storage->Transact([&](Session& db) {
        PlayerState p = Sample();
        id = db.InsertPlayer(p);
        return true;
    });
    storage->Transact([&](Session& db) {
        // loaded is kept as it was read and handed to SavePlayer beside the changed copy, so the
        // save has both the old and the new state.
        PlayerState loaded = *db.LoadPlayer(id);
        PlayerState p = loaded;
        p.coins = 1;
        // One change of each kind follows: a cell emptied, a landmark dropped, a counter removed
        // and a counter added.
        p.cells[3].build_id = cell::kEmpty;
        p.landmarks = {20002};
        p.counters.erase("d.merge");
        p.counters["sales"] = {2, 0};
        db.SavePlayer(p, &loaded);
        return true;
    });
    storage->Transact([&](Session& db) {
        PlayerState loaded = *db.LoadPlayer(id);
        PlayerState p = loaded;
        p.coins = 999999;
        db.SavePlayer(p, &loaded);
        return false;  // a refused command
    });
    storage->Transact([&](Session& db) {
        const PlayerState p = *db.LoadPlayer(id);
        EXPECT_EQ(p.coins, 1);
        EXPECT_EQ(p.cells[3].build_id, cell::kEmpty);
        // Emptying the cell cleared the building only; the land id from Sample() is still there.
        EXPECT_EQ(p.cells[3].land_id, 201);
        EXPECT_EQ(p.landmarks, std::vector<int32_t>{20002});
        EXPECT_FALSE(p.counters.contains("d.merge"));
        EXPECT_EQ(p.counters.at("sales").value, 2);
        return false;
    });
    // An exception rolls back too, and the storage stays usable.
    EXPECT_THROW(storage->Transact([&](Session& db) -> bool {
        // This lambda states its bool result because it ends in a throw, with no return statement
        // to deduce it from.
        PlayerState loaded = *db.LoadPlayer(id);
        PlayerState p = loaded;
        p.coins = 5;
        db.SavePlayer(p, &loaded);
        throw StorageError("disk on fire");
    }),
                 StorageError);
    storage->Transact([&](Session& db) {
        EXPECT_EQ(db.LoadPlayer(id)->coins, 1);
        return false;
    });
    // The database itself refuses a negative balance.
    EXPECT_THROW(storage->Transact([&](Session& db) {
        PlayerState loaded = *db.LoadPlayer(id);
        PlayerState p = loaded;
        // The lambda returns true, so the error comes from the database rejecting the write and
        // not from a rollback that was asked for.
        p.coins = -1;
        db.SavePlayer(p, &loaded);
        return true;
    }),
                 StorageError);
}

TEST_F(ServerStorageTest, AClaimIsTakenOnceByItsOwnerWithinItsTime) {
    storage->Transact([&](Session& db) {
        PlayerState a, b;
        // InsertPlayer also writes the new id into the state it is given, and the claim calls
        // below rely on a.id and b.id.
        db.InsertPlayer(a);
        db.InsertPlayer(b);
        db.AddClaim(Claim{"hash-1", a.id, ClaimKind::NewLevel, 50, 2, 1002, 1000});
        EXPECT_FALSE(db.TakeClaim("hash-1", b.id, ClaimKind::NewLevel, 1001, 0)) << "not b's";
        EXPECT_FALSE(db.TakeClaim("hash-1", a.id, ClaimKind::SlotWin, 1001, 0)) << "other kind";
        // The last argument is the oldest time still accepted. The claim carries 1000, so a bound
        // of 1001 rejects it and a bound of 0 lets it through.
        EXPECT_FALSE(db.TakeClaim("hash-1", a.id, ClaimKind::NewLevel, 1001, 1001)) << "too old";
        // The three failed attempts must not have used the claim up, or this one would find
        // nothing.
        const std::optional<Claim> c = db.TakeClaim("hash-1", a.id, ClaimKind::NewLevel, 1001, 0);
        EXPECT_TRUE(c);
        if (c) {
            EXPECT_EQ(c->amount, 50);
            EXPECT_EQ(c->multiple, 2);
            EXPECT_EQ(c->ref, 1002);
        }
        EXPECT_FALSE(db.TakeClaim("hash-1", a.id, ClaimKind::NewLevel, 1002, 0)) << "once";
        return true;
    });
}

TEST_F(ServerStorageTest, SessionsExpireAndOnlyTheNewestAreKept) {
    storage->Transact([&](Session& db) {
        PlayerState a;
        db.InsertPlayer(a);
        int64_t last = 0;
        for (int i = 0; i < 7; ++i) last = db.AddSession("token-" + std::to_string(i), a.id, 2000);
        // The expiry time itself is already too late: a session that runs to 2000 is found at 1999
        // and no longer at 2000.
        EXPECT_EQ(db.FindSession("token-0", 1999), a.id);
        EXPECT_FALSE(db.FindSession("token-0", 2000)) << "expired";
        // Keeps three of the seven sessions. At time 1500 none has expired, so tokens 0 to 3 go
        // because of the count alone, and 4 to 6 stay.
        db.PruneSessions(a.id, 1500, 3, last);
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(db.FindSession("token-" + std::to_string(i), 1500));
        for (int i = 4; i < 7; ++i)
            EXPECT_EQ(db.FindSession("token-" + std::to_string(i), 1500), a.id);
        return true;
    });
}

TEST_F(ServerStorageTest, AnAllowanceCountsUsesUpToItsLimitWithinOnePeriod) {
    storage->Transact([&](Session& db) {
        struct Take {
            const char* key;
            int64_t period;
            bool taken;
        };
        const Take takes[] = {
            {"a", 60, true},  {"a", 60, true},  {"a", 60, false},   // the limit is two
            {"b", 60, true},                                        // another key counts alone
            {"a", 120, true}, {"a", 120, true}, {"a", 120, false},  // a new period starts over
            {"a", 60, false},  // each period keeps its own count
        };
        // The rows run in order and each depends on the uses counted before it; the last one
        // returns to period 60 after 120 and finds it still full.
        for (const Take& t : takes) {
            EXPECT_EQ(db.TakeAllowance(t.key, t.period, 2), t.taken) << t.key << " " << t.period;
        }
        EXPECT_FALSE(db.TakeAllowance("c", 60, 0)) << "a limit of none allows none";
        // Period 60 lies below 61 and is dropped. b already had one use there, so with a limit of
        // 1 the next line would fail if the count had survived.
        db.PruneOld(61);
        EXPECT_TRUE(db.TakeAllowance("b", 60, 1)) << "the pruned count starts again";
        return true;
    });
    // A rolled-back transaction counted nothing.
    storage->Transact([&](Session& db) {
        EXPECT_TRUE(db.TakeAllowance("d", 60, 1));
        return false;
    });
    storage->Transact([&](Session& db) {
        // The limit is 1, so this succeeds only if the rolled-back use above was not counted.
        EXPECT_TRUE(db.TakeAllowance("d", 60, 1));
        return true;
    });
}

TEST_F(ServerStorageTest, TwoStoragesOnOneDatabaseSeeEachOthersCommits) {
    // Opened before the player is inserted, so the second storage has to see a commit made after
    // it was opened.
    const std::unique_ptr<Storage> second = database.Open();
    int32_t id = 0;
    storage->Transact([&](Session& db) {
        PlayerState p = Sample();
        id = db.InsertPlayer(p);
        return true;
    });
    second->Transact([&](Session& db) {
        EXPECT_TRUE(db.LoadPlayer(id));
        return false;
    });
}

}  // namespace
}  // namespace servertest
