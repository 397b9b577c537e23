/*
 * Step runs one frame over the services and the scene, and its order decides what each part sees
 * of the others' work. Run drives it from the platform's clock, Advance from a given span of time.
 * Platform and injected input meet in DispatchEvents as pixels and become UI units there.
 */
#include "engine/app/App.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleBurst.h"
#include "engine/app/Platform.h"
#include "engine/app/Renderer.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/TriggerBody.h"
#include "engine/time/DeviceClock.h"
#include "engine/time/GameClock.h"
#include "engine/time/TimerService.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/ScrollList.h"

namespace engine {

namespace {
// Apps nest like a stack: the constructor saves the earlier one in `previous_` and the destructor
// restores it, which relies on the latest being destroyed first.
App* current = nullptr;
}

App* App::Current() {
    return current;
}

App::App(std::unique_ptr<Platform> platform, std::unique_ptr<Renderer> renderer)
    : platform_(std::move(platform)),
      renderer_(std::move(renderer)),
      root_(std::make_unique<Node>("scene root")),
      clock_(std::make_unique<GameClock>()),
      timers_(std::make_unique<TimerService>()),
      tweens_(std::make_unique<TweenService>()),
      input_(std::make_unique<InputSystem>(*root_)) {
    if (!platform_) platform_ = std::make_unique<HeadlessPlatform>();
    events_.reserve(64);
    ApplyScreen(platform_->ScreenPixels());
    previous_ = current;
    current = this;
}

App::~App() {
    // The scene goes first, while the services its components talk to still exist.
    Node::FlushDestroyed();
    root_.reset();
    Node::FlushDestroyed();
    // Cleared only after the scene is gone, so components being torn down still find this App
    // through Current().
    if (current == this) current = previous_;
}

DeviceClock& App::Device() {
    return DeviceClock::Instance();
}

void App::SetRenderer(std::unique_ptr<Renderer> renderer) {
    renderer_ = std::move(renderer);
    // ApplyScreen tells only the renderer present at the time, so a new one has to be given the
    // size here.
    if (renderer_) renderer_->SetScreen(screen_, uiSize_);
}

void App::ApplyScreen(IntSize pixels) {
    // A zero width would divide by zero below; an unusable size becomes a 720 × 720 square.
    if (pixels.w <= 0 || pixels.h <= 0)
        pixels = {static_cast<int>(kUiWidth), static_cast<int>(kUiWidth)};
    screen_ = pixels;
    // A screen of 1080 × 1920 pixels gives 720 / 1080 × 1920 = 1280 units of height.
    uiSize_ = {kUiWidth, kUiWidth / static_cast<float>(pixels.w) * static_cast<float>(pixels.h)};
    root_->SetSize(uiSize_);
    // PixelsPerUnit reads `screen_`, which must be set by now.
    input_->SetPixelsPerUnit(PixelsPerUnit());
    if (renderer_) renderer_->SetScreen(screen_, uiSize_);
}

Vec2 App::UiFromPixel(Vec2 pixel) const {
    const float k = 1.0f / PixelsPerUnit();
    // Pixels count from the top left downwards, UI units from the centre upwards: on 1080 × 1920,
    // pixel (1080, 0) is (360, 640).
    return {(pixel.x - screen_.w * 0.5f) * k, (screen_.h * 0.5f - pixel.y) * k};
}

Vec2 App::PixelFromUi(Vec2 ui) const {
    const float k = PixelsPerUnit();
    return {ui.x * k + screen_.w * 0.5f, screen_.h * 0.5f - ui.y * k};
}

void App::InjectPointerDown(Vec2 ui) {
    Inject({InputEvent::Type::PointerDown, PixelFromUi(ui), {}});
}
void App::InjectPointerMove(Vec2 ui) {
    Inject({InputEvent::Type::PointerMove, PixelFromUi(ui), {}});
}
void App::InjectPointerUp(Vec2 ui) {
    Inject({InputEvent::Type::PointerUp, PixelFromUi(ui), {}});
}
void App::InjectBack() {
    Inject({InputEvent::Type::Back, {}, {}});
}
void App::InjectFocus(bool focused) {
    Inject({focused ? InputEvent::Type::FocusGained : InputEvent::Type::FocusLost, {}, {}});
}
void App::InjectQuit() {
    Inject({InputEvent::Type::Quit, {}, {}});
}

void App::Quit() {
    if (quitRequested_) return;
    // Set before the hooks run, so a hook that calls Quit again returns at once.
    quitRequested_ = true;
    hooks_.quit.Invoke();
}

void App::DispatchEvents() {
    events_.clear();
    platform_->PollEvents(events_);
    events_.insert(events_.end(), injected_.begin(), injected_.end());
    // Emptied before the events are handled: whatever a handler injects waits for the next frame
    // and leaves the list being walked alone.
    injected_.clear();
    for (const InputEvent& e : events_) {
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                input_->PointerDown(UiFromPixel(e.pixel));
                break;
            case InputEvent::Type::PointerMove:
                input_->PointerMove(UiFromPixel(e.pixel));
                break;
            case InputEvent::Type::PointerUp:
                input_->PointerUp(UiFromPixel(e.pixel));
                break;
            case InputEvent::Type::Back:
                hooks_.backKey.Invoke();
                break;
            case InputEvent::Type::FocusLost:
                input_->CancelPress();
                hooks_.focus.Invoke(false);
                break;
            case InputEvent::Type::FocusGained:
                hooks_.focus.Invoke(true);
                break;
            case InputEvent::Type::Quit:
                Quit();
                break;
            case InputEvent::Type::Resize:
                ApplyScreen(e.size);
                break;
        }
    }
}

