/*
 * Checks the net record codec and the command table with literal JSON texts, without a server.
 * Most tests parse a text with ParseText and compare the record with expected values; others write
 * a record with ToText or ToJson and look at the text or its keys. The round-trip half fills
 * records with distinct values through Fill and FillRecord, and two macro lists decide which
 * records and forms must be covered. The tests on skipped fields share g_skipped and the sink set
 * by SetSkippedFieldSink, so each clears the list before the parse it wants to judge and replaces
 * the sink at its end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "protocol/records/RecordJson.h"
#include "protocol/records/RecordList.h"
#include "protocol/records/RecordText.h"
#include "protocol/records/SkippedFieldLog.h"

namespace {

// --- helpers ---------------------------------------------------------------------------------

std::string KeysOf(const nlohmann::ordered_json& object) {
    // ordered_json keeps insertion order, so the result shows the order in which the codec writes
    // as well as the names. Only the top level is listed: an object with code, error and a nested
    // data gives "code error data".
    std::string keys;
    for (const auto& item : object.items()) keys += (keys.empty() ? "" : " ") + item.key();
    return keys;
}

// Gives every field a value different from its default, recursively, so that a round trip
// through text proves each field is written and read back under its own key.
template <class V>
void Fill(V& value, int& seed);

// Walks a record's field list and hands each member to Fill, which calls back here for nested
// records. That mutual recursion is why Fill is declared ahead of this function. One seed runs
// through the whole walk, so no two fields are filled from the same number.
template <net::Record T>
void FillRecord(T& record, int& seed) {
    // A record without a base names void as RecordBase, and a cast to void& would not compile, so
    // the branch must be discarded at compile time. Base fields are filled first and take the
    // lower seeds.
    if constexpr (!std::is_void_v<typename T::RecordBase>) {
        FillRecord(static_cast<typename T::RecordBase&>(record), seed);
    }
    // RecordFields yields a tuple of descriptors with member pointers. The comma fold runs left to
    // right, so seeds follow the order of the list and a failing value can be traced back to its
    // field.
    std::apply([&](const auto&... field) { (Fill(record.*(field.member), seed), ...); },
               T::RecordFields());
}

// The order of the branches matters: bool and int64_t are integral types too and must be tested
// before the general integral case, or they would get the plain int value.
template <class V>
void Fill(V& value, int& seed) {
    // Counting up before use means that the value 0 is never used for a field. Containers and
    // records take a number as well: a vector that gets 5 fills its two entries with 6 and 7.
    ++seed;
    if constexpr (std::is_same_v<V, bool>) {
        // A bool has only two values, so one taken from the seed could equal the default. Flipping
        // it cannot.
        value = !value;
    } else if constexpr (std::is_enum_v<V>) {
        // The number need not belong to a named enumerator. The round trip only needs the same
        // number to come back.
        value = static_cast<V>(seed);
    } else if constexpr (std::is_same_v<V, int64_t>) {
        // The low 32 bits of 2^40 are zero, so a codec that cut the value to 32 bits would return
        // just the seed and fail the comparison.
        value = (int64_t{1} << 40) + seed;  // beyond int32: must not be narrowed
    } else if constexpr (std::is_integral_v<V>) {
        // With seeds from 1 up this gives 7, 14, 21 and so on, which cannot match a default of 0,
        // 1 or -1.
        value = seed * 7;
    } else if constexpr (std::is_floating_point_v<V>) {
        // A quarter is exact in binary, so the later comparison with == does not depend on
        // rounding, and the fraction would be lost if the field were written as an integer.
        value = seed + 0.25;
    } else if constexpr (std::is_same_v<V, std::string>) {
        // The quotes and the backslash must be escaped on writing, and the ë takes two bytes in
        // UTF-8, so a plain copy into the text or an ASCII-only path would not survive.
        value = "s" + std::to_string(seed) + " \"quoted\" \\ Mayor Zoë";
    } else if constexpr (net::detail::IsVector<V>::value) {
        // Two entries with different seeds reveal a reversed order or a repeated entry, which a
        // single entry could not.
        value.resize(2);
        for (auto& item : value) Fill(item, seed);
    } else if constexpr (net::detail::IsOptional<V>::value) {
        // The optional has to hold a value before it is dereferenced on the next line.
        value.emplace();
        Fill(*value, seed);
    } else {
        // Whatever is left must satisfy net::Record, the constraint on FillRecord, so a field of
        // an unsupported type stops the build instead of being left at its default.
        FillRecord(value, seed);
    }
}

// --- absent fields ---------------------------------------------------------------------------

TEST(Records, ProfileAnswerWithoutOptionalPartsKeepsTheDefaults) {
    // No app_config, no energy, no buy_build_ad_times, no town; an unknown key besides.
    const char* text = R"({"code":0,"data":{
        "profile":{"coins":1250.5,"guide":1,"nick_name":"Mayor","shield":2,"future_key":[1,2]},
        "login_reward":{"is_login_reward":1,"login_reward":300,"login_reward_type":1}}})";
    // Parsed from a text in which future_key has no matching field. The parse must still succeed,
    // so a server can add keys without breaking this client.
    net::UserProfile answer;
    ASSERT_TRUE(net::ParseText(text, answer));
    const net::UserData& user = answer.data;
    EXPECT_EQ(user.profile.coins, 1250.5);
    EXPECT_EQ(user.profile.nick_name, "Mayor");
    EXPECT_EQ(user.profile.shield, 2);
    // The whole energy object is absent, yet its fields have their own defaults, and -1 here can
    // be told apart from a sent value of 0.
    EXPECT_EQ(user.profile.energy.energy, -1);
    EXPECT_EQ(user.profile.buy_build_ad_times, -1);
    EXPECT_EQ(user.profile.solt_double_times, 15);
    EXPECT_EQ(user.profile.ad_recovery_power_times, 9);
    EXPECT_EQ(user.profile.gift_rain_ad_times, 15);
    EXPECT_EQ(user.login_reward.login_reward, 300);
    // An absent record equals a freshly built one, and so does app_config below. The single values
    // checked after that pin what those defaults are, which the comparison alone would not.
    EXPECT_EQ(user.tomorrow_login_reward, net::LoginReward{});
    EXPECT_TRUE(user.game_map_info.map_info.build_info.empty());
    EXPECT_EQ(user.app_config, net::AppConfig{});
    EXPECT_EQ(user.app_config.offline_time, 300);
    EXPECT_TRUE(user.app_config.splashAd.enable);
    EXPECT_EQ(user.app_config.splashAd.show_hour, 1);
    EXPECT_EQ(user.app_config.splashAd.load_timeout, 8);
    EXPECT_EQ(user.app_config.splashAd.show_interval, 1);
    EXPECT_EQ(user.app_config.splashAd.interval_minutes, 10);

    // The login step tells "sent" from "absent" through the optional view of the same text.
    net::ProfileAppConfig probe;
    // This record views the same text but holds app_config as an optional. UserProfile cannot make
    // the distinction, as an absent app_config and one sent with default values look alike there.
    ASSERT_TRUE(net::ParseText(text, probe));
    EXPECT_FALSE(probe.data.app_config.has_value());
    ASSERT_TRUE(net::ParseText(R"({"data":{"app_config":{"offline_time":60}}})", probe));
    // This has to be the fatal form, because the next lines dereference the optional.
    ASSERT_TRUE(probe.data.app_config.has_value());
    EXPECT_EQ(probe.data.app_config->offline_time, 60);
    // Only offline_time was sent, so the nested splashAd takes its defaults even inside a part
    // that is present.
    EXPECT_EQ(probe.data.app_config->splashAd.load_timeout, 8);
}

// Covers null at four places: a text, a number, a record and a list entry. Each acts as if nothing
// had been sent and none of them makes the parse fail.
TEST(Records, NullsAndMissingPartsBecomeDefaults) {
    net::Heart heart;
    ASSERT_TRUE(net::ParseText(R"({"code":0,"error":null,"data":{"coin":null,
        "pre_build_info":null,"interact_list":[{"interact_type":2,"heal_land_id":4},null,{}]}})",
                               heart));
    EXPECT_EQ(heart.error, "");
    // Null gives the default of the field concerned, not a common zero: coin is 0 in this answer,
    // while the coin of BuyBuild falls back to -1 further down.
    EXPECT_EQ(heart.data.coin, 0);
    // The null and the empty object keep their places in the list. Dropping them would shift the
    // index of later entries.
    ASSERT_EQ(heart.data.interact_list.size(), 3u);
    EXPECT_EQ(heart.data.interact_list[0].interact_type, 2);
    // An entry that is only partly sent is completed with defaults: interact_type is the sent 2,
    // and event_duration, which is missing, becomes -1.
    EXPECT_EQ(heart.data.interact_list[0].event_duration, -1);
    EXPECT_EQ(heart.data.interact_list[1], net::InteractEventData{});
    EXPECT_EQ(heart.data.interact_list[2], net::InteractEventData{});

    // Parsing replaces the whole record: what the new answer lacks is a default again, not a
    // leftover of the previous answer.
    net::BuyBuild buy;
    ASSERT_TRUE(net::ParseText(R"({"data":{"coin":99,"buy_build_ad_times":3}})", buy));
    ASSERT_TRUE(net::ParseText(R"({"data":{"land_id":5}})", buy));
    // The first text set coin to 99 and buy_build_ad_times to 3. Both must be gone after the
    // second, which carries only land_id.
    EXPECT_EQ(buy.data.coin, -1);
    EXPECT_EQ(buy.data.buy_build_ad_times, -1);
    EXPECT_EQ(buy.data.land_id, 5);
}

// --- failures --------------------------------------------------------------------------------

TEST(Records, WrongTypesAndUnfitNumbersFailAndLeaveTheTargetAlone) {
    // Each text holds one wrong value, at varying depth, and is refused as a whole. The int32 rows
    // sit one step outside the range, so a check that is off by one would let them through. The
    // last rows put the error at the root, where the answer itself is not an object.
    const char* bad[] = {
        R"({"data":{"profile":{"coins":"12"}}})",                        // text for a double
        R"({"data":{"profile":{"guide":true}}})",                        // bool for an int
        R"({"data":{"profile":{"guide":1.5}}})",                         // fraction for an int
        R"({"data":{"profile":{"shield":2147483648}}})",                 // beyond int32
        R"({"data":{"profile":{"shield":-2147483649}}})",                // below int32
        R"({"data":{"profile":{"shield":1e300}}})",                      // huge float for an int
        R"({"data":{"profile":{"nick_name":5}}})",                       // number for text
        R"({"data":{"profile":{"energy":5}}})",                          // number for a record
        R"({"data":{"profile":[]}})",                                    // list for a record
        R"({"data":{"app_config":{"splashAd":{"enable":1}}}})",          // int for a bool
        R"({"data":{"game_map_info":{"map_info":{"build_info":{}}}}})",  // object for a list
        R"({"data":{"game_map_info":{"map_info":{"build_info":[{"land_id":"a"}]}}}})",
        R"({"data":{"game_map_info":{"map_info":{"build_info":[7]}}}})",  // list entry
        R"({"code":"0"})",
        R"([])",
        R"("text")",
        R"(null)",
    };
    net::UserProfile answer;
    // A marker that shows whether a failed parse touched the target. The same record is used for
    // the whole list, so both a partial write and a reset to defaults would show at the text that
    // caused it.
    answer.data.profile.coins = 77;
    for (const char* text : bad) {
        EXPECT_FALSE(net::ParseText(text, answer)) << text;
        EXPECT_EQ(answer.data.profile.coins, 77) << text;
    }

    net::SlotSubmit spin;
    // One bad entry spoils the whole answer: the 1 and the 3 around the text are not kept as a
    // shorter list.
    EXPECT_FALSE(net::ParseText(R"({"data":{"multiples":[1,"x",3]}})", spin));
    EXPECT_FALSE(net::ParseText(R"({"data":{"reward_info":{"reward_type":"yes"}}})", spin));

    // Numbers that do fit are taken whatever their spelling.
    ASSERT_TRUE(net::ParseText(
        R"({"data":{"profile":{"guide":1.0,"coins":5,"shield":-2147483648,"gender":2e0}}})",
        answer));
    // 1.0 and 2e0 are whole numbers written as floats and are accepted, where 1.5 was refused
    // above. The shield value is the lowest int32, one above the refused -2147483649.
    EXPECT_EQ(answer.data.profile.guide, 1);
    EXPECT_EQ(answer.data.profile.coins, 5.0);
    EXPECT_EQ(answer.data.profile.shield, INT32_MIN);
    EXPECT_EQ(answer.data.profile.gender, 2);
}

// Fields nothing reads: a wrong type there never rejects the answer. The field keeps its default,
// the rest of the answer is taken, and each skip is reported by record and field.
std::vector<std::string> g_skipped;

// Parses AppConfig directly with unread and read fields side by side, then repeats the strict
// cases inside a full UserProfile.
TEST(Records, AWrongTypeInAFieldNothingReadsIsSkippedAndReported) {
    g_skipped.clear();
    // The sink receives views, so the names are copied into owned strings and the list does not
    // depend on how long the views stay valid.
    net::SetSkippedFieldSink([](std::string_view record, std::string_view field) {
        g_skipped.push_back(std::string(record) + "." + std::string(field));
    });
    struct Case {
        const char* json;
        std::vector<std::string> skipped;
    };
    // Reports come in the order of the record's field list, not of the text: the second case sends
    // first_show before show_foreground and still expects show_foreground first. In the last case
    // the report names superpromote rather than window_interval, because the skip applies to the
    // field that holds the whole record.
    const Case cases[] = {
        {R"({"splashAd":{"show_foreground":1,"show_hour":4}})", {"SplashAdConfig.show_foreground"}},
        {R"({"splashAd":{"first_show":"yes","show_foreground":[],"show_hour":4}})",
         {"SplashAdConfig.show_foreground", "SplashAdConfig.first_show"}},
        {R"({"game_int":{"compoundbuild_int_ad_inerval":"3","closeslot_int_ad_inerval":4}})",
         {"GameIntConfig.compoundbuild_int_ad_inerval"}},
        // A whole record nothing reads, half of it good: all of it keeps its defaults.
        {R"({"businessConstParam":{"superpromote":{"levellimit":9,"window_interval":"2"},)"
         R"("newhighestlevel":{"levellimit":4}}})",
         {"BusinessConstParam.superpromote"}},
    };
    for (const Case& c : cases) {
        g_skipped.clear();
        // A new record for each case, so the checks below see defaults and not what an earlier
        // case brought.
        net::AppConfig config;
        ASSERT_TRUE(net::ParseText(c.json, config)) << c.json;
        // Comparing whole lists also catches a report too many or a changed order, not just a
        // missing one.
        EXPECT_EQ(g_skipped, c.skipped) << c.json;
        // Both flags default to true. The first case sends 1 for show_foreground, and the second
        // sends a list for it and a text for first_show, so a lenient conversion to bool is not
        // what is tested: the default has to stand.
        EXPECT_TRUE(config.splashAd.show_foreground) << c.json;
        EXPECT_TRUE(config.splashAd.first_show) << c.json;
        EXPECT_EQ(config.game_int.compoundbuild_int_ad_inerval, 0) << c.json;
        // The levellimit of 9 sent in the last case was well-formed, but it goes with the rest of
        // superpromote. A half-filled record would fail here.
        EXPECT_EQ(config.businessConstParam.superpromote, net::SingleBusinessConstParam{})
            << c.json;
        // What is read around the skipped field arrives.
        EXPECT_TRUE(config.splashAd.show_hour == 4 ||
                    config.game_int.closeslot_int_ad_inerval == 4 ||
                    config.businessConstParam.newhighestlevel.levellimit == 4)
            << c.json;
    }

    // A field that is read keeps the strict rule: the whole answer is refused, nothing reported.
    g_skipped.clear();
    // The same parts now sit two levels deeper, under data and app_config, to show that a refusal
    // in a nested record reaches the outermost answer.
    net::UserProfile answer;
    EXPECT_FALSE(net::ParseText(
        R"({"data":{"app_config":{"splashAd":{"show_foreground":1,"show_hour":"3"}}}})", answer));
    EXPECT_FALSE(net::ParseText(
        R"({"data":{"app_config":{"game_int":{"closeslot_int_ad_inerval":"3"}}}})", answer));
    // superpromote and newhighestlevel hold the same record type. A bad key drops the first
    // quietly but refuses the answer here, so the tolerance belongs to the holding field and not
    // to the type.
    EXPECT_FALSE(net::ParseText(
        R"({"data":{"app_config":{"businessConstParam":{"newhighestlevel":{"levellimit":"4"}}}}})",
        answer));
    // The setting is not tied to this test, so the lambda is replaced before later tests parse.
    net::SetSkippedFieldSink(nullptr);
}

// The answer as the client takes it, written back out; nothing when the parse fails.
template <class Answer>
std::optional<nlohmann::ordered_json> Taken(std::string_view text) {
    // The instances differ in Answer but share one signature, so rows for different answer types
    // can keep them as plain function pointers in one table. Writing the record back to JSON lets
    // the test look up any field by path without knowing its type.
    Answer answer;
    if (!net::ParseText(text, answer)) return std::nullopt;
    return net::ToJson(answer);
}

// One representative answer per command family. A wrong type in a field the client never reads
// is skipped (default kept, reported) while the read field next to it arrives; a wrong type in a
// read field of the same answer still refuses it. Landmark answers have no field the client
// leaves unread, so their row only holds the strict half.
TEST(Records, EachCommandFamilySkipsWhatItNeverReadsAndRefusesWhatItReads) {
    net::SetSkippedFieldSink([](std::string_view record, std::string_view field) {
        g_skipped.push_back(std::string(record) + "." + std::string(field));
    });
    using Json = nlohmann::ordered_json;
    // What the taken answer holds at a place: the skipped field's default, the read field's value.
    using Holds = std::vector<std::pair<const char*, Json>>;
    // One row describes a family twice: a text that must be taken despite a wrong unread field,
    // with its expected reports and values, and texts that must be refused.
    struct Case {
        const char* family;
        std::optional<Json> (*take)(std::string_view);
        const char* unreadWrong;  // nullptr: the family has no unread field
        std::vector<std::string> skipped;
        Holds holds;
        // A refused text may hold a wrong unread field too. The reload row sends max_map as text
        // next to a wrong map_id: skipping the first must not save the answer from the second.
        std::vector<const char*> readWrong;
    };
    // PreBuildInfo appears in several rows with different outcomes. In Heart its coin is read, so
    // "50" refuses the answer. In OpenLand the offer as a whole is unread, so the same "50" is
    // reported as OpenLandData.pre_build_info, and the valid build_id of 4 falls back to 0 along
    // with it.
    const Case cases[] = {
        {"town: merge",
         &Taken<net::Compose>,
         R"({"code":0,"data":{"update_land":[{"land_id":"7","build_id":3,"land_index":2}]}})",
         {"UpdateLand.land_id"},
         {{"/data/update_land/0/land_id", 0}, {"/data/update_land/0/build_id", 3}},
         {R"({"code":0,"data":{"update_land":[{"land_id":7,"land_index":"2"}]}})"}},
        {"town: reload",
         &Taken<net::Config>,
         R"({"code":0,"data":{"player":{"max_map":"1","select_map":1},"player_game":[],)"
         R"("map_info":{"map_id":1}}})",
         {"Player.max_map", "ConfigData.player_game"},
         {{"/data/player/max_map", 0},
          {"/data/player_game/land_num", 0},
          {"/data/map_info/map_id", 1}},
         {R"({"code":0,"data":{"player":{"max_map":"1"},"map_info":{"map_id":"1"}}})"}},
        {"town: the offer",
         &Taken<net::Heart>,
         R"({"code":0,"data":{"pre_build_info":{"land_id":"3","coin":50}}})",
         {"PreBuildInfo.land_id"},
         {{"/data/pre_build_info/land_id", 0}, {"/data/pre_build_info/coin", 50.0}},
         {R"({"code":0,"data":{"pre_build_info":{"coin":"50"}}})"}},
        // Nothing of OPEN_LAND's offer is read: one bad key inside drops all of it.
        {"town: open land",
         &Taken<net::OpenLand>,
         R"({"code":0,"data":{"pre_build_info":{"build_id":4,"coin":"50"}}})",
         {"OpenLandData.pre_build_info"},
         {{"/data/pre_build_info/build_id", 0}},
         {R"({"code":"0","data":{}})"}},
        {"profile",
         &Taken<net::UserProfile>,
         R"({"code":0,"data":{"box_list":{"level":2,"status":1,"reward_coin":"9"}}})",
         {"BoxList.reward_coin"},
         {{"/data/box_list/reward_coin", 0.0}, {"/data/box_list/status", 1}},
         {R"({"code":0,"data":{"box_list":{"status":"1"}}})"}},
        {"slot: spin",
         &Taken<net::SlotSubmit>,
         R"({"code":0,"data":{"reward_info":{"isAutoSpin":"yes","reward_type":1}}})",
         {"SlotRewardInfo.isAutoSpin"},
         {{"/data/reward_info/isAutoSpin", false}, {"/data/reward_info/reward_type", 1}},
         {R"({"code":0,"data":{"reward_info":{"reward_type":"1"}}})",
          R"({"code":0,"data":{"multiples":[1,"x",3]}})"}},
        {"slot: cool-down",
         &Taken<net::SlotReduceCD>,
         R"({"code":0,"data":{"success":true,"energy":{"energy":5}}})",
         {"SlotReduceCDData.success"},
         {{"/data/success", 0}, {"/data/energy/energy", 5}},
         {R"({"code":0,"data":{"success":1,"energy":{"energy":"5"}}})"}},
        {"social: messages",
         &Taken<net::Message>,
         R"({"code":0,"data":{"list":[{"message_id":8,"subject":{"t":1},"content":"hi"}]}})",
         {"MessageModel.subject"},
         {{"/data/list/0/subject", ""}, {"/data/list/0/content", "hi"}},
         {R"({"code":0,"data":{"list":[{"message_id":"8"}]}})"}},
        {"rewards: login reward",
         &Taken<net::LoginReceiveReward>,
         R"({"code":0,"data":{"success":1,"pre_build_info":{"land_id":[],"build_id":5}}})",
         {"PreBuildInfo.land_id"},
         {{"/data/pre_build_info/land_id", 0}, {"/data/pre_build_info/build_id", 5}},
         {R"({"code":0,"data":{"success":1,"build_box":[{"land_id":"3"}]}})"}},
        {"rewards: main box",
         &Taken<net::MainBoxReward>,
         R"({"code":0,"data":{"reward_coin":12,"pre_build_info":{"land_id":"2"}}})",
         {"PreBuildInfo.land_id"},
         {{"/data/pre_build_info/land_id", 0}, {"/data/reward_coin", 12.0}},
         {R"({"code":0,"data":{"reward_coin":"12"}})"}},
        {"landmark: land upgrade",
         &Taken<net::OpenUpgradeLandPanel>,
         nullptr,
         {},
         {},
         {R"({"code":0,"data":{"land_id":3,"percent":"20"}})",
          R"({"code":0,"data":{"remain_num":true}})"}},
        {"landmark: academy",
         &Taken<net::OpenLandmarkPanel>,
         nullptr,
         {},
         {},
         {R"({"code":0,"data":{"id":20001,"land_mark_seconds":{"remain_seconds":"60"}}})",
          R"({"code":0,"data":{"surplus_buy_count":{"ad_count":"1"}}})"}},
    };
    for (const Case& c : cases) {
        // The row calls its parser through a pointer, so a failure message would not otherwise say
        // which family it came from.
        SCOPED_TRACE(c.family);
        if (c.unreadWrong != nullptr) {
            // Cleared for each row, since the list is shared with the test above and with the rows
            // before this one.
            g_skipped.clear();
            const std::optional<Json> taken = c.take(c.unreadWrong);
            ASSERT_TRUE(taken.has_value()) << c.unreadWrong;
            EXPECT_EQ(g_skipped, c.skipped) << c.unreadWrong;
            // The path is looked up with at, which throws if a key is missing, so a field that was
            // not written at all fails the test too. Numbers compare by value, so 50.0 in a row
            // matches a 50 in the answer.
            for (const auto& [at, value] : c.holds)
                EXPECT_EQ(taken->at(Json::json_pointer(at)), value) << at;
        }
        for (const char* wrong : c.readWrong) EXPECT_FALSE(c.take(wrong).has_value()) << wrong;
    }
    net::SetSkippedFieldSink(nullptr);
}

// Each text must end in a plain false. An exception or a crash would count as a failure here even
// though the text is rejected.
TEST(Records, GarbageTextFailsWithoutThrowing) {
    // A well-formed answer that is cut in half further down, to stand for a text that breaks off
    // in the middle.
    const std::string valid = net::ToText(net::UserProfile{});
    // The balanced brackets are well-formed JSON, but the root is a list where a record is
    // expected. At 200000 levels, a parser or destructor that called itself once per level could
    // exhaust the stack, so these two rows guard against a crash, not just a wrong result.
    std::vector<std::string> garbage = {
        "",
        "   ",
        "{",
        "not json",
        R"({"code":0,})",
        R"({"code":0} trailing)",
        "\xff\xfe{}",
        R"({"data":{"profile":{"nick_name":"bad )"
        "\xc3\x28"
        R"("}}})",  // invalid UTF-8
        valid.substr(0, valid.size() / 2),
        std::string(200000, '[') + std::string(200000, ']'),  // deep nesting
        std::string(200000, '['),
    };
    for (const auto& text : garbage) {
        net::UserProfile answer;
        // The message is cut to 40 bytes because the nested texts run to hundreds of thousands of
        // characters.
        EXPECT_NO_THROW(EXPECT_FALSE(net::ParseText(text, answer)) << text.substr(0, 40));
    }
}

// Writing is lenient where reading is strict: the test above refuses invalid UTF-8 in an incoming
// text, while a form with such bytes must still be sent.
TEST(Records, TextThatIsNotValidUtf8IsWrittenWithReplacements) {
    net::LoginForm form;
    // A hex escape takes in every hex digit that follows. This one ends at the i; a suffix
    // starting with a to f would change the byte.
    form.device_id = "dev\xff\xfeice";
    std::string text;
    // The JSON library throws on invalid UTF-8 when it writes with its default settings, so this
    // fails if the replacing mode is lost.
    ASSERT_NO_THROW(text = net::ToText(form));
    net::LoginForm back;
    ASSERT_TRUE(net::ParseText(text, back));
    // Each bad byte becomes its own U+FFFD, three bytes long, so the 8 bytes of the input come
    // back as 12. Nothing is dropped and the valid letters stay in place.
    EXPECT_EQ(back.device_id, "dev\xef\xbf\xbd\xef\xbf\xbdice");
}

// --- shape -----------------------------------------------------------------------------------

TEST(Records, EveryFormWritesItsKeysInProtocolOrder) {
    // The keys each form begins with. The SendForm row, with nothing expected after them, checks
    // this string by itself.
    const std::string base = "version_code user_id time";
    struct Case {
        const char* form;
        std::string keys;
        std::string expected;
    };
    // KEYS expands to two initialisers, the form's name and the keys of a default-built form, so a
    // row only adds the expected keys. The shared leading keys are left out of the rows and added
    // in the loop.
    const Case cases[] = {
#define KEYS(T) #T, KeysOf(net::ToJson(net::T{}))
        {KEYS(SendForm), ""},
        {KEYS(LoginForm), "platform device_id appsflyer_id advertising_id"},
        {KEYS(FBLoginForm),
         "platform device_id appsflyer_id advertising_id app_version "
         "facebook_id facebook_user_token nick_name avatar"},
        {KEYS(ContinueBuildBoxForm), "map_id"},
        {KEYS(BuyBuildForm), "map_id is_super is_watch"},
        {KEYS(ComposeBuildForm), "map_id from_land_id to_land_id"},
        {KEYS(DestroyBuildForm), "map_id land_id"},
        {KEYS(ReceiveUpgradeRewardForm), "map_id build_id is_double rand_string"},
        {KEYS(OpenBuildBoxForm), "map_id land_id"},
        {KEYS(BuildProductCoinForm), "map_id"},
        {KEYS(DoubleBuildIncomeForm), "map_id start_type"},
        {KEYS(OpenLandForm), "land_index"},
        {KEYS(WatchIntAdForm), "map_id rand_string"},
        {KEYS(StartGiftRainForm), "map_id gift_rain_id start_type"},
        {KEYS(MainBoxForm), "level"},
        {KEYS(LoginRewardForm), "is_double"},
        {KEYS(SlotForm), "type"},
        {KEYS(ReceiveSlotRewardForm), "rand_string is_double"},
        {KEYS(SocialEventForm), "other_id interact_type land_id"},
        {KEYS(VisitOtherPlayerSceneForm), "other_id"},
        {KEYS(ReceiveShareRewardForm), "reward_type"},
        {KEYS(UpgradeLandRebornForm), "reduce_type"},
        {KEYS(OpenLandmarkPanelForm), "land_mark_id"},
        {KEYS(SelectGenderForm), "gender"},
        {KEYS(TaskRewardForm), "mission_id mission_type"},
        {KEYS(MessageForm), "page_name page_size"},
        {KEYS(DeleteMessageForm), "message_id"},
#undef KEYS
    };
    std::set<std::string> covered;
    for (const auto& c : cases) {
        // The case split avoids a trailing space: SendForm expects just the base, while
        // MainBoxForm expects "version_code user_id time level".
        EXPECT_EQ(c.keys, c.expected.empty() ? base : base + " " + c.expected) << c.form;
        covered.insert(c.form);
    }
#define COUNT_FORM(T) EXPECT_TRUE(covered.count(#T)) << #T << " has no expected keys";
    // Runs the check for each form in the macro list, so a form added there without a row in the
    // table fails by name.
    BRASSMOOR_EVERY_FORM(COUNT_FORM)
#undef COUNT_FORM

    // Fixed values come with the form; unset text is an empty string, integers are numbers.
    EXPECT_EQ(net::ToText(net::MessageForm{}),
              R"({"version_code":3,"user_id":0,"time":0,"page_name":1,"page_size":50})");
    EXPECT_EQ(net::ToText(net::WatchIntAdForm{}),
              R"({"version_code":3,"user_id":0,"time":0,"map_id":0,"rand_string":""})");
    EXPECT_EQ(net::ToJson(net::FBLoginForm{})["app_version"], 3);
    EXPECT_EQ(net::ToJson(net::LoginForm{})["platform"], 1);
    EXPECT_EQ(net::ToJson(net::SlotForm{})["type"], 1);
    // The default map_id differs between forms: it is 1 here but 0 in WatchIntAdForm above, so the
    // forms cannot share one default.
    EXPECT_EQ(net::ToJson(net::BuildProductCoinForm{})["map_id"], 1);
}

// The keys of the answer records are the server's: a misspelt one would silently read as a
// default forever.
TEST(Records, AnswerRecordsUseTheServersKeys) {
    struct Case {
        const char* record;
        std::string keys;
        const char* expected;
    };
    // The order within a row counts as well as the names. Spellings such as solt_double_times and
    // max_build_leve are part of the expected text, so changing them in the record alone fails the
    // row. The loop visits only what is listed, so a new answer record needs its row added by
    // hand.
    const Case cases[] = {
#define KEYS(T) #T, KeysOf(net::ToJson(net::T{}))
        {KEYS(Data), "code error"},
        {KEYS(UserProfile), "code error data"},
        {KEYS(UserData),
         "profile login_reward tomorrow_login_reward game_map_info app_config "
         "box_list offline_earning"},
        {KEYS(Profile),
         "shield energy msg_red_point coins guide nick_name avatar "
         "solt_double_times ad_recovery_power_times gift_rain_ad_times "
         "buy_build_ad_times gender"},
        {KEYS(Energy), "energy max_energy cd"},
        {KEYS(LoginReward), "is_login_reward login_reward login_reward_type description"},
        {KEYS(ConfigData), "player player_game map_info pre_build_info"},
        {KEYS(Player), "max_map select_map"},
        {KEYS(PlayerGame), "max_build_leve land_num"},
        {KEYS(MapInfo), "map_id max_build_id build_info land_mark_info rubbish_producer"},
        {KEYS(BuildInfo), "land_id build_id build_status event_duration add_percent"},
        {KEYS(LandmarkInfo), "id surplus_buy_count land_mark_seconds info"},
        {KEYS(SurplusBuyCountInfo), "ad_count energy_count"},
        {KEYS(LandmarkSecond), "total_seconds remain_seconds"},
        {KEYS(LandMarkTimesInfo), "current_time total_time multiple add_seconds"},
        {KEYS(PreBuildInfo), "build_id land_id coin build_type is_super"},
        {KEYS(BoxList), "level status reward_coin"},
        {KEYS(OfflineEarning), "coin"},
        {KEYS(AppConfig),
         "splashAd game_int gameConstParamsConfig businessConstParam "
         "offline_time"},
        {KEYS(SplashAdConfig),
         "enable show_foreground show_hour first_show load_timeout "
         "show_interval interval_minutes"},
        {KEYS(GameIntConfig),
         "closeslot_int_ad_inerval quitnewbuildpage_int_ad_inerval "
         "compoundbuild_int_ad_inerval"},
        {KEYS(BusinessConstParam), "superpromote newhighestlevel"},
        {KEYS(SingleBusinessConstParam), "levellimit window_interval"},
        {KEYS(GameConstParamsConfig),
         "MERGE_GUIDE_TIMESPACE SCENE_LVL LEVEL_UPGRADE_BUY_BUILD_AD_DURATION "
         "SHOW_LANDMARK_TIP_MAX_LEVEL BUILD_PRODUCT_COIN_TIME_SPACE LANDMARK_TIP_DURATION "
         "LANDMARK_TIP_CD AUTO_MERGE_DURATION AUTO_MERGE_CD GIFT_RAIN_CD GIFT_RAIN_MIN_LEVEL "
         "SLOT_LVL ONLINE_BUILD_BOX_CD ONLINE_BUILD_BOX FRIENDSHIP_LVL AUTO_SPIN_COUNT AUTO_SLOT "
         "UPGRADE_LAND_REBORN_AD_COUNT UPGRADE_LAND_REBORN_POWER_COUNT"},
        {KEYS(SingleGameConstParam), "value"},
        {KEYS(ResData), "type addNum"},
        {KEYS(ServerReturn), "cmdEnum isSuccess"},
        {KEYS(LoginData), "token user_id"},
        {KEYS(BuyBuildData),
         "buy_build_ad_times land_id build_id build_type coin pre_build_info "
         "upgrade show_ad"},
        {KEYS(ComposeData), "update_land pre_build_info upgrade show_ad box_list build_box"},
        {KEYS(DestroyBuildData), "add_coin coin pre_build_info build_box"},
        {KEYS(ReceiveUpgradeRewardData), "add_coin coin pre_build_info energy land_mark_info"},
        {KEYS(OpenBuildBoxData), "build_id land_id pre_build_info"},
        {KEYS(ContinueBuildBoxData), "land_id build_id pre_build_info"},
        {KEYS(HeartData),
         "add_coin coin pre_build_info interact_list mission_status "
         "msg_red_point"},
        {KEYS(DoubleBuildIncomeData), "energy land_mark_info"},
        {KEYS(OpenLandData), "pre_build_info"},
        {KEYS(StartGiftRainData), "type list energy"},
        {KEYS(StartCoinRainData), "gift_rain_ad_times energy"},
        {KEYS(ReceiveCoinRainPigData), "coin add_coin pre_build_info"},
        {KEYS(BoxReward), "reward_coin pre_build_info"},
        {KEYS(OfflineRewardData), "success coins"},
        {KEYS(OfflineCoinData), "offline_earning"},
        {KEYS(AbandonData), "pre_build_info"},
        {KEYS(UpgradeInfo), "build_id reward_coin rand_string rank_info"},
        {KEYS(RankInfo), "old_rank new_rank"},
        {KEYS(ShowAdInfo), "show_int_ad rand_string"},
        {KEYS(UpdateLand), "land_id build_id land_index"},
        {KEYS(InteractEventData), "interact_type interact_user_id heal_land_id event_duration"},
        {KEYS(SlotConfigData), "energy"},
        {KEYS(SlotSubmitData), "multiples reward_info energy other_attack_info coin"},
        {KEYS(SlotRewardInfo), "isAutoSpin reward_type rand_string reward multiple"},
        {KEYS(SlotReduceCDData), "success energy"},
        {KEYS(AttackData), "user_info map_info is_defence"},
        {KEYS(AttackPlayerData), "other_id nick_name avatar shield land_id friendship gender"},
        {KEYS(TroubleData), "status message rubbish_producer event_duration"},
        {KEYS(SocialData), "list has_share"},
        {KEYS(SocialItemData),
         "other_id nick_name avatar friendship gender max_build_id "
         "rubbish_producer"},
        {KEYS(VisitOtherPlayerSceneData), "other_attack_info"},
        {KEYS(ReceiveShareRewardData), "energy"},
        {KEYS(OpenUpgradeLandPanelData), "land_id percent play_total add_percent remain_num"},
        {KEYS(UpgradeLandRebornData), "energy"},
        {KEYS(GenderData), "success"},
        {KEYS(LoginRewardData), "success coins pre_build_info build_box power land_mark_info"},
        {KEYS(TaskData), "mission_day_data mission_main_data"},
        {KEYS(TaskRewardData), "reward_coin energy mission_main_data"},
        {KEYS(TaskModel),
         "mission_id mission_type enable reward_energy reward_coin max_progress "
         "current_progress is_lock title mission"},
        {KEYS(MessageData), "list"},
        {KEYS(MessageModel),
         "message_id subject content read time_stamps message_type_id "
         "interact_user_id"},
        {KEYS(RankList), "rank_list my_rank"},
        {KEYS(RankData), "rank level build_id uid gender nick_name avatar"},
#undef KEYS
    };
    // Just the top-level keys are compared, which is why nested records such as Energy and BoxList
    // have rows of their own.
    for (const auto& c : cases) EXPECT_EQ(c.keys, c.expected) << c.record;

    // Answers whose data is a record of another name.
    EXPECT_EQ(KeysOf(net::ToJson(net::OpenLandmarkPanel{})["data"]),
              KeysOf(net::ToJson(net::LandmarkInfo{})));
    // ReceiveUpgradeRewardData has its keys spelled out in the table, so comparing against it is
    // enough to pin this answer's data.
    EXPECT_EQ(KeysOf(net::ToJson(net::ReceiveSlotReward{})["data"]),
              KeysOf(net::ToJson(net::ReceiveUpgradeRewardData{})));
}

// --- every record ----------------------------------------------------------------------------

template <class T>
void ExpectRoundTrip(const char* name) {
    // Fills one record, sends it through text and through JSON, and expects an equal record each
    // time. The seed starts at 0 for each type, so the values are the same on every run.
    T filled{};
    int seed = 0;
    FillRecord(filled, seed);
    // If filling had changed nothing, the comparisons below would hold even for a codec that loses
    // fields.
    EXPECT_NE(filled, T{}) << name;

    const std::string text = net::ToText(filled);
    T parsed{};
    ASSERT_TRUE(net::ParseText(text, parsed)) << name << ": " << text;
    // Two fields under one key would come back with the same value and fail here, since their
    // seeds differ. A key misspelt alike in writing and reading would still pass; the key tables
    // above catch that.
    EXPECT_EQ(parsed, filled) << name << ": " << text;

    // The header-only codec and the compiled text helpers agree.
    T viaJson{};
    // The text is read back into nlohmann::json, which sorts its keys, and not into ordered_json.
    // FromJson therefore cannot rely on fields arriving in the order they were written.
    ASSERT_TRUE(net::FromJson(nlohmann::json::parse(net::ToJson(filled).dump()), viaJson));
    EXPECT_EQ(viaJson, filled) << name;
}

// The fatal checks sit inside ExpectRoundTrip and leave only that function, so one broken record
// does not hide the results of those after it.
TEST(Records, EveryRecordRoundTripsThroughText) {
#define ROUND_TRIP(T) ExpectRoundTrip<net::T>(#T);
    BRASSMOOR_EVERY_RECORD(ROUND_TRIP)
#undef ROUND_TRIP
}

// --- commands --------------------------------------------------------------------------------

TEST(CmdEnum, TableCoversEveryCommandOnceWithDistinctPaths) {
    std::set<std::string_view> paths;
    int expected = 0;
    for (const auto& info : net::kCmdTable) {
        // The table runs 0 to 4 and goes on at 7. Entries must be in ascending order without any
        // other gap, or this count and the command value drift apart.
        if (expected == 5) expected = 7;  // reserved values
        EXPECT_EQ(static_cast<int>(info.cmd), expected) << info.name;
        ++expected;
        // Compares addresses: the lookup must return the table's own entry, not a copy or a
        // different entry with the same content.
        EXPECT_EQ(net::FindCmd(info.cmd), &info);
        // Entries without a method are left out of the path checks, including the one for
        // uniqueness. The count has already been advanced above, so skipping them does not disturb
        // the numbering.
        if (info.method == net::HttpMethod::None) continue;
        EXPECT_EQ(info.path.front(), '/') << info.name;
        // insert reports false when the path is already there. Two commands with one path would
        // make the lookup by path ambiguous.
        EXPECT_TRUE(paths.insert(info.path).second) << info.path;
        EXPECT_EQ(net::FindCmdByPath(info.path), &info);
    }
    // The count ends one past the last command, so the highest value is 46. A command appended to
    // the table means raising this number.
    EXPECT_EQ(expected, 47);
    // A reserved value inside the range and a value beyond it both give a null pointer, so callers
    // can test for an unknown command.
    EXPECT_EQ(net::FindCmd(static_cast<net::CmdEnum>(5)), nullptr);
    EXPECT_EQ(net::FindCmd(static_cast<net::CmdEnum>(99)), nullptr);
    EXPECT_EQ(net::FindCmdByPath("/game/config"), nullptr) << "defined but never sent";
    EXPECT_EQ(net::FindCmdByPath("NULL"), nullptr);
    // Paths match exactly: this is the path of COMPOSE_BUILD with a slash added, and it must not
    // be found.
    EXPECT_EQ(net::FindCmdByPath("/game/merge/build/"), nullptr);

    std::vector<std::string_view> gets;
    for (const auto& info : net::kCmdTable) {
        if (info.method == net::HttpMethod::Get) gets.push_back(info.name);
    }
    // The names are expected in table order. A command switched to or from GET changes this list,
    // so the method cannot change unnoticed.
    EXPECT_EQ(gets, (std::vector<std::string_view>{"PROFILE", "RANK_LIST", "TASK_AD_TIME",
                                                   "SLOT_CONFIG"}));
    EXPECT_EQ(net::CmdPath(net::CmdEnum::COMPOSE_BUILD), "/game/merge/build");
    EXPECT_EQ(net::FindCmd(net::CmdEnum::SLOT_CONFIG)->busy, net::BusyIndicator::CallerDecides);
    EXPECT_EQ(net::FindCmd(net::CmdEnum::BUILD_PRODUCT_COIN)->busy, net::BusyIndicator::No);
}

}  // namespace
