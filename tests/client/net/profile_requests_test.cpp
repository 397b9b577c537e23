// The gender command's handler: only an answer with success 1 stores the sent gender and
// announces it.
#include <gtest/gtest.h>

#include "tests/client/town/TownFixture.h"

namespace client::test {
namespace {

class ProfileRequestsTest : public TownFixture {};

TEST_F(ProfileRequestsTest, AGenderAnswerWithSuccess0ChangesNothing) {
    struct Case {
        nlohmann::json answer;
        bool isMale;
        int32_t gender;  // after the answer; the profile starts with 2
        size_t announced;
    };
    const Case cases[] = {
        {{{"success", 0}}, true, 2, 0},
        {nlohmann::json::object(), true, 2, 0},  // success missing: 0
        {{{"success", 1}}, true, 1, 1},
        {{{"success", 1}}, false, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.dump() + (c.isMale ? " male" : " female"));
        nlohmann::json profile = Profile(DefaultMap());
        profile["profile"]["gender"] = 2;
        LoadProfile(profile);
        EventLog log(Http(), {EventType::UPDATE_HEAD_ICON});
        Reply("/update/gender", c.answer);
        Http().ReqSelectGender(c.isMale);
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(LastForm("/update/gender")["gender"], c.isMale ? 1 : 2);
        EXPECT_EQ(Http().UserData()->profile.gender, c.gender);
        EXPECT_EQ(log.Count(EventType::UPDATE_HEAD_ICON), c.announced);
    }
}

}  // namespace
}  // namespace client::test