// Update of every active behaviour, parents before children, in child order. Scripts may add,
// move or free nodes while this runs: after each Update the walk checks the tree's structure
// version and, when it changed, starts again from the root; behaviours that already ran this
// frame are skipped, so none runs twice and none is missed.
void App::UpdateBehaviours(float dt) {
    const uint64_t frame = clock_->FrameCount();
    struct Walk {
        uint64_t frame;
        float dt;
        bool restart = false;
        // Answers false when the tree changed under the walk.
        bool Visit(Node& n) {
            if (!n.ActiveInHierarchy()) return true;
            for (size_t i = 0; i < n.ComponentCount(); ++i) {
                Component* c = n.ComponentAt(i);
                if (!c->IsBehaviour() || !c->IsActiveAndEnabled()) continue;
                const uint64_t version = Node::StructureVersion();
                static_cast<Behaviour*>(c)->UpdateOnce(frame, dt);
                // Tested before anything else, because after a structure change `n` may no longer
                // exist.
                if (Node::StructureVersion() != version) return false;
                // The script may have switched its own node off without changing the tree; its
                // other behaviours and its children are then skipped.
                if (!n.ActiveInHierarchy()) return true;
            }
            for (size_t i = 0; i < n.ChildCount(); ++i)
                if (!Visit(*n.Child(i))) return false;
            return true;
        }
    };
    Walk walk{frame, dt};
    // Each restart is caused by a change a script made; a bound keeps a script that changes the
    // tree on every Update from holding the frame forever.
    for (int pass = 0; pass < 64; ++pass)
        if (walk.Visit(*root_)) return;
    Log::WarnOnce("frame loop: the scene kept changing during Update; some behaviours waited");
}

void App::Step(float dt) {
    // A NaN, infinite or negative time becomes a frame of zero length; events and hooks still run.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    clock_->Advance(dt);
    const float sdt = clock_->DeltaTime();
    const float udt = clock_->UnscaledDeltaTime();

    DispatchEvents();
    hooks_.httpPoll.Invoke();
    timers_->Update(sdt, udt);
    hooks_.nextFrame.InvokeOnce();
    hooks_.perFrame.Invoke();
    UpdateBehaviours(sdt);
    // Where a script, a tween and an animator set the same property, the later step replaces the
    // earlier value.
    tweens_->Update(sdt, udt);
    Animator::StepAll(sdt, udt);
    ParticleBurst::StepAll(sdt, udt);
    ScrollList::StepAll(sdt, udt);
    hooks_.afterFrame.Invoke();
    // Comes after the steps and hooks that move nodes, so contacts are judged at the positions
    // about to be drawn.
    TriggerBody::StepAll(*root_);
    if (renderer_ && renderingEnabled_) renderer_->Render(*root_);
    Node::FlushDestroyed();
}

void App::Advance(double seconds, float frameDt) {
    // Written as a negation so that NaN is caught along with zero and negative values.
    if (!(frameDt > 0)) frameDt = 1.0f / 60;
    double left = seconds;
    // The last frame takes the remainder: 0.05 s in frames of 0.02 runs 0.02, 0.02 and about 0.01.
    // The small threshold keeps a rounding residue from adding another frame.
    while (left > 1e-9 && !quitRequested_) {
        const float dt = static_cast<float>(std::min<double>(frameDt, left));
        // Moved first, so code that reads the device clock during the frame sees the time at its
        // end.
        Device().Advance(dt);
        Step(dt);
        left -= dt;
    }
}

int App::Run() {
    double last = platform_->MonotonicSeconds();
    while (!quitRequested_) {
        const double frameStart = platform_->MonotonicSeconds();
        const float dt = static_cast<float>(std::min<double>(frameStart - last, kMaxFrameDt));
        // Takes the real time, not the capped one, so a stall is dropped and not caught up: 2
        // seconds count as one frame of 1/3.
        last = frameStart;
        Step(dt);
        // Counted from the frame's start, so its work is part of the period: at 60 fps, 10 ms of
        // work leave about 6.7 ms. A limit of 0 means no waiting.
        if (maxFps_ > 0) WaitForNextFrame(frameStart + 1.0 / maxFps_);
    }
    return 0;
}

void App::WaitForNextFrame(double until) {
    const double left = until - platform_->MonotonicSeconds();
    if (left <= 0) return;
    hooks_.betweenFrames.Invoke(left);
    // An absolute time, so whatever the hooks used is already accounted for.
    platform_->SleepUntil(until);
}

}  // namespace engine
