// The town commands over HTTP on a fresh database: buying, merging, moving, selling, boxes, the
// ping's income, offline earnings and the rewards around building, with their refusals.

#include <gtest/gtest.h>

#include <cmath>

#include "server/ServerSettings.h"
#include "server/rules/GameData.h"
#include "server/rules/Refusal.h"
#include "server/support/TestServer.h"

namespace servertest {
namespace {

using net::CmdEnum;
using server::ErrorCode;
namespace cell = server::cell;

int32_t Id(int level) {
    return Game().BuildingOfLevel(level).id;
}

// A new guest on a fresh server for each test. Place sets up a board directly in the stored state,
// the command helpers act on it over HTTP, and LandAt and BuildAt read the result back as the
// client would see it.
class ServerTownTest : public ::testing::Test {
  protected:
    TestServer server;
    TestClient player{server};

    void SetUp() override { player.LoginAsGuest("town-device"); }

    net::ConfigData Town() {
        const net::Config c =
            player.Post<net::Config>(CmdEnum::GAME_INIT, Map<net::ContinueBuildBoxForm>());
        EXPECT_EQ(c.code, 0) << c.error;
        return c.data;
    }
    // Commands name a land id while the tests think in cells counted from 0, so this translates.
    // It makes a full request each time and thus reflects the latest edit or command.
    int32_t LandAt(int index) {
        return Town().map_info.build_info[static_cast<size_t>(index)].land_id;
    }
    int32_t BuildAt(int index) {
        return Town().map_info.build_info[static_cast<size_t>(index)].build_id;
    }

    template <class Form>
    static Form Map() {
        Form f;
        f.map_id = 1;
        return f;
    }

