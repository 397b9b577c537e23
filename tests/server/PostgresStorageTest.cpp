// The PostgreSQL storage as several server processes use it (each storage here stands for one
// process, with its own connections): the schema made once however many start together, a
// database of a newer server left alone, and the guarantees the rules rely on across processes:
// a claim pays once, a balance never goes negative and no update is lost, a deadlock between two
// transactions is run again instead of failing. Run only beside a throwaway PostgreSQL.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "server/Server.h"
#include "server/storage/PgConnection.h"
#include "server/storage/PostgresStorage.h"
#include "server/storage/Schema.h"
#include "server/support/TestDatabase.h"
#include "server/support/TestServer.h"
#include "support/cipher_vector.h"

namespace servertest {
namespace {

using namespace server;
using namespace std::chrono_literals;

class PostgresStorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!OnPostgresql()) GTEST_SKIP() << "runs beside a throwaway PostgreSQL only";
        database = std::make_unique<TestDatabase>();
    }

    std::unique_ptr<PostgresStorage> Open(int connections = 8) const {
        PostgresOptions o;
        o.url = database->Url();
        o.connections = connections;
        return std::make_unique<PostgresStorage>(o);
    }

    int64_t Version() const {
        PgConnection db(database->Url());
        return db.Run("SELECT version FROM schema_version").At(0).Int(0);
    }

    int32_t AddPlayer(Storage& storage, double coins) const {
        int32_t id = 0;
        storage.Transact([&](Session& db) {
            PlayerState p;
            p.coins = coins;
            id = db.InsertPlayer(p);
            return true;
        });
        return id;
    }

    std::unique_ptr<TestDatabase> database;
};

TEST_F(PostgresStorageTest, ProcessesStartingTogetherMakeTheSchemaOnceAndAPlayerReadsBackWhole) {
    std::vector<std::unique_ptr<PostgresStorage>> storages(6);
    std::vector<std::thread> starts;
    std::atomic<int> failed{0};
    for (auto& s : storages) {
        starts.emplace_back([&] {
            try {
                s = Open(2);
            } catch (const std::exception& e) {
                ++failed;
                ADD_FAILURE() << e.what();
            }
        });
    }
    for (auto& t : starts) t.join();
    ASSERT_EQ(failed, 0);
    EXPECT_EQ(Version(), kSchemaVersion);

    PlayerState sample;
    sample.nick_name = "Ada 'O'; DROP TABLE players; -- \xE2\x9C\x93";
    sample.coins = 1234.5678901234567;
    sample.offline_coin = 1e-7;
    sample.energy = 7;
    sample.created_at = 1'700'000'000'123;
    sample.cells[3] = Cell{201, 1005, status::kStolen, 99, 20, 0, true};
    sample.cells[4].build_id = cell::kRareBox;
    sample.cells[4].box_content = 1003;
    sample.landmarks = {20001, 20002};
    sample.counters["merges"] = {12, 0};
    sample.counters["d.merge"] = {3, 19000};
    int32_t id = 0;
    storages[0]->Transact([&](Session& db) {
        PlayerState p = sample;
        id = db.InsertPlayer(p);
        return true;
    });
    storages[5]->Transact([&](Session& db) {
        const std::optional<PlayerState> p = db.LoadPlayer(id);
        EXPECT_TRUE(p);
        if (!p) return false;
        PlayerState expected = sample;
        expected.id = id;
        EXPECT_EQ(*p, expected) << "every field, cell, landmark and counter reads back exactly";
        return false;
    });
}

TEST_F(PostgresStorageTest, ADatabaseFromANewerServerIsNotTouched) {
    Open();
    {
        PgConnection db(database->Url());
        db.Exec("UPDATE schema_version SET version = 999");
    }
    EXPECT_THROW(Open(), StorageError);
    EXPECT_EQ(Version(), 999);
}

TEST_F(PostgresStorageTest, AClaimTakenAtOnceFromTwoProcessesPaysOnce) {
    const auto first = Open(), second = Open();
    const int32_t id = AddPlayer(*first, 0);
    for (int round = 0; round < 5; ++round) {
        const std::string hash = "claim-" + std::to_string(round);
        first->Transact([&](Session& db) {
            db.AddClaim(Claim{hash, id, ClaimKind::NewLevel, 50, 1, 1002, 1000});
            return true;
        });
        std::atomic<int> paid{0};
        std::vector<std::thread> takers;
        for (int i = 0; i < 16; ++i) {
            Storage& storage = i % 2 ? *first : *second;
            takers.emplace_back([&storage, &paid, &hash, id] {
                storage.Transact([&](Session& db) {
                    if (db.TakeClaim(hash, id, ClaimKind::NewLevel, 1001, 0)) ++paid;
                    return true;
                });
            });
        }
        for (auto& t : takers) t.join();
        EXPECT_EQ(paid, 1) << "round " << round;
    }
    first->Transact([&](Session& db) {
        EXPECT_EQ(db.ClaimsUsed(id), 5);
        return false;
    });
}

TEST_F(PostgresStorageTest, AnAllowanceIsCountedTogetherByEveryProcess) {
    const auto first = Open(), second = Open();
    int taken = 0;
    for (int i = 0; i < 10; ++i) {
        (i % 2 ? *first : *second).Transact([&](Session& db) {
            if (db.TakeAllowance("new-town 127.0.0.1", 600, 5)) ++taken;
            return true;
        });
    }
    EXPECT_EQ(taken, 5) << "each process alone would have allowed five";
}

