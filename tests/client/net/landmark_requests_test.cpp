// The request layer's landmark commands against the stub server: each request's form and each
// handler's steps in their order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/landmark/AcademyPanel.h"
#include "client/landmark/UpgradeLandPanel.h"
#include "client/prefs/PrefsManager.h"
#include "tests/client/town/TownFixture.h"

namespace client::test {
namespace {

using Lines = std::vector<std::string>;

// Every event the landmark handlers raise, and the panel manager's SHOW and HIDE.
class PanelLog {
  public:
    // Appends to the caller's list instead of keeping its own, so panel openings fall into place
    // among the events already logged there. The list must outlive this object.
    explicit PanelLog(Lines& lines) : lines_(lines) {
        ModuleManager::Instance().AddEventListener(EventType::SHOW,
                                                   EventListener::Bind<&PanelLog::On>(this));
    }
    // The panel manager is a singleton that outlives the log, so the listener has to go here. It
    // is bound to the same method and object as in the constructor, which is what identifies it.
    ~PanelLog() {
        ModuleManager::Instance().RemoveEventListener(EventType::SHOW,
                                                      EventListener::Bind<&PanelLog::On>(this));
    }
    PanelLog(const PanelLog&) = delete;
    PanelLog& operator=(const PanelLog&) = delete;