    // Returns the whole answer without checking its code, so a test can look at a refusal as well
    // as at a success.
    net::BuyBuild Buy(int32_t isSuper = 0, int32_t isWatch = 0) {
        auto f = Map<net::BuyBuildForm>();
        f.is_super = isSuper;
        f.is_watch = isWatch;
        return player.Post<net::BuyBuild>(CmdEnum::BUY_BUILD, f);
    }
    // The building on fromLand goes onto toLand, which ends up with the result. Equal buildings
    // merge, different ones swap, and an empty target makes it a plain move.
    net::Compose Merge(int32_t fromLand, int32_t toLand) {
        auto f = Map<net::ComposeBuildForm>();
        f.from_land_id = fromLand;
        f.to_land_id = toLand;
        return player.Post<net::Compose>(CmdEnum::COMPOSE_BUILD, f);
    }
    net::Heart Ping() {
        return player.Post<net::Heart>(CmdEnum::BUILD_PRODUCT_COIN, net::BuildProductCoinForm{});
    }
    // Puts buildings on the first cells, by level (0 leaves a cell empty).
    void Place(std::initializer_list<int> levels, double coins = -1) {
        // Only the listed cells are written, and only their building: a status stays as it was. An
        // empty list changes the coins alone, and a negative amount leaves the coins alone.
        server.Edit(player.UserId(), [&](server::PlayerState& p) {
            int i = 0;
            for (const int level : levels) {
                p.cells[static_cast<size_t>(i++)].build_id = level > 0 ? Id(level) : cell::kEmpty;
            }
            if (coins >= 0) {
                p.coins = coins;
                p.income_at = server.Clock().Now();  // the balance is exact as of now
            }
        });
    }
};

TEST_F(ServerTownTest, BuyingPlacesTheOfferedBuildingAndChargesItsPrice) {
    // The offer is read first because the purchase must match what the client was shown: the same
    // cell, building and price.
    const net::PreBuildInfo offer = Town().pre_build_info;
    ASSERT_EQ(offer.build_type, 0);
    const double coins = server.Load(player.UserId()).coins;

    const net::BuyBuild bought = Buy();
    ASSERT_EQ(bought.code, 0) << bought.error;
    EXPECT_EQ(bought.data.land_id, offer.land_id);
    EXPECT_EQ(bought.data.build_id, offer.build_id);
    EXPECT_EQ(bought.data.coin, coins - offer.coin);
    EXPECT_GT(bought.data.pre_build_info.coin, offer.coin) << "each purchase makes the next dearer";
    EXPECT_NE(bought.data.pre_build_info.land_id, offer.land_id) << "the next goes elsewhere";
    EXPECT_EQ(bought.data.upgrade.build_id, 0) << "a town's first building is no new level";
    EXPECT_EQ(BuildAt(0), offer.build_id);
}

// The tutorial leads a new mayor through two purchases and a merge of them: with the starting
// coins the two land side by side on the first cells, as the same building, and merging them
// ends the tutorial.
TEST_F(ServerTownTest, ANewMayorsFirstTwoPurchasesLandSideBySideAndEqualSoTheyMerge) {
    ASSERT_EQ(server.Load(player.UserId()).guide, 0);
    const net::BuyBuild first = Buy();
    ASSERT_EQ(first.code, 0) << first.error;
    const net::BuyBuild second = Buy();
    ASSERT_EQ(second.code, 0) << second.error << " (the starting coins pay for both)";
    EXPECT_EQ(first.data.land_id, LandAt(0));
    EXPECT_EQ(second.data.land_id, LandAt(1));
    EXPECT_EQ(first.data.build_id, second.data.build_id);
    EXPECT_EQ(first.data.build_type, 0);
    EXPECT_EQ(second.data.build_type, 0) << "no better building on offer to choose instead";
    // The second building goes onto the first, so the result is looked for on cell 0.
    const net::Compose merged = Merge(second.data.land_id, first.data.land_id);
    ASSERT_EQ(merged.code, 0) << merged.error;
    // The merged building is found through next_id, so the test holds whichever building the offer
    // starts with.
    EXPECT_EQ(BuildAt(0), Game().Building(first.data.build_id)->next_id);
    // guide is 0 while the tutorial runs and 1 once it is over.
    EXPECT_EQ(server.Load(player.UserId()).guide, 1);
}

// Even where every purchase offers the better building, the tutorial's do not (the client
// would open the choice instead of buying); after it they do.
TEST(ServerTutorialTest, NoBetterBuildingIsOfferedWhileTheTutorialRuns) {
    server::Tuning tuning = TestTuning();
    // At 1 every purchase is due a better offer, so only the tutorial can be holding it back.
    tuning.buy.super_every = 1;
    TestServer server(tuning);
    TestClient player{server};
    player.LoginAsGuest("tutorial-device");
    net::BuyBuildForm form;
    form.map_id = 1;
    for (int i = 0; i < 2; ++i) {
        const net::BuyBuild bought = player.Post<net::BuyBuild>(CmdEnum::BUY_BUILD, form);
        ASSERT_EQ(bought.code, 0) << bought.error;
        EXPECT_EQ(bought.data.pre_build_info.is_super, 0) << "purchase " << i + 1;
    }
    // Ends the tutorial by editing guide instead of merging, and adds coins so that a third
    // purchase can be paid for.
    server.Edit(player.UserId(), [](server::PlayerState& p) {
        p.guide = 1;
        p.coins = 1000;
    });
    const net::BuyBuild after = player.Post<net::BuyBuild>(CmdEnum::BUY_BUILD, form);
    ASSERT_EQ(after.code, 0) << after.error;
    EXPECT_GT(after.data.pre_build_info.is_super, 0);
}

TEST_F(ServerTownTest, PurchasesWithoutCoinsOrWithoutAFreeCellAreRefused) {
    Place({}, 0);
    // A negative build_type tells why there is no ordinary purchase: -1 for too few coins and -2
    // for no free cell. -3 marks a free building offered for a video.
    EXPECT_EQ(Town().pre_build_info.build_type, -1);
    EXPECT_EQ(Buy().code, Code(ErrorCode::NotEnoughCoins));
    EXPECT_EQ(BuildAt(0), cell::kEmpty);

    // With coins but every open cell taken by buildings it cannot merge with.
    Place({2, 3, 4, 5, 6, 7}, 1e6);
    EXPECT_EQ(Town().pre_build_info.build_type, -2);
    EXPECT_EQ(Buy().code, Code(ErrorCode::NoFreeCell));
    EXPECT_EQ(server.Load(player.UserId()).coins, 1e6);

    // With an equal building on a full board, the purchase merges into it at once.
    Place({1, 3, 4, 5, 6, 7});
    const net::BuyBuild merged = Buy();
    ASSERT_EQ(merged.code, 0) << merged.error;
    // build_type 1 marks a purchase that merged on arrival, and build_id then names the result,
    // level 2, and not the level 1 building that was bought.
    EXPECT_EQ(merged.data.build_type, 1);
    EXPECT_EQ(merged.data.build_id, Id(2));
    EXPECT_EQ(BuildAt(0), Id(2));
}

TEST_F(ServerTownTest, OutOfCoinsAVideoBuysUpToTheDailyCount) {
    Place({}, 0);
    const int32_t daily = TestTuning().buy.ad_purchases_daily;
    for (int32_t i = 0; i < daily; ++i) {
        const net::BuyBuild b = Buy(0, /*isWatch=*/1);
        ASSERT_EQ(b.code, 0) << b.error;
        // The answer counts the videos left after this one: with a daily limit of 3 it would
        // report 2, 1 and 0.
        EXPECT_EQ(b.data.buy_build_ad_times, daily - i - 1);
        EXPECT_EQ(b.data.coin, 0) << "a video purchase costs nothing";
    }
    EXPECT_EQ(Buy(0, 1).code, Code(ErrorCode::DailyLimit));
    server.Clock().Advance(86400);
    // The buildings bought above may have earned coins over the day, and a video is offered only
    // while coins are short, so the balance goes back to 0.
    Place({}, 0);
    EXPECT_EQ(Buy(0, 1).code, 0) << "a new day, new videos";
    // With coins enough a video is not what is on offer.
    Place({}, 1e6);
    EXPECT_EQ(Buy(0, 1).code, Code(ErrorCode::BadArgument));
}

TEST_F(ServerTownTest, MergingRaisesALevelAndItsRewardIsPaidOnce) {
    Place({1, 1});
    const net::Compose merged = Merge(LandAt(0), LandAt(1));
    ASSERT_EQ(merged.code, 0) << merged.error;
    ASSERT_EQ(merged.data.update_land.size(), 2u);
    // update_land lists the source cell first and the target second.
    EXPECT_EQ(merged.data.update_land[0].build_id, cell::kEmpty);
    EXPECT_EQ(merged.data.update_land[1].build_id, Id(2));
    // land_index counts from 1, so the cell at index 1 is reported as 2.
    EXPECT_EQ(merged.data.update_land[1].land_index, 2);
    const net::UpgradeInfo& up = merged.data.upgrade;
    EXPECT_EQ(up.build_id, Id(2));
    // This string is the ticket for the level's reward: the claim below has to send it back
    // together with the building it was issued for.
    ASSERT_EQ(up.rand_string.size(), 32u);

    // The level opened its land.
    const config::LandConfig* opened = Game().Land(Game().BuildingOfLevel(2).unlock_land);
    ASSERT_NE(opened, nullptr);
    // The land's index counts from 1 as well, hence the - 1. A cell that had not been opened would
    // read kLocked instead of kEmpty.
    EXPECT_EQ(BuildAt(opened->index - 1), cell::kEmpty);
    EXPECT_EQ(server.Load(player.UserId()).guide, 1) << "the first merge ends the tutorial";

    net::ReceiveUpgradeRewardForm claim;
    claim.map_id = 1;
    claim.build_id = up.build_id;
    claim.rand_string = up.rand_string;
    claim.is_double = 1;  // level 2 is not doubled: paid plain
    // Claiming the ticket for another level must fail without using it up, since the correct claim
    // is made straight after.
    net::ReceiveUpgradeRewardForm wrongLevel = claim;
    wrongLevel.build_id = Id(3);
    EXPECT_EQ(player.Code(CmdEnum::RECEIVE_UPGRADE_REWARD, wrongLevel), Code(ErrorCode::ClaimUsed));

    const double before = server.Load(player.UserId()).coins;
    const auto paid =
        player.Post<net::ReceiveUpgradeReward>(CmdEnum::RECEIVE_UPGRADE_REWARD, claim);
    ASSERT_EQ(paid.code, 0) << paid.error;
    EXPECT_EQ(paid.data.add_coin, up.reward_coin);
    EXPECT_EQ(paid.data.coin, before + up.reward_coin);
    EXPECT_EQ(player.Code(CmdEnum::RECEIVE_UPGRADE_REWARD, claim), Code(ErrorCode::ClaimUsed));
    EXPECT_EQ(server.Load(player.UserId()).coins, before + up.reward_coin);

    // Another player cannot use it either.
    TestClient other(server);
    other.LoginAsGuest("other-device");
    EXPECT_EQ(other.Code(CmdEnum::RECEIVE_UPGRADE_REWARD, claim), Code(ErrorCode::ClaimUsed));
}

TEST_F(ServerTownTest, AMergeOfCellsThatDoNotHoldWhatTheFormSaysIsRefused) {
    Place({3, 0, 3});
    // The stolen building on cell 3 is of the same level as those on cells 0 and 2, so only its
    // status stands in the way of a merge.
    server.Edit(player.UserId(), [](server::PlayerState& p) {
        p.cells[3].build_id = Id(3);
        p.cells[3].status = server::status::kStolen;
        p.cells[3].status_until = 1'700'000'000 + 3600;
    });
    const int32_t lockedLand = LandAt(19);
    ASSERT_EQ(BuildAt(19), cell::kLocked);
    // The golden land belongs to the same cell as its plain land but has an id of its own, which
    // must not work yet. Without a golden land for cell 0, 999 stands in as an id that is not on
    // the board.
    const int32_t goldOfCell0 = Game().GoldLand(0) ? Game().GoldLand(0)->id : 999;
    struct Case {
        const char* what;
        int32_t from, to;
    };
    const Case cases[] = {
        {"from an empty cell", LandAt(1), LandAt(0)},
        {"onto locked land", LandAt(0), lockedLand},
        {"onto itself", LandAt(0), LandAt(0)},
        {"a land that is not on the board", 999999, LandAt(2)},
        {"a cell's golden land before it turned golden", goldOfCell0, LandAt(2)},
        {"onto a stolen building", LandAt(0), LandAt(3)},
        {"a stolen building", LandAt(3), LandAt(1)},
    };
    // Taken after all edits and compared as a whole after the loop, so a change to any cell by a
    // refused merge shows up.
    const net::MapInfo before = Town().map_info;
    for (const Case& c : cases) {
        const net::Compose r = Merge(c.from, c.to);
        EXPECT_EQ(r.code, Code(ErrorCode::CellMismatch)) << c.what;
    }
    EXPECT_EQ(Town().map_info, before) << "no refusal changed the town";
}

TEST(ServerTownBonusBoxTest, ABonusBoxOnTheFreedCellLeavesTheMergeAnswerAsTheMergeLeftIt) {
    server::Tuning t = TestTuning();
    // At 1 each merge drops a box, so one merge is enough to see it.
    t.level.merge_box_every = 1;
    TestServer server(t);
    TestClient player(server);
    player.LoginAsGuest("bonus-device");
    server.Edit(player.UserId(), [](server::PlayerState& p) {
        const int32_t filler = Id(5);
        // Six filled cells leave no room, so the only cell the box can use is the one the merge
        // frees.
        for (int i = 0; i < 6; ++i) p.cells[static_cast<size_t>(i)].build_id = filler;
        p.cells[0].build_id = Id(1);
        p.cells[1].build_id = Id(1);
        p.max_level = 5;  // no new level, so no land opens
        p.max_build_id = filler;
    });
    const auto town =
        player.Post<net::Config>(CmdEnum::GAME_INIT, net::ContinueBuildBoxForm{{}, 1});
    net::ComposeBuildForm f;
    f.map_id = 1;
    f.from_land_id = town.data.map_info.build_info[0].land_id;
    f.to_land_id = town.data.map_info.build_info[1].land_id;
    const net::Compose merged = player.Post<net::Compose>(CmdEnum::COMPOSE_BUILD, f);
    ASSERT_EQ(merged.code, 0) << merged.error;
    // The answer reports the merge and the box separately: the source cell reads as empty here and
    // build_box says what then landed on it. A fresh load further down shows the box on cell 0.
    EXPECT_EQ(merged.data.update_land[0].build_id, cell::kEmpty) << "as the merge left it";
    EXPECT_EQ(merged.data.build_box.land_id, f.from_land_id) << "the only free cell";
    EXPECT_EQ(merged.data.build_box.build_id, cell::kNormalBox);
    const auto after =
        player.Post<net::Config>(CmdEnum::GAME_INIT, net::ContinueBuildBoxForm{{}, 1});
    EXPECT_EQ(after.data.map_info.build_info[0].build_id, cell::kNormalBox);
}

TEST_F(ServerTownTest, MovingAndSwappingKeepTheLandsWithTheirCells) {
    Place({3, 0, 4});
    Merge(LandAt(0), LandAt(1));  // onto the empty cell
    EXPECT_EQ(BuildAt(0), cell::kEmpty);
    EXPECT_EQ(BuildAt(1), Id(3));
    // Levels 3 and 4 cannot merge, so the two buildings change places.
    const net::Compose swapped = Merge(LandAt(1), LandAt(2));
    ASSERT_EQ(swapped.code, 0);
    EXPECT_EQ(BuildAt(1), Id(4));
    EXPECT_EQ(BuildAt(2), Id(3));
    EXPECT_EQ(swapped.data.upgrade.build_id, 0);
}

TEST_F(ServerTownTest, SellingPaysAShareOfTheBasePriceAndFreesTheCell) {
    // Starting from 0 coins makes the new balance equal to the proceeds.
    Place({5}, 0);
    net::DestroyBuildForm sell;
    sell.map_id = 1;
    sell.land_id = LandAt(0);
    const auto sold = player.Post<net::DestroyBuild>(CmdEnum::DESTROY_BUILD, sell);
    ASSERT_EQ(sold.code, 0) << sold.error;
    // Rounded to whole coins as the server does it, so that the exact comparison holds.
    const double expected =
        std::round(Game().BuildingOfLevel(5).base_coin * TestTuning().buy.sell_fraction);
    EXPECT_EQ(sold.data.add_coin, expected);
    EXPECT_EQ(sold.data.coin, expected);
    EXPECT_EQ(BuildAt(0), cell::kEmpty);
    EXPECT_EQ(player.Code(CmdEnum::DESTROY_BUILD, sell), Code(ErrorCode::CellMismatch));
}

TEST_F(ServerTownTest, ABoxOpensIntoTheBuildingItWasDroppedWith) {
    server.Edit(player.UserId(), [](server::PlayerState& p) {
        p.cells[4].build_id = cell::kRareBox;
        // The content is fixed when the box is dropped and not drawn on opening, which lets the
        // test name the building it expects.
        p.cells[4].box_content = Id(3);
    });
    net::OpenBuildBoxForm open;
    open.map_id = 1;
    open.land_id = LandAt(4);
    const auto opened = player.Post<net::OpenBuildBox>(CmdEnum::OPEN_BUILD_BOX, open);
    ASSERT_EQ(opened.code, 0) << opened.error;
    EXPECT_EQ(opened.data.build_id, Id(3));
    EXPECT_EQ(opened.data.land_id, open.land_id);
    EXPECT_EQ(BuildAt(4), Id(3));
    // Once opened, the cell holds a building, so a repeated request no longer finds a box there.
    EXPECT_EQ(player.Code(CmdEnum::OPEN_BUILD_BOX, open), Code(ErrorCode::CellMismatch));
}

TEST_F(ServerTownTest, ThePingReportsTheIncomeOfASimulatedHour) {
    Place({1, 2, 3}, 0);
    server.Edit(player.UserId(), [](server::PlayerState& p) {
        p.cells[2].status = server::status::kRobbed;  // recovering for the first half hour
        // Counted from income_at, which Place has just set to the current time. 1800 is a multiple
        // of the 3-second step, so the recovery ends exactly on a ping.
        p.cells[2].status_until = p.income_at + 1800;
    });
    double reported = 0;
    for (int t = 0; t < 3600; t += 3) {
        server.Clock().Advance(3);
        const net::Heart h = Ping();
        ASSERT_EQ(h.code, 0) << h.error;
        reported += h.data.add_coin;
    }
    const auto produce = [](int level) {
        return Game().BuildingOfLevel(level).produce_coin_amount;
    };
    // Levels 1 and 2 earn for the full 3600 seconds, level 3 only for the 1800 after it has
    // recovered.
    const double expected = (produce(1) + produce(2)) * 3600 + produce(3) * 1800;
    const double balance = server.Load(player.UserId()).coins;
    // The balance adds up 1200 fractional amounts, so a small relative error is allowed.
    EXPECT_NEAR(balance, expected, 1e-6 * expected);
    // 3600 seconds in steps of 3 make 1200 pings; at up to one coin of rounding each, the sum may
    // be off by 1200.
    EXPECT_NEAR(reported, expected, 1200) << "each ping's add_coin is rounded to a coin";
    EXPECT_EQ(Ping().data.coin, balance);
}

TEST_F(ServerTownTest, AnHourAwayIsCollectedOnceAsOfflineEarnings) {
    Place({4}, 0);
    server.Clock().Advance(3600);
    const auto earned = player.Post<net::OfflineCoin>(CmdEnum::OFFLINE_COIN, net::SendForm{});
    ASSERT_EQ(earned.code, 0);
    const auto& t = TestTuning();
    const double rate = Game().BuildingOfLevel(4).produce_coin_amount;
    // The first offline_time seconds away are not paid, and the rest earns at offline_rate instead
    // of the full rate.
    const double expected =
        std::round(rate * (3600 - t.client.offline_time) * t.income.offline_rate);
    EXPECT_EQ(earned.data.offline_earning.coin, expected);

    net::LoginRewardForm twice;
    twice.is_double = 1;
    const auto paid = player.Post<net::OfflineReward>(CmdEnum::OFFLINE_REWARD, twice);
    ASSERT_EQ(paid.code, 0);
    EXPECT_EQ(paid.data.success, 1);
    EXPECT_EQ(paid.data.coins, expected * 2);
    const auto again = player.Post<net::OfflineReward>(CmdEnum::OFFLINE_REWARD, twice);
    // A second collection is answered with success 0 and pays nothing again; the offer read
    // afterwards is down to 0 too.
    EXPECT_EQ(again.data.success, 0);
    EXPECT_EQ(player.Post<net::OfflineCoin>(CmdEnum::OFFLINE_COIN, net::SendForm{})
                  .data.offline_earning.coin,
              0);
}

TEST_F(ServerTownTest, TheInterstitialAndTheLevelBoxPayOnce) {
    // Enough merges to fill the level box, with an interstitial offer on the way.
    const int32_t merges = TestTuning().level.box_merges;
    std::string adToken;
    net::BoxList box;
    for (int i = 0; i < merges; ++i) {
        // Each merge leaves a level 2 building on cell 1 and nothing on cell 0, so the pair is put
        // back before the next round.
        Place({1, 1}, 1e6);
        const net::Compose c = Merge(LandAt(0), LandAt(1));
        ASSERT_EQ(c.code, 0) << c.error;
        // Only some merges carry an offer, so the latest ticket is kept until the loop is over.
        if (c.data.show_ad.show_int_ad == 1) adToken = c.data.show_ad.rand_string;
        box = c.data.box_list;
    }
    ASSERT_FALSE(adToken.empty());
    net::WatchIntAdForm ad;
    ad.map_id = 1;
    ad.rand_string = adToken;
    const auto watched =
        player.Post<net::ReceiveWatchIntAdReward>(CmdEnum::RECEIVE_WATCH_INT_AD_REWARD, ad);
    ASSERT_EQ(watched.code, 0) << watched.error;
    EXPECT_GT(watched.data.add_coin, 0);
    EXPECT_EQ(player.Code(CmdEnum::RECEIVE_WATCH_INT_AD_REWARD, ad), Code(ErrorCode::ClaimUsed));

    // Status 1 means the box is full and can be opened, which the last merge of the loop has
    // brought about.
    ASSERT_EQ(box.status, 1);
    net::MainBoxForm open;
    // Asking for the next level's box is refused and must not use up the one that is ready, which
    // is opened just after.
    open.level = box.level + 1;
    EXPECT_EQ(player.Code(CmdEnum::MAIN_BOX_REWARD, open), Code(ErrorCode::NothingToClaim));
    open.level = box.level;
    const auto opened = player.Post<net::MainBoxReward>(CmdEnum::MAIN_BOX_REWARD, open);
    ASSERT_EQ(opened.code, 0) << opened.error;
    EXPECT_GT(opened.data.reward_coin, 0);
    EXPECT_EQ(player.Code(CmdEnum::MAIN_BOX_REWARD, open), Code(ErrorCode::NothingToClaim));
}

TEST_F(ServerTownTest, LandOpensEarlyOnlyOnceItsHeraldLevelIsReached) {
    int index = -1;
    // Looks for the first cell whose plain land has a herald level, so the test does not depend on
    // which cell the game data gives one to.
    for (int i = 0; i < server::kBoardCells && index < 0; ++i) {
        if (Game().PlainLand(i).herald_level > 0) index = i;
    }
    ASSERT_GE(index, 0);
    net::OpenLandForm open;
    // The form counts lands from 1, so the 20 cells are 1 to 20 and the 21 tried at the end lies
    // just outside.
    open.land_index = index + 1;
    EXPECT_EQ(player.Code(CmdEnum::OPEN_LAND, open), Code(ErrorCode::NotAvailable));
    server.Edit(player.UserId(), [&](server::PlayerState& p) {
        // The highest level reached is what counts; no building of that level has to stand on the
        // board.
        p.max_level = Game().PlainLand(index).herald_level;
        p.max_build_id = Id(p.max_level);
    });
    EXPECT_EQ(player.Code(CmdEnum::OPEN_LAND, open), 0);
    EXPECT_EQ(BuildAt(index), cell::kEmpty);
    EXPECT_EQ(player.Code(CmdEnum::OPEN_LAND, open), Code(ErrorCode::CellMismatch));
    open.land_index = 21;
    EXPECT_EQ(player.Code(CmdEnum::OPEN_LAND, open), Code(ErrorCode::BadArgument));
}

TEST_F(ServerTownTest, ANewLevelOffersAFreeBuildingForAVideoUntilItIsGivenUp) {
    Place({2, 2}, 0);
    server.Edit(player.UserId(), [](server::PlayerState& p) {
        // Level 2 counts as already reached, so merging two of them into level 3 is a new level,
        // and that brings the free offer.
        p.max_level = 2;
        p.max_build_id = Id(2);
    });
    const net::Compose c = Merge(LandAt(0), LandAt(1));
    ASSERT_EQ(c.code, 0);
    ASSERT_EQ(c.data.upgrade.build_id, Id(3));
    EXPECT_EQ(c.data.pre_build_info.build_type, -3);
    EXPECT_EQ(c.data.pre_build_info.coin, 0);
    EXPECT_EQ(Buy().code, Code(ErrorCode::BadArgument)) << "it is offered for a video";

    const auto abandoned =
        player.Post<net::Abandon>(CmdEnum::ABANDON_BUY_BUILD, net::BuildProductCoinForm{});
    ASSERT_EQ(abandoned.code, 0);
    // Giving up the free building brings back the ordinary offer, which reads -1 because the
    // balance is 0.
    EXPECT_EQ(abandoned.data.pre_build_info.build_type, -1) << "no coins: the ordinary offer";

    // Taken instead, it lands for free.
    server.Edit(player.UserId(), [](server::PlayerState& p) { p.free_offer_build_id = Id(2); });
    const net::BuyBuild free = Buy(0, /*isWatch=*/1);
    ASSERT_EQ(free.code, 0) << free.error;
    EXPECT_EQ(free.data.build_type, -3);
    EXPECT_EQ(free.data.build_id, Id(2));
    EXPECT_EQ(free.data.coin, 0);
}

}  // namespace
}  // namespace servertest
