/*
 * Steps an App by hand on a headless platform and checks the order of work within a frame, the
 * mapping between pixels and UI units, and how nodes, focus and quitting are handled. Test
 * behaviours and a stub renderer append words to one shared log, which hooks, timers and tweens
 * also write to, so a whole frame can be compared as a list. The last test builds bare Apps to
 * follow which one is current.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/Platform.h"
#include "engine/app/Renderer.h"
#include "engine/core/Node.h"
#include "engine/physics/TriggerBody.h"
#include "engine/time/GameClock.h"
#include "engine/time/TimerService.h"
#include "engine/tween/TweenService.h"

namespace engine {
namespace {

// Points at the running fixture's log. Update and Render write through it without a check, so
// Tracer and TraceRenderer may only run while an AppTest is alive.
std::vector<std::string>* trace = nullptr;

class TraceRenderer : public Renderer {
  public:
    void SetScreen(IntSize pixels, Vec2 ui) override {
        this->pixels = pixels;
        this->ui = ui;
    }
    void Render(const Node& root) override {
        trace->push_back("render");
        // Destroyed nodes are still in the tree while drawing; they go right after.
        rendered = root.ChildCount();
    }
    IntSize pixels{};
    Vec2 ui{};
    size_t rendered = 0;
};

class Tracer : public Behaviour {
  public:
    void Update(float) override { trace->push_back("update"); }
};

// The App owns the platform and the renderer; headless and render are borrowed pointers, taken
// before the move and valid as long as app is. Since app is declared last it is destroyed first,
// while log still exists.
class AppTest : public ::testing::Test {
  protected:
    AppTest() {
        trace = &log;
        auto platform = std::make_unique<HeadlessPlatform>(IntSize{1080, 1920}, 480);
        headless = platform.get();
        auto renderer = std::make_unique<TraceRenderer>();
        render = renderer.get();
        app = std::make_unique<App>(std::move(platform), std::move(renderer));
    }
    ~AppTest() override { trace = nullptr; }

    std::vector<std::string> log;
    HeadlessPlatform* headless = nullptr;
    TraceRenderer* render = nullptr;
    std::unique_ptr<App> app;
};

TEST_F(AppTest, AFrameRunsItsStepsInOrder) {
    Node* scripted = app->Root().CreateChild("scripted");
    scripted->AddComponent<Tracer>();
    Node* a = app->Root().CreateChild("a");
    a->AddComponent<TriggerBody>()->onEnter = [&](const TriggerContact&) {
        log.push_back("trigger");
    };
    // b starts 500 units from a, so that the contact can begin only once the tween has moved it.
    Node* b = app->Root().CreateChild("b");
    b->SetPosition({500, 0});
    b->AddComponent<TriggerBody>();

    auto& h = app->Hooks();
    // Only the address of k matters: it is the key under which the hooks and the timer are
    // registered.
    int k = 0;
    h.httpPoll.Add({&k}, [&] { log.push_back("http"); });
    h.backKey.Add({&k}, [&] { log.push_back("back"); });
    h.nextFrame.Add({&k}, [&] { log.push_back("next"); });
    h.perFrame.Add({&k}, [&] { log.push_back("frame"); });
    h.afterFrame.Add({&k}, [&] { log.push_back("after"); });
    // A zero delay still waits for the next Step; run on the spot, "timer" would come first in the
    // log.
    app->Timers().Once({&k}, 0, [&] { log.push_back("timer"); });
    app->Tweens().Value(0, 1, 0, [&](float) { log.push_back("tween"); });
    // The tween moves b onto a, so the trigger fires in the same frame, after the tweens.
    app->Tweens().MoveX(*b, 0, 0);
    app->InjectBack();

    app->Step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"back", "http", "timer", "next", "frame", "update",
                                             "tween", "after", "trigger", "render"}));
    // What ran once is gone in the second frame: the back key, the timer, the nextFrame hook and
    // the tweens. The trigger is silent too, because the bodies already touch and onEnter reports
    // only the start of a contact.
    log.clear();
    app->Step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"http", "frame", "update", "after", "render"}));
}

TEST_F(AppTest, UiIs720WideAndFollowsTheScreen) {
    EXPECT_EQ(app->UiSize(), (Vec2{720, 1280}));
    EXPECT_EQ(app->Root().Size(), (Vec2{720, 1280}));
    // The width is fixed at 720 units, so 1080 / 720 = 1.5 pixels make a unit and the height is
    // 1920 / 1.5 = 1280.
    EXPECT_FLOAT_EQ(app->PixelsPerUnit(), 1.5f);
    EXPECT_EQ(render->ui, (Vec2{720, 1280}));
    // Pixels have their origin at the top-left, y down; UI units at the centre, y up.
    EXPECT_EQ(app->UiFromPixel({0, 0}), (Vec2{-360, 640}));
    EXPECT_EQ(app->UiFromPixel({540, 960}), (Vec2{0, 0}));
    EXPECT_EQ(app->PixelFromUi({360, -640}), (Vec2{1080, 1920}));

    headless->Resize({800, 800});
    // A step of zero seconds is enough for the new size to reach the UI, the root and the
    // renderer.
    app->Step(0);
    EXPECT_EQ(app->UiSize(), (Vec2{720, 720}));
    EXPECT_EQ(app->Root().Size(), (Vec2{720, 720}));
    EXPECT_EQ(render->pixels, (IntSize{800, 800}));
}

// Adds a sibling and moves a node while the Update walk is running.
class Rearranger : public Behaviour {
  public:
    Node* moveMe = nullptr;
    Node* newParent = nullptr;
    int updates = 0;
    void Update(float) override {
        ++updates;
        if (moveMe != nullptr) {
            moveMe->SetParent(newParent);
            // Cleared so that the change happens in one frame only; otherwise every frame would
            // spawn another Tracer and the counts would grow.
            moveMe = nullptr;
            GetNode()->Parent()->CreateChild("spawned")->AddComponent<Tracer>();
        }
    }
};

TEST_F(AppTest, UpdateWalkCopesWithNodesAddedAndMovedDuringIt) {
    Node* first = app->Root().CreateChild("first");
    Node* mover = first->CreateChild("mover");
    mover->AddComponent<Tracer>();
    Node* second = app->Root().CreateChild("second");
    auto* r = second->AddComponent<Rearranger>();
    r->moveMe = mover;  // already updated this frame: must not run again when moved
    r->newParent = second;
    Node* inactive = app->Root().CreateChild("inactive");
    inactive->AddComponent<Tracer>();
    inactive->SetActive(false);

    app->Step(1.0f / 60);
    // The mover ran once; the node spawned during the walk was reached as well.
    EXPECT_EQ(std::count(log.begin(), log.end(), "update"), 2);
    EXPECT_EQ(r->updates, 1);
    log.clear();
    app->Step(1.0f / 60);
    // Still two: mover now runs under second, and spawned runs as an ordinary child of the root.
    EXPECT_EQ(std::count(log.begin(), log.end(), "update"), 2);
    EXPECT_EQ(r->updates, 2);
}

TEST_F(AppTest, FocusQuitAndDestroyedNodes) {
    std::vector<bool> focus;
    int k = 0, quits = 0;
    app->Hooks().focus.Add({&k}, [&](bool on) { focus.push_back(on); });
    app->Hooks().quit.Add({&k}, [&] { ++quits; });

    Node* doomed = app->Root().CreateChild("doomed");
    doomed->Destroy();
    app->InjectFocus(false);
    app->InjectFocus(true);
    app->Step(1.0f / 60);
    // Both changes arrive, in order; losing and regaining focus before a Step does not cancel out.
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    // The destroyed node was still counted during Render and had left the tree by the end of the
    // same Step.
    EXPECT_EQ(render->rendered, 1u);
    EXPECT_EQ(app->Root().ChildCount(), 0u);

    app->InjectQuit();
    app->Step(1.0f / 60);
    EXPECT_TRUE(app->QuitRequested());
    app->Quit();
    // Quit is asked for twice, by injection and by call, yet the hook runs once.
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(app->Run(), 0);  // returns at once: quit was asked for
}

TEST(AppCurrent, TracksTheLiveApp) {
    EXPECT_EQ(App::Current(), nullptr);
    {
        // An App can be built with neither platform nor renderer. The inner scope makes the second
        // one end first, and the outer must then be current again.
        App outer(nullptr, nullptr);
        EXPECT_EQ(App::Current(), &outer);
        {
            App inner(nullptr, nullptr);
            EXPECT_EQ(App::Current(), &inner);
        }
        EXPECT_EQ(App::Current(), &outer);
    }
    EXPECT_EQ(App::Current(), nullptr);
}

}  // namespace
}  // namespace engine
