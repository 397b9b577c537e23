/*
 * Shows, hides and destroys panels through the module manager and checks drawing order, lifecycle
 * calls, announcements, dialog animation and panels that wait for a server answer. Probe panels
 * write each lifecycle step to a journal owned by the fixture, which tests compare as a whole.
 * Templates are written before the game starts, and panel classes are registered before their
 * first Show. Server answers are dispatched by hand and take effect at once, while animations and
 * the freeing of destroyed nodes need frames to run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "client/app/modules/AppModule.h"
#include "client/app/modules/CommonAppModule.h"
#include "client/app/modules/ModuleManager.h"
#include "protocol/records/Envelope.h"

namespace client::test {
namespace {

// Records its lifecycle; a dialog when `dialog` is set, waiting for `waitsFor` when shown with
// isRequestServer.
class ProbePanel : public AppModule {
  public:
    // The manager creates the panels itself, so a test cannot pass them settings and uses these
    // statics instead. The two below are read when a panel awakes, so they must be set before its
    // first Show. Changing them later does not affect a panel that exists.
    static inline std::vector<std::string>* journal = nullptr;
    static inline bool dialog = false;
    static inline net::CmdEnum waitsFor = net::CmdEnum::NULL_CMD;
    // Kept per object, unlike the settings above, so a panel that is made again starts from zero.
    int updates = 0;

  protected:
    // Runs once per created panel, before its first show, so the base class already finds the
    // dialog flag and the awaited command in place.
    void OnAwake() override {
        isDialog = dialog;
        cmdEnum = waitsFor;
        Note("awake");
    }
    void OnShow() override { Note("show"); }
    void OnHide() override { Note("hide"); }
    void OnUpdate() override { ++updates; }
    // The base version goes first, so whatever it registers is in place before the send is noted.
    // A plain Show does not come here: the lifecycle test expects no "send" line.
    void AddEventListener() override {
        AppModule::AddEventListener();
        Note("send");  // a real panel sends its command here
    }

  private:
    void Note(const char* what) {
        // Panels can still be hidden or destroyed after TearDown has cleared the pointer, and then
        // they write nothing.
        if (journal != nullptr)
            journal->push_back(std::string(EnumName(GetModuleType())) + ":" + what);
    }
};

// Adds nothing, so the portrait test exercises the shared base class alone.
class GenderPanel : public CommonAppModule {};

// The zoom test reads its scale from "baseUI", and the portrait test switches "male" and "female",
// so these names must match what the panel code looks up.
const char* const kDialogTemplate = R"({
  "stretch": [true, true], "size": [0, 0],
  "children": [ { "name": "baseUI", "size": [500, 400],
                  "children": [ { "name": "male" }, { "name": "female" } ] } ]
})";
const char* const kScreenTemplate = R"({ "stretch": [true, true], "size": [0, 0] })";

// Listens to the manager's announcements. Each event should carry the panel's kind; a payload of
// another type is written as "?", so the comparison fails visibly instead of crashing.
struct EventLog {
    std::vector<std::string> lines;
    void OnShow(const BaseEvent& e) { Add("SHOW", e); }
    void OnHide(const BaseEvent& e) { Add("HIDE", e); }
    void Add(const char* what, const BaseEvent& e) {
        const auto* type = e.EventObj().As<ModuleType>();
        lines.push_back(std::string(what) + " " + (type ? std::string(EnumName(*type)) : "?"));
    }
};

class ModuleManagerTest : public ShellFixture {
  protected:
    // Order matters: templates first, then the start, then the count of panels that the start
    // opened, and only then the probe classes.
    void SetUp() override {
        ShellFixture::SetUp();
        for (const char* name : {"RankPanel", "TaskPanel", "HandbookPanel"})
            WriteAsset(std::string("UI/") + name + ".json", kDialogTemplate);
        for (const char* name : {"MainPanel", "SlotPanel", "VisitPanel", "SwitchScenePanel"})
            WriteAsset(std::string("UI/") + name + ".json", kScreenTemplate);
        Start();
        // The panels the start opened (the login panel) stay below the ones each test shows.
        baseline = UILayer()->ChildCount();
        // The statics outlive each test, so they are set back here. Otherwise a test that turned
        // on dialogs or a command to wait for would change the next one.
        ProbePanel::journal = &journal;
        ProbePanel::dialog = false;
        ProbePanel::waitsFor = net::CmdEnum::NULL_CMD;
        for (ModuleType t :
             {ModuleType::RankPanel, ModuleType::TaskPanel, ModuleType::MainPanel,
              ModuleType::SlotPanel, ModuleType::VisitPanel, ModuleType::SwitchScenePanel})
            Modules().RegisterPanel<ProbePanel>(t);
        Modules().RegisterPanel<GenderPanel>(ModuleType::HandbookPanel);
        // Answers now come from the fixture's dispatcher, so a test decides when a command
        // succeeds or fails.
        Modules().SetServerReturnDispatcher(&server);
    }
    size_t baseline = 0;

    // The pointer is cleared before the base tears the scene down, so panels going away add no
    // lines and the static does not point at a destroyed fixture afterwards.
    void TearDown() override {
        ProbePanel::journal = nullptr;
        ShellFixture::TearDown();
    }

    // Names of the panels the test created, in drawing order.
    std::vector<std::string> DrawOrder() const {
        std::vector<std::string> names;
        for (size_t i = baseline; i < UILayer()->ChildCount(); ++i)
            names.push_back(UILayer()->Child(i)->Name());
        return names;
    }
    // Null when the panel was never made or has been destroyed. Callers here use the result
    // directly after a Show.
    engine::Node* PanelNode(ModuleType t) {
        AppModule* m = Modules().GetModule(t);
        return m != nullptr ? m->GetNode() : nullptr;
    }
    // Listeners run inside the dispatch, so a test can check the panel right after this without
    // running a frame.
    void Answer(net::CmdEnum cmd, bool ok) {
        server.DispatchEvent(EventType::SERVER_RETURN, net::ServerReturn{cmd, ok});
    }

    std::vector<std::string> journal;
    EventDispatcher server;  // stands where the request layer's dispatcher goes
};

TEST_F(ModuleManagerTest, PanelsDrawInShowOrderAndShowingOneAgainBringsItToTheTop) {
    Modules().Show(ModuleType::MainPanel);
    Modules().Show(ModuleType::SlotPanel);
    Modules().Show(ModuleType::VisitPanel);
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"MainPanel", "SlotPanel", "VisitPanel"}));
    // Showing a visible panel again moves its node to the end of the drawing order: from Main,
    // Slot, Visit to Slot, Visit, Main.
    Modules().Show(ModuleType::MainPanel);
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"SlotPanel", "VisitPanel", "MainPanel"}));
    // The scene switch always draws above every other panel.
    Modules().Show(ModuleType::SwitchScenePanel);
    // SlotPanel is brought to the front again, but must stop just below the scene switch.
    Modules().Show(ModuleType::SlotPanel);
    EXPECT_EQ(DrawOrder().back(), "SwitchScenePanel");
}

// Repeated calls must have no effect. The second Show adds no journal line and no event, and its
// data 2 is dropped. After a real hide, a new Show takes its data again but does not awake the
// panel a second time.
TEST_F(ModuleManagerTest, LifecycleRunsOnceAndAnnouncesShowAndHide) {
    EventLog events;
    Modules().AddEventListener(EventType::SHOW, EventListener::Bind<&EventLog::OnShow>(&events));
    Modules().AddEventListener(EventType::HIDE, EventListener::Bind<&EventLog::OnHide>(&events));
    Modules().Show(ModuleType::MainPanel, 1);
    Modules().Show(ModuleType::MainPanel, 2);  // visible already: keeps its first data
    EXPECT_EQ(*Modules().GetModule(ModuleType::MainPanel)->Data().As<int>(), 1);
    EXPECT_TRUE(Modules().ModuleIsShow(ModuleType::MainPanel));

    Frame();
    Frame();
    // Two frames give two updates, although Show was called twice: the second call must not
    // register the panel for updates again.
    EXPECT_EQ(static_cast<ProbePanel*>(Modules().GetModule(ModuleType::MainPanel))->updates, 2);
    Modules().Hide(ModuleType::MainPanel);
    Modules().Hide(ModuleType::MainPanel);  // hidden already: nothing
    // A panel that is not a dialog has nothing to animate, so it is inactive as soon as Hide
    // returns.
    EXPECT_FALSE(PanelNode(ModuleType::MainPanel)->ActiveSelf());
    Modules().Show(ModuleType::MainPanel, 3);
    EXPECT_EQ(*Modules().GetModule(ModuleType::MainPanel)->Data().As<int>(), 3);

    EXPECT_EQ(journal, (std::vector<std::string>{"MainPanel:awake", "MainPanel:show",
                                                 "MainPanel:hide", "MainPanel:show"}));
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"SHOW MainPanel", "HIDE MainPanel", "SHOW MainPanel"}));
}

TEST_F(ModuleManagerTest, HidingAPanelThatWasNeverShownCreatesNothing) {
    // Hide must look the panel up without creating it, or closing something that was never opened
    // would load its template and add a node.
    Modules().Hide(ModuleType::RankPanel);
    Modules().Hide(ModuleType::TaskPanel);
    EXPECT_EQ(Modules().GetModule(ModuleType::RankPanel), nullptr);
    EXPECT_EQ(Modules().GetModule(ModuleType::TaskPanel), nullptr);
    EXPECT_EQ(UILayer()->ChildCount(), baseline);
    EXPECT_TRUE(journal.empty());
    // A kind without a panel class cannot be shown either, and says so.
    Modules().Show(ModuleType::GoToScoreAlertPanel);
    EXPECT_EQ(UILayer()->ChildCount(), baseline);
}

TEST_F(ModuleManagerTest, ADialogZoomsInAndShrinksAway) {
    ProbePanel::dialog = true;
    Modules().Show(ModuleType::RankPanel);
    engine::Node* base = PanelNode(ModuleType::RankPanel)->Find("baseUI");
    // The zoom starts from 0.2 in the same call as Show, before any frame, so the dialog does not
    // flash at full size.
    EXPECT_FLOAT_EQ(base->Scale().x, 0.2f);
    Advance(1.1);
    EXPECT_FLOAT_EQ(base->Scale().x, 1.0f);

    Modules().Hide(ModuleType::RankPanel);
    // The two states part here. For the manager the panel is closed at once, while its node stays
    // active until the shrink is over, within a quarter of a second.
    EXPECT_FALSE(Modules().ModuleIsShow(ModuleType::RankPanel));
    EXPECT_TRUE(PanelNode(ModuleType::RankPanel)->ActiveSelf());  // still shrinking
    Advance(0.25);
    EXPECT_FALSE(PanelNode(ModuleType::RankPanel)->ActiveSelf());
}

// Hiding leaves a switch-off waiting at the end of the shrink. Showing again after 0.1 s has to
// cancel it, or the dialog would vanish a moment later. The 1.5 s that follow are long enough for
// both the old shrink and the new zoom to finish.
TEST_F(ModuleManagerTest, ADialogHiddenAndShownAgainWithinItsShrinkEndsVisibleAtFullSize) {
    ProbePanel::dialog = true;
    Modules().Show(ModuleType::RankPanel);
    Advance(1.1);
    Modules().Hide(ModuleType::RankPanel);
    Advance(0.1);
    Modules().Show(ModuleType::RankPanel);
    Advance(1.5);
    engine::Node* node = PanelNode(ModuleType::RankPanel);
    EXPECT_TRUE(node->ActiveSelf());
    EXPECT_TRUE(Modules().ModuleIsShow(ModuleType::RankPanel));
    EXPECT_FLOAT_EQ(node->Find("baseUI")->Scale().x, 1.0f);
}

TEST_F(ModuleManagerTest, AWaitingPanelOpensOnlyOnItsOwnCommandsSuccess) {
    ProbePanel::waitsFor = net::CmdEnum::RANK_LIST;
    // The last argument makes the panel wait: it is created and its command goes out, but it stays
    // hidden until the answer comes.
    Modules().Show(ModuleType::RankPanel, {}, true);
    EXPECT_FALSE(Modules().ModuleIsShow(ModuleType::RankPanel));
    EXPECT_EQ(journal.back(), "RankPanel:send");
    Modules().Hide(ModuleType::RankPanel);  // ignored while waiting: the answer may still open it

    Answer(net::CmdEnum::TASK_LIST, true);  // another command's answer
    EXPECT_FALSE(Modules().ModuleIsShow(ModuleType::RankPanel));
    Answer(net::CmdEnum::RANK_LIST, true);
    EXPECT_TRUE(Modules().ModuleIsShow(ModuleType::RankPanel));

    // Once shown it stops listening: a later answer of its command does nothing.
    Modules().Hide(ModuleType::RankPanel);
    // Checked after the hide: a listener left behind would let a later answer reopen a panel the
    // player has closed.
    EXPECT_FALSE(server.HasEventListener(EventType::SERVER_RETURN));
}

// A failed answer ends the wait just as a success does, only without opening the panel. The later
// success therefore finds no listener.
TEST_F(ModuleManagerTest, AWaitingPanelStaysHiddenWhenItsCommandFails) {
    ProbePanel::waitsFor = net::CmdEnum::TASK_LIST;
    Modules().Show(ModuleType::TaskPanel, {}, true);
    Answer(net::CmdEnum::TASK_LIST, false);
    EXPECT_FALSE(Modules().ModuleIsShow(ModuleType::TaskPanel));
    EXPECT_FALSE(PanelNode(ModuleType::TaskPanel)->ActiveSelf());
    EXPECT_FALSE(server.HasEventListener(EventType::SERVER_RETURN));
    Answer(net::CmdEnum::TASK_LIST, true);  // no longer waiting
    EXPECT_FALSE(Modules().ModuleIsShow(ModuleType::TaskPanel));
}

TEST_F(ModuleManagerTest, AWaitingPanelDestroyedStopsListeningForItsCommand) {
    ProbePanel::waitsFor = net::CmdEnum::RANK_LIST;
    Modules().Show(ModuleType::RankPanel, {}, true);
    // Without this the later check for no listener would also pass if the panel had never
    // listened.
    ASSERT_TRUE(server.HasEventListener(EventType::SERVER_RETURN));
    PanelNode(ModuleType::RankPanel)->Destroy();  // the scene goes while the command is out
    // Destroy only marks the node. It is freed in the course of this frame, and the listener has
    // to be gone by then.
    Frame();
    EXPECT_FALSE(server.HasEventListener(EventType::SERVER_RETURN));
    Answer(net::CmdEnum::RANK_LIST, true);  // must not reach the freed panel
}

TEST_F(ModuleManagerTest, APanelDestroyedBehindTheManagersBackIsMadeAgainOnItsNextShow) {
    // Once in the frame it is destroyed (still in memory, hidden) and once after it is freed.
    for (const bool freedFirst : {false, true}) {
        SCOPED_TRACE(freedFirst ? "freed" : "destroyed this frame");
        journal.clear();
        Modules().Show(ModuleType::MainPanel);
        PanelNode(ModuleType::MainPanel)->Destroy();  // the scene's doing, not the handle's
        if (freedFirst) Frame();
        EXPECT_EQ(Modules().GetModule(ModuleType::MainPanel), nullptr);
        EXPECT_FALSE(Modules().ModuleIsShow(ModuleType::MainPanel));
        Modules().Hide(ModuleType::MainPanel);  // nothing to hide

        Modules().Show(ModuleType::MainPanel, 7);
        ASSERT_TRUE(Modules().ModuleIsShow(ModuleType::MainPanel));
        EXPECT_EQ(*Modules().GetModule(ModuleType::MainPanel)->Data().As<int>(), 7);
        EXPECT_TRUE(PanelNode(ModuleType::MainPanel)->ActiveInHierarchy());
        // Two awakes mean that a second panel was made. No "hide" lies between them, because
        // destroying the node does not go through the manager's Hide.
        EXPECT_EQ(journal, (std::vector<std::string>{"MainPanel:awake", "MainPanel:show",
                                                     "MainPanel:awake", "MainPanel:show"}));
        // In the first pass the old node may still be listed beside the new one. This frame clears
        // it, so exactly one MainPanel must remain.
        Frame();
        EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"MainPanel"}));
        // Removes the new panel too, so the next pass starts without one.
        PanelNode(ModuleType::MainPanel)->Destroy();
        Frame();
    }
}

// The main panel leaves the town in view and does not count, while the slot panel does. The answer
// follows what is shown at the moment, so it turns false again after the hide.
TEST_F(ModuleManagerTest, FullScreensThatCoverTheTown) {
    Modules().Show(ModuleType::MainPanel);
    EXPECT_FALSE(Modules().isShowAllScenePanel());
    Modules().Show(ModuleType::SlotPanel);
    EXPECT_TRUE(Modules().isShowAllScenePanel());
    Modules().Hide(ModuleType::SlotPanel);
    EXPECT_FALSE(Modules().isShowAllScenePanel());
}

TEST_F(ModuleManagerTest, PortraitPanelsShowTheMayorsGender) {
    bool male = false;
    // Captured by reference, so changing the variable later changes what the service answers.
    main_->Services().isMale = [&male] { return male; };
    Modules().Show(ModuleType::HandbookPanel);
    engine::Node* base = PanelNode(ModuleType::HandbookPanel)->Find("baseUI");
    EXPECT_FALSE(base->Find("male")->ActiveSelf());
    EXPECT_TRUE(base->Find("female")->ActiveSelf());
    // The portrait is chosen on each show, so the panel must be hidden and shown again to pick up
    // the change. The node is reused, not rebuilt, which keeps `base` valid for the checks below.
    Modules().Hide(ModuleType::HandbookPanel);
    male = true;
    Modules().Show(ModuleType::HandbookPanel);
    EXPECT_TRUE(base->Find("male")->ActiveSelf());
    EXPECT_FALSE(base->Find("female")->ActiveSelf());
}

}  // namespace
}  // namespace client::test
