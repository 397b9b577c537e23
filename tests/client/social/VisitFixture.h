/*
 * Builds towns of other mayors as server answers, opens visits to them and looks into the visit
 * panel, for the tests of the social screens. OtherTown and Trouble only make JSON; OpenVisit
 * queues a town, sends the visit command and waits until the panel is shown. ViewOn, Interactable
 * and RubbishShown then read the panel, so they need an open visit, while Active works on a widget
 * of the module it is given.
 */
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "client/social/SocialEventPanel.h"
#include "client/social/VisitBuildComponent.h"
#include "client/social/VisitController.h"
#include "client/social/VisitPanel.h"
#include "client/town/BuildBaseRect.h"
#include "tests/client/slot/SlotFixture.h"

namespace client::test {

// Visits with the shipped panels against the stub server, entered from the slot machine (a raid)
// or by the visit command (a normal visit).
class VisitFixture : public SlotFixture {
  protected:
    static constexpr ModuleType kVisit = ModuleType::VisitPanel;
    static constexpr ModuleType kEvent = ModuleType::SocialEventPanel;
    static constexpr const char* kVisitPath = "/other/init";
    static constexpr const char* kInteract = "/other/interact";
    // The id is used both in the visit request and in the town answered, so the two agree.
    static constexpr int kOther = 77;

    // Another mayor's town: `builds` on the first cells (land 101 on), the rest locked; cell
    // `statuses[i]` recovering for `seconds`.
    static nlohmann::json OtherTown(const std::vector<int>& builds, int maxBuild,
                                    std::vector<int> statuses = {}, int seconds = 0,
                                    int rubbish = 0, int targetLand = 0, int defence = 0) {
        // There are 20 cells on lands 101 to 120, whatever the length of the lists. For builds
        // 1003 and 1001, land 101 gets 1003, land 102 gets 1001 and the other 18 get -1, which is
        // locked. Missing statuses count as 0.
        nlohmann::json cells = nlohmann::json::array();
        for (int i = 0; i < 20; ++i) {
            const int build = i < static_cast<int>(builds.size()) ? builds[i] : -1;
            const int status = i < static_cast<int>(statuses.size()) ? statuses[i] : 0;
            // The seconds are sent just for cells with a status other than 0, so cells that are
            // not recovering carry a duration of 0.
            cells.push_back({{"land_id", 101 + i},
                             {"build_id", build},
                             {"build_status", status},
                             {"event_duration", status != 0 ? seconds : 0}});
        }
        return {{"user_info",
                 {{"other_id", kOther},
                  {"nick_name", "Barnaby Cogsworth"},
                  {"avatar", ""},
                  {"shield", 2},
                  {"land_id", targetLand},
                  {"friendship", -7},
                  {"gender", 1}}},
                {"map_info",
                 {{"map_id", 1},
                  {"max_build_id", maxBuild},
                  {"build_info", cells},
                  {"rubbish_producer", rubbish}}},
                {"is_defence", defence}};
    }
    static nlohmann::json Trouble(int status, int producer, int duration = 0,
                                  const std::string& message = "") {
        return {{"status", status},
                {"message", message},
                {"rubbish_producer", producer},
                {"event_duration", duration}};
    }

    VisitPanel& Visit() { return *static_cast<VisitPanel*>(Modules().GetModule(kVisit)); }
    // Opens a normal visit of `town` through the visit command and the cloud transition.
    void OpenVisit(const nlohmann::json& town) {
        Reply(kVisitPath, {{"other_attack_info", town}});
        Http().ReqVisitOtherPlayerScene(kOther);
        ASSERT_TRUE(RunUntilIdle());
        // The cloud transition needs game time as well as the answer, so the panel is checked
        // after two seconds of play.
        PlayFor(2);
        ASSERT_TRUE(Shown(kVisit));
    }
    // The building view standing on land `landID`, or nullptr.
    VisitBuildComponent* ViewOn(int landID) {
        // Goes through the views by index and skips empty places before asking for the land, as a
        // view's index need not match its land.
        for (size_t i = 0; i < static_cast<size_t>(Visit().BuildCount()); ++i)
            if (VisitBuildComponent* v = Visit().Build(i); v != nullptr && v->LandID() == landID)
                return v;
        return nullptr;
    }
    bool Active(ModuleType t, std::string_view path) {
        engine::Node* n = Widget(t, path);
        // Asks for the whole chain of parents, so a widget that is on inside a hidden group counts
        // as not active. A missing widget gives false.
        return n != nullptr && n->ActiveInHierarchy();
    }
    bool Interactable(std::string_view path) {
        engine::Node* n = Widget(kVisit, path);
        auto* b = n != nullptr ? n->GetComponent<engine::Button>() : nullptr;
        // A missing widget, or one without a button, counts as not usable, so a wrong path looks
        // the same as a disabled button.
        return b != nullptr && b->Enabled();
    }
    size_t RubbishShown() {
        size_t n = 0;
        engine::Node* group = Widget(kVisit, "buildGroup");
        // Counts direct children of the group by name and by their own active flag, so hidden
        // rubbish nodes are left out. Without the group the count is 0.
        for (size_t i = 0; group != nullptr && i < group->ChildCount(); ++i)
            if (group->Child(i)->Name() == "rubbish" && group->Child(i)->ActiveSelf()) ++n;
        return n;
    }
};

}  // namespace client::test
