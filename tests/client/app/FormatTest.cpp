/*
 * Checks the text helpers, the device time stamp, enum descriptions, splitting, URL opening and
 * the object pool by calling each directly, without starting the game. Most text checks are rows
 * of one table, where a deferred call is run and its result compared with a literal. The time
 * stamp test pins the device clock, which the whole process shares, and resets it at the end. The
 * pool tests depend on the order of calls, since each return code follows from what was freed or
 * taken before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "client/app/dialogs/PopIconUtil.h"
#include "client/app/modules/ModuleType.h"
#include "client/app/resources/ObjectPool.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/FormatUtils.h"
#include "client/app/util/SplitUtil.h"
#include "engine/core/Node.h"
#include "engine/time/DeviceClock.h"

namespace client {
namespace {

// One row of the table below. The call is stored as a function, so it runs inside the loop that
// compares it, and `call` is the label printed when that comparison fails.
struct FormatCase {
    const char* call;
    std::function<std::string()> run;
    std::string expected;
};

TEST(FormatTest, NumberTimeAndTextFormats) {
    using F = FormatUtils;
    using C = CommonUtil;
    // Values from 1000 up are cut to three significant digits and rounded before the unit is
    // final. 999499 is 999.499K and becomes 999K, while 999500 is 999.5K, which rounds to 1000K
    // and so moves up to 1M. Values below 1000 are left alone, which is why 999.5 does not turn
    // into 1K. The suffix index counts thousands from zero: index 0 is K for 1000, so 1e15, the
    // fifth power of 1000, uses index 4, "aa".
    const FormatCase cases[] = {
        {"FormatNumber(999)", [] { return F::FormatNumber(999); }, "999"},
        {"FormatNumber(12.5)", [] { return F::FormatNumber(12.5); }, "12.5"},
        {"FormatNumber(999.5)", [] { return F::FormatNumber(999.5); }, "999.5"},
        {"FormatNumber(0)", [] { return F::FormatNumber(0); }, "0"},
        {"FormatNumber(-1234567)", [] { return F::FormatNumber(-1234567); }, "-1234567"},
        {"FormatNumber(1000)", [] { return F::FormatNumber(1000); }, "1K"},
        {"FormatNumber(1234)", [] { return F::FormatNumber(1234); }, "1.23K"},
        {"FormatNumber(1235)", [] { return F::FormatNumber(1235); }, "1.24K"},  // half rounds up
        {"FormatNumber(1125)", [] { return F::FormatNumber(1125); }, "1.13K"},
        {"FormatNumber(12345)", [] { return F::FormatNumber(12345); }, "12.3K"},
        {"FormatNumber(100000)", [] { return F::FormatNumber(100000); }, "100K"},
        {"FormatNumber(999499)", [] { return F::FormatNumber(999499); }, "999K"},
        {"FormatNumber(999500)", [] { return F::FormatNumber(999500); }, "1M"},
        {"FormatNumber(1234567)", [] { return F::FormatNumber(1234567); }, "1.23M"},
        {"FormatNumber(10000000)", [] { return F::FormatNumber(1e7); }, "10M"},
        {"FormatNumber(1e9)", [] { return F::FormatNumber(1e9); }, "1B"},
        {"FormatNumber(1e12)", [] { return F::FormatNumber(1e12); }, "1T"},
        {"FormatNumber(1e15)", [] { return F::FormatNumber(1e15); }, "1aa"},
        {"FormatNumber(4.56e17)", [] { return F::FormatNumber(4.56e17); }, "456aa"},
        {"FormatNumber(1e18)", [] { return F::FormatNumber(1e18); }, "1bb"},
        {"FormatNumber(NaN)", [] { return F::FormatNumber(std::nan("")); }, "0"},
        {"GetSuffix(0)", [] { return F::GetSuffix(0); }, "K"},
        {"GetSuffix(3)", [] { return F::GetSuffix(3); }, "T"},
        {"GetSuffix(4)", [] { return F::GetSuffix(4); }, "aa"},
        {"GetSuffix(29)", [] { return F::GetSuffix(29); }, "zz"},
        {"GetSuffix(30)", [] { return F::GetSuffix(30); }, "qq"},
        {"GetSuffix(31)", [] { return F::GetSuffix(31); }, "rr"},
        {"GetSuffix(40)", [] { return F::GetSuffix(40); }, "1010"},
        {"ToString(255, 16)", [] { return F::ToString(255, 16); }, "ff"},
        {"ToString(-35, 36)", [] { return F::ToString(-35, 36); }, "-z"},
        {"ToString(5, 37)", [] { return F::ToString(5, 37); }, ""},
        {"GetMSTime(309)", [] { return C::GetMSTime(309); }, "05:09"},
        {"GetMSTime(3725)", [] { return C::GetMSTime(3725); }, "02:05"},
        {"GetMSTime(-5)", [] { return C::GetMSTime(-5); }, "00:00"},
        {"GetHMSTime(3909)", [] { return C::GetHMSTime(3909); }, "01:05:09"},
        {"GetHMSTime(3725)", [] { return C::GetHMSTime(3725); }, "01:02:05"},
        {"GetHMSTime(360000)", [] { return C::GetHMSTime(360000); }, "100:00:00"},
        {"GetHMSTime(-5)", [] { return C::GetHMSTime(-5); }, "00:00:00"},
        {"GetTime(119)", [] { return C::GetTime(119); }, "Just now"},
        {"GetTime(120)", [] { return C::GetTime(120); }, "2 minutes ago"},
        {"GetTime(3599)", [] { return C::GetTime(3599); }, "59 minutes ago"},
        {"GetTime(7200)", [] { return C::GetTime(7200); }, "2 hours ago"},
        {"GetTime(86400)", [] { return C::GetTime(86400); }, "1 days ago"},
        {"GetTime(172800)", [] { return C::GetTime(172800); }, "2 days ago"},
        {"SetTextWithEllipsis(short)", [] { return C::SetTextWithEllipsis("Mayor", 10); }, "Mayor"},
        {"SetTextWithEllipsis(exact)", [] { return C::SetTextWithEllipsis("0123456789", 10); },
         "0123456789"},
        {"SetTextWithEllipsis(long)", [] { return C::SetTextWithEllipsis("MayorOfBrassmoor", 10); },
         "MayorOf\u2026"},
        // Accented letters are one unit each; an emoji is two and is never split.
        {"SetTextWithEllipsis(accents)",
         [] { return C::SetTextWithEllipsis("\u00e9\u00e9\u00e9\u00e9\u00e9", 4); },
         "\u00e9\u2026"},
        {"SetTextWithEllipsis(emoji)", [] { return C::SetTextWithEllipsis("ab\U0001F600cdef", 6); },
         "ab\u2026"},
        {"SetTextWithEllipsis(tiny max)", [] { return C::SetTextWithEllipsis("abcdef", 2); },
         "\u2026"},
    };
    // EXPECT, not ASSERT, lets the remaining rows run after one fails.
    for (const FormatCase& c : cases) EXPECT_EQ(c.run(), c.expected) << c.call;
}

// A half goes to the even neighbour: 1700000000.5 drops to ...000 and 1700000001.5 climbs to
// ...002. Plain half-up rounding would give ...001 for the first. Both halves are exact in a
// double, so these are real ties and not rounding noise.
TEST(FormatTest, TimeStampRoundsTheDeviceClockHalfToEven) {
    engine::DeviceClock& clock = engine::DeviceClock::Instance();
    const std::pair<double, int64_t> cases[] = {{1700000000.5, 1700000000},
                                                {1700000001.5, 1700000002},
                                                {1700000001.49, 1700000001},
                                                {1700000001.51, 1700000002}};
    for (const auto& [reading, expected] : cases) {
        // Pinning makes the reading independent of the real time, so the stamp can be compared
        // exactly.
        clock.Pin(reading);
        EXPECT_EQ(CommonUtil::GetTimeStamp(), expected) << reading;
    }
    // The clock still stands at the last row's 1700000001.51, so ten seconds later it reads
    // 1700000011.51, which rounds to ...012. Reordering the rows would change this expected value.
    clock.Advance(10);
    EXPECT_EQ(CommonUtil::GetTimeStamp(), 1700000012);
    // The clock is a singleton, so a reading left pinned here would carry over into later tests in
    // the same process.
    clock.Reset();
}

TEST(FormatTest, DescriptionIsTheDisplayTextOrTheMembersName) {
    // A member that has a display text yields that text. One without it falls back to its own
    // identifier, as AlertPanel does.
    EXPECT_EQ(CommonUtil::ToDescription(IconType::COIN), "coinImg");
    EXPECT_EQ(CommonUtil::ToDescription(IconType::POWER), "powerImg");
    EXPECT_EQ(CommonUtil::ToDescription(ModuleType::AlertPanel), "AlertPanel");  // no display text
}

TEST(FormatTest, SplitKeepsEmptyParts) {
    using V = std::vector<std::string_view>;
    // The result holds views into the input instead of copies, so the input must outlive it.
    // Literals do.
    EXPECT_EQ(SplitUtil::Split("rewardAd,1", SplitUtil::SPLIT_2), (V{"rewardAd", "1"}));
    // Three separators give four parts: the gap between the two semicolons and the end after the
    // last one both count as empty parts.
    EXPECT_EQ(SplitUtil::Split("a;;b;", SplitUtil::SPLIT_3), (V{"a", "", "b", ""}));
    EXPECT_EQ(SplitUtil::Split("", SplitUtil::SPLIT_3), (V{""}));
}

TEST(FormatTest, OpenUrlRefusesWhatIsNotAWebOrMailAddress) {
    // The last entry has an accepted kind of start but a line break inside, so looking at the
    // prefix alone would not be enough to refuse it.
    for (const char* bad :
         {"file:///etc/passwd", "--help", "javascript:alert(1)", "", "https://x\n--y"})
        EXPECT_FALSE(CommonUtil::OpenURL(bad)) << bad;
}

TEST(ObjectPoolTest, ReturnCodesAndOldestFirst) {
    // The codes are 1 when the pool takes the object, 0 when it does not and the caller keeps it,
    // and -1 when the object is already inside.
    ObjectPool<int> pool(60);
    // One more than the capacity, so the last object meets a full pool. The vector gets its full
    // size here and does not grow, which keeps the pooled addresses valid.
    std::vector<int> objects(61);
    for (int i = 0; i < 60; ++i) ASSERT_EQ(pool.FreeObject(&objects[i]), 1);
    EXPECT_EQ(pool.FreeObject(&objects[60]), 0);  // full: the caller destroys it
    EXPECT_EQ(pool.FreeObject(nullptr), 0);
    // A pooled object freed again while the pool is full is a repeat, never one to destroy.
    EXPECT_EQ(pool.FreeObject(&objects[59]), -1);

    // First in, first out. Taking this object leaves 59 in the pool and one free place.
    EXPECT_EQ(pool.GetObject(), &objects[0]);
    EXPECT_EQ(pool.FreeObject(&objects[5]), -1);  // already pooled
    // objects[0] now joins at the back, behind 1 to 59. The 59 takes that follow remove exactly
    // those, so the next one yields objects[0] again and the one after finds the pool empty.
    EXPECT_EQ(pool.FreeObject(&objects[0]), 1);
    for (int i = 1; i < 60; ++i) pool.GetObject();
    EXPECT_EQ(pool.GetObject(), &objects[0]);
    EXPECT_EQ(pool.GetObject(), nullptr);
}

// The pool does not keep its nodes alive. It has to notice when one dies and drop the entry, or
// GetObject would return a dangling pointer.
TEST(ObjectPoolTest, ANodeFreedBehindThePoolsBackIsNeverHandedOut) {
    engine::Node parent("pool");
    ObjectPool<engine::Node> pool(3);
    engine::Node* a = parent.CreateChild("a");
    engine::Node* b = parent.CreateChild("b");
    ASSERT_EQ(pool.FreeObject(a), 1);
    ASSERT_EQ(pool.FreeObject(b), 1);
    // Detach hands over ownership and the reset destroys the node at once, so `a` must not be used
    // from here on.
    a->Detach().reset();  // freed by the scene, not through the pool
    // The count has already dropped although no pool method ran in between. Only `b` is left to
    // hand out.
    EXPECT_EQ(pool.Count(), 1u);
    EXPECT_EQ(pool.GetObject(), b);
    EXPECT_EQ(pool.GetObject(), nullptr);
}

}  // namespace
}  // namespace client