TEST_F(PostgresStorageTest, SpendingFromTwoProcessesAtOnceLosesNoUpdateAndNeverGoesNegative) {
    const auto first = Open(), second = Open();
    constexpr double kStart = 100, kPrice = 7;
    const int32_t id = AddPlayer(*first, kStart);
    std::atomic<int> spent{0};
    std::vector<std::thread> spenders;
    for (int i = 0; i < 12; ++i) {
        Storage& storage = i % 2 ? *first : *second;
        spenders.emplace_back([&storage, &spent, id] {
            for (int n = 0; n < 4; ++n) {
                storage.Transact([&](Session& db) {
                    const PlayerState loaded = *db.LoadPlayer(id);
                    if (loaded.coins < kPrice) return false;  // refused: too few coins
                    PlayerState p = loaded;
                    p.coins -= kPrice;
                    ++p.counters["buys"].value;
                    // Give the other process every chance to read the same balance.
                    std::this_thread::sleep_for(1ms);
                    db.SavePlayer(p, &loaded);
                    ++spent;
                    return true;
                });
            }
        });
    }
    for (auto& t : spenders) t.join();
    const int affordable = static_cast<int>(kStart / kPrice);
    EXPECT_EQ(spent, affordable);
    first->Transact([&](Session& db) {
        const PlayerState p = *db.LoadPlayer(id);
        EXPECT_EQ(p.coins, kStart - kPrice * affordable);
        EXPECT_GE(p.coins, 0);
        EXPECT_EQ(p.counters.at("buys").value, affordable);
        return false;
    });
}

TEST_F(PostgresStorageTest, TwoTransactionsLockingTwoPlayersInOppositeOrderBothComplete) {
    const auto first = Open(), second = Open();
    const int32_t a = AddPlayer(*first, 10), b = AddPlayer(*first, 10);
    const auto give = [](Storage& storage, int32_t from, int32_t to) {
        storage.Transact([&](Session& db) {
            const PlayerState loadedFrom = *db.LoadPlayer(from);
            std::this_thread::sleep_for(50ms);  // the other transaction locks its first player
            const PlayerState loadedTo = *db.LoadPlayer(to);
            PlayerState f = loadedFrom, t = loadedTo;
            f.coins -= 1;
            t.coins += 1;
            db.SavePlayer(f, &loadedFrom);
            db.SavePlayer(t, &loadedTo);
            return true;
        });
    };
    std::thread one([&] { give(*first, a, b); });
    std::thread two([&] { give(*second, b, a); });
    one.join();
    two.join();
    EXPECT_EQ(first->Retries() + second->Retries(), 1) << "the deadlock's loser ran again";
    first->Transact([&](Session& db) {
        EXPECT_EQ(db.LoadPlayer(a)->coins, 10);
        EXPECT_EQ(db.LoadPlayer(b)->coins, 10);
        return false;
    });
}

TEST_F(PostgresStorageTest, ConnectionsCutByTheDatabaseAreReplacedWithoutAFailedTransaction) {
    const auto storage = Open(4);
    const int32_t id = AddPlayer(*storage, 10);
    // Four connections in the pool, as after a busy moment.
    std::vector<std::thread> busy;
    for (int i = 0; i < 4; ++i) {
        busy.emplace_back([&] {
            storage->Transact([&](Session& db) {
                std::this_thread::sleep_for(20ms);
                return db.LoadPlayer(id).has_value();
            });
        });
    }
    for (auto& t : busy) t.join();
    {
        // As a restart of the database does to every connection it had.
        PgConnection admin(PostgresqlAdminUrl());
        PgParams name;
        name.Bind(1, database->Name());
        const PgResult cut = admin.Run(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = $1", name);
        ASSERT_GE(cut.Rows(), 1);
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_NO_THROW(storage->Transact([&](Session& db) {
            const PlayerState loaded = *db.LoadPlayer(id);
            PlayerState p = loaded;
            p.coins += 1;
            db.SavePlayer(p, &loaded);
            return true;
        }));
    }
    storage->Transact([&](Session& db) {
        EXPECT_EQ(db.LoadPlayer(id)->coins, 16);
        return false;
    });
}

TEST_F(PostgresStorageTest, ServersStartingTogetherOnOneDatabaseSeedTheBotTownsOnce) {
    std::vector<std::unique_ptr<Server>> servers(4);
    std::vector<std::thread> starts;
    for (auto& s : servers) {
        starts.emplace_back([&] {
            ServerConfig config;
            config.settings.cipherKey = std::string(testsupport::kCipherTestKey);
            config.settings.tuning = TestTuning();
            config.settings.threads = 2;
            database->Use(config.settings);
            config.quiet = true;
            std::string error;
            s = Server::Create(std::move(config), &error);
            EXPECT_TRUE(s) << error;
        });
    }
    for (auto& t : starts) t.join();
    database->Open()->Transact([&](Session& db) {
        EXPECT_EQ(db.PlayerIds(PlayerKind::Bot).size(),
                  static_cast<size_t>(TestTuning().social.bots));
        return false;
    });
}

TEST(PostgresConnectionTest, AnUnreachableServerIsAnErrorThatKeepsThePasswordToItself) {
    try {
        PgConnection db(
            "postgresql://someone:hunter2-secret@127.0.0.1:1/nothing?connect_timeout=2");
        FAIL() << "connected to nothing";
    } catch (const StorageError& e) {
        EXPECT_EQ(std::string(e.what()).find("hunter2-secret"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace servertest