  private:
    void On(const BaseEvent& e) {
        // A payload that is not a ModuleType adds no line.
        if (const auto* t = e.EventObj().As<ModuleType>())
            lines_.push_back("SHOW " + std::string(EnumName(*t)));
    }
    Lines& lines_;
};

class LandmarkRequestsTest : public TownFixture {};

TEST_F(LandmarkRequestsTest, EachHandlerDoesItsStepsInOrder) {
    // One row is one command: `send` issues it, `answer` is what the stub returns on `path`, and
    // the remaining fields are compared once the queue is empty. The loop below does the same for
    // each row.
    struct Case {
        const char* name;
        std::function<void()> send;
        const char* path;
        nlohmann::json answer;
        nlohmann::json form;  // keys the sent form must hold
        Lines events;
        std::function<void()> check;
    };
    // The rows' lambdas capture these locals by reference. That holds because they are run only
    // inside this test.
    HttpManager& http = Http();
    PrefsManager& prefs = PrefsManager::Instance();
    const Case cases[] = {
        {"OPEN_UPGRADE_LAND_PANEL",
         [&] { http.ReqOpenUpgradeLandPanel(); },
         "/landmark/start",
         {{"land_id", 203},
          {"percent", 15},
          {"play_total", 30},
          {"add_percent", 5},
          {"remain_num", 3}},
         nlohmann::json::object(),
         {"CONTINUE_UPGRADE_LAND"},
         [&] {
             EXPECT_EQ(UpgradeLandPanel::info.land_id, 203);
             EXPECT_EQ(UpgradeLandPanel::info.play_total, 30);
         }},
        {"UPGRADE_LAND_REBORN",
         [&] { http.ReqUpgradeLandReborn(); },
         "/reduce/energy",
         {{"energy", {{"energy", 8}, {"max_energy", 30}, {"cd", 50}}}},
         {{"reduce_type", 0}},
         {"USER_PROFILE POWER -2"},
         [&] { EXPECT_EQ(http.UserData()->profile.energy.energy, 8); }},
        {"UPGRADE_LAND_SUCCESS: the held step's land takes its percent, then the win dialog",
         [&] {
             // The held step gives land 103 a percent of 10, and the answer below brings 15. The
             // two differ so that the checks can tell which one was used where.
             UpgradeLandPanel::info = net::OpenUpgradeLandPanelData{103, 10, 30, 5, 3};
             // Both counters start at 1, so the zeros checked afterwards prove a reset.
             prefs.SetUpgradeLandRebornAdCount(1);
             prefs.SetUpgradeLandRebornPowerCount(1);
             http.ReqUpgradeLandSuccess();
         },
         "/landmark/end",
         {{"land_id", 103},
          {"percent", 15},
          {"play_total", 40},
          {"add_percent", 5},
          {"remain_num", 2}},
         nlohmann::json::object(),
         {"UPDATE_GOLD_LAND_PERCENT", "SHOW UpgradeLandWinPanel"},
         [&] {
             // Index 2 is land 103. It receives the held 10, while the answer's 15 becomes the
             // next held step, so the handler must use the old value before it overwrites it.
             EXPECT_EQ((*Town().GetBuildInfoByMapId(1))[2].add_percent, 10);
             EXPECT_EQ(UpgradeLandPanel::info.percent, 15);
             EXPECT_EQ(prefs.UpgradeLandRebornAdCount(), 0);
             EXPECT_EQ(prefs.UpgradeLandRebornPowerCount(), 0);
             const int32_t* shown =
                 Modules().GetModule(ModuleType::UpgradeLandWinPanel)->Data().As<int32_t>();
             // A failed ASSERT leaves only this lambda, which is enough to keep the next line from
             // reading through a null pointer.
             ASSERT_NE(shown, nullptr);
             EXPECT_EQ(*shown, 10);
         }},
        {"OPEN_LANDMARK_PANEL",
         [&] { http.ReqOpenLandmarkPanel(20001); },
         "/landmark/open",
         {{"id", 20001},
          {"surplus_buy_count", {{"ad_count", 2}, {"energy_count", 1}}},
          {"land_mark_seconds", {{"total_seconds", 600}, {"remain_seconds", 420}}}},
         {{"land_mark_id", 20001}},
         {},
         [&] {
             EXPECT_EQ(AcademyPanel::info.surplus_buy_count.ad_count, 2);
             EXPECT_EQ(AcademyPanel::info.land_mark_seconds.remain_seconds, 420);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a reset town and a newly entered map, so an earlier row's percent
        // cannot leak into the next.
        Town().Reset();
        Enter(Map({1001, 1001, 1010, 0}, 1010));
        Reply(c.path, c.answer);
        OrderLog events({EventType::USER_PROFILE, EventType::CONTINUE_UPGRADE_LAND,
                         EventType::UPDATE_GOLD_LAND_PERCENT, EventType::DOUBLE_BUILD_INCOME});
        // Built after the event log, whose list it writes to, and therefore destroyed before it.
        PanelLog panels(events.lines);
        c.send();
        ASSERT_TRUE(RunUntilIdle());
        Lines seen;
        // Loading panel lines are dropped, since they come with the requests and not with the
        // handlers. A payload printed after a name is cut off at " {"; where there is none, find
        // gives npos and the whole line stays.
        for (const std::string& line : events.lines)
            if (line.rfind("SHOW LoadingPanel", 0) != 0)
                seen.push_back(line.substr(0, line.find(" {")));
        EXPECT_EQ(seen, c.events);
        const nlohmann::json form = LastForm(c.path);
        ASSERT_TRUE(form.is_object());
        // Only the keys a row lists are compared, so an empty object asks no more than that a form
        // was sent.
        for (const auto& [key, value] : c.form.items()) EXPECT_EQ(form[key], value) << key;
        c.check();
        // Closes the win dialog so that it is not still open when the next row runs.
        Modules().Hide(ModuleType::UpgradeLandWinPanel);
    }
}

TEST_F(LandmarkRequestsTest, AnAnswerOfTheWrongShapeChangesNothing) {
    Enter(Map({1001, 1001, 1010, 0}, 1010));
    // A known step is put in place first, so that a partly applied answer would show.
    UpgradeLandPanel::info = net::OpenUpgradeLandPanelData{103, 10, 30, 5, 3};
    stub_->Queue("/landmark/end", testsupport::StubAnswer::Json(
                                      R"({"code":0,"data":{"land_id":"somewhere","percent":15}})"));
    Http().ReqUpgradeLandSuccess();
    ASSERT_TRUE(RunUntilIdle());
    // `percent` was well formed in the answer, yet the held 10 stays: one field of the wrong type
    // discards the whole answer, not just that field.
    EXPECT_EQ(UpgradeLandPanel::info.percent, 10);
    EXPECT_EQ((*Town().GetBuildInfoByMapId(1))[2].add_percent, 0);
    EXPECT_FALSE(Modules().ModuleIsShow(ModuleType::UpgradeLandWinPanel));
}

}  // namespace
}  // namespace client::test
