#pragma once

#include <memory>
#include <vector>

#include "engine/app/Platform.h"
#include "engine/app/Renderer.h"
#include "engine/core/Hooks.h"
#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"

namespace engine {

class DeviceClock;
class GameClock;
class InputSystem;
class Node;
class TimerService;
class TweenService;

// The hook lists of the frame loop, in the order a frame runs them (see App::Step).
struct FrameHooks {
    HookList<> httpPoll;    // HTTP transfers are polled (the HTTP client registers here)
    HookList<> nextFrame;   // each entry runs once, in the next frame, then leaves the list
    HookList<> perFrame;    // every frame, before the behaviours' Update
    HookList<> afterFrame;  // every frame, after tweens and animations
    HookList<> backKey;     // the back key went down
    HookList<bool> focus;   // the application gained (true) or lost (false) focus
    // After a frame, with the seconds the loop waits before the next one: the HTTP client moves
    // transfer bytes meanwhile. An entry returns by then at the latest.
    HookList<double> betweenFrames;
    HookList<> quit;  // the application is about to leave
};

// Owns the scene root and runs the frame loop. One frame, in this order:
//   1. the game clock advances (real dt × time scale);
//   2. platform and injected events become pointer and key events;
//   3. input dispatch (pointer notices, back key, focus, quit, resize);
//   4. `httpPoll` hooks;
//   5. timers due this frame;
//   6. `nextFrame` hooks, `perFrame` hooks, then Update of every active Behaviour in tree order;
//   7. tweens, then animators, particle bursts and scroll lists step;
//   8. `afterFrame` hooks;
//   9. trigger bodies compute their enter / exit notices;
//  10. render (when there is a renderer and rendering is on);
//  11. nodes destroyed during the frame are freed.
// The UI is kUiWidth (720) units wide and 720 / screen width × screen height high; the scene root
// ("scene root") has that size and keeps it in step with the screen.
class App {
  public:
    // `renderer` may be null (nothing is drawn).
    App(std::unique_ptr<Platform> platform, std::unique_ptr<Renderer> renderer);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The App alive now (the latest one created), or nullptr.
    static App* Current();

    Node& Root() { return *root_; }
    GameClock& Clock() { return *clock_; }
    DeviceClock& Device();
    TimerService& Timers() { return *timers_; }
    TweenService& Tweens() { return *tweens_; }
    InputSystem& Input() { return *input_; }
    FrameHooks& Hooks() { return hooks_; }
    Platform& GetPlatform() { return *platform_; }
    Renderer* GetRenderer() { return renderer_.get(); }
    void SetRenderer(std::unique_ptr<Renderer> renderer);
    void SetRenderingEnabled(bool on) { renderingEnabled_ = on; }
    bool RenderingEnabled() const { return renderingEnabled_; }

    // Runs one frame that lasted `dt` seconds.
    void Step(float dt);
    // Runs frames of `frameDt` until `seconds` have passed, moving the device clock along.
    void Advance(double seconds, float frameDt = 1.0f / 60);
    // The real loop: frames at most `MaxFrameRate` per second until quit is requested. Answers the
    // exit status (0).
    int Run();
    // Between two frames: until the platform's monotonic second `until`, the `betweenFrames`
    // hooks use the time (an answer arriving meanwhile is read), then the rest is slept.
    void WaitForNextFrame(double until);
    void SetMaxFrameRate(int fps) { maxFps_ = fps > 0 ? fps : 0; }
    int MaxFrameRate() const { return maxFps_; }
    // Longest frame the clocks take in Run (a stall does not jump the game ahead).
    static constexpr float kMaxFrameDt = 1.0f / 3;

    // Asks the loop to stop after the current frame; runs the `quit` hooks once.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }

    // --- screen ---
    IntSize ScreenPixels() const { return screen_; }
    Vec2 UiSize() const { return uiSize_; }
    float PixelsPerUnit() const { return screen_.w > 0 ? screen_.w / kUiWidth : 1.0f; }
    Vec2 UiFromPixel(Vec2 pixel) const;
    Vec2 PixelFromUi(Vec2 ui) const;

    // --- input injection (automation driver, tests): positions in world UI units ---
    void InjectPointerDown(Vec2 ui);
    void InjectPointerMove(Vec2 ui);
    void InjectPointerUp(Vec2 ui);
    void InjectBack();
    void InjectFocus(bool focused);
    void InjectQuit();
    void Inject(const InputEvent& e) { injected_.push_back(e); }

  private:
    void ApplyScreen(IntSize pixels);
    void DispatchEvents();
    void UpdateBehaviours(float dt);

    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Node> root_;
    std::unique_ptr<GameClock> clock_;
    std::unique_ptr<TimerService> timers_;
    std::unique_ptr<TweenService> tweens_;
    std::unique_ptr<InputSystem> input_;
    FrameHooks hooks_;
    std::vector<InputEvent> events_;  // reused every frame
    std::vector<InputEvent> injected_;
    IntSize screen_{};
    Vec2 uiSize_{};
    int maxFps_ = 60;
    bool renderingEnabled_ = true;
    bool quitRequested_ = false;
    App* previous_ = nullptr;
};

}  // namespace engine
