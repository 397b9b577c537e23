#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class App;
class Node;

// The automation driver: one command per line, one JSON answer per command
// ({"ok":true,...} or {"ok":false,"error":"..."}). Paths start at the scene root
// ("UICanvas/LoginPanel/guestBtn"); a part may be `name[i]`, the i-th sibling of that name
// (from 0, in child order; see NodePath.h). Points are in UI units, as `world` in a dump: the
// 720-wide layout, origin at the centre, y up. Commands:
//
//   wait PATH [SECONDS]            run frames until the node exists and is active (default 10 s)
//   waitgone PATH [SECONDS]        run frames until it is gone or inactive
//   tap PATH                       press and release at the node's centre through normal input
//   tapat X Y                      press and release at a point
//   drag FROM TO [STEPS]           press at FROM's centre, move in steps to TO's, release
//   dragat X1 Y1 X2 Y2 [STEPS]     the same between two points
//   key back                       the back key
//   focus lost|gained              the application loses or regains focus
//   idle [SECONDS]                 run frames until no HTTP request is in flight (default 10 s)
//   advance SECONDS                move the game and device clocks in frames of 1/60 s
//   frames N                       run N frames
//   get PATH / dump [PATH]         one node / a subtree as JSON; `path` finds the node again
//   screenshot FILE                render the current frame to a PNG
//   quit                           leave
//
// Waiting frames run at real time (about 60 a second) so that answers from a server arrive as they
// would for a player; `advance` and `frames` run as fast as they can.
class Driver {
  public:
    explicit Driver(App& app) : app_(app) {}

    // Runs one command line and answers its JSON line (without the newline).
    std::string Execute(std::string_view line);
    // Reads commands from `in` until `quit` or the end of input, writing each answer to `out`.
    // Answers the exit status.
    int RunStdio(std::istream& in, std::ostream& out);

    bool QuitRequested() const { return quit_; }

    // The node a path names (as the commands read it), or nullptr.
    [[nodiscard]] Node* Find(std::string_view path) const;
    // Press and release at `at` (UI units), one frame each.
    void TapAt(Vec2 at);
    // Press at `from`, move in `steps` frames (at least 1) to `to`, release there (UI units).
    void DragAt(Vec2 from, Vec2 to, int steps);

    // Frame length of every frame the driver runs.
    static constexpr float kFrameDt = 1.0f / 60;

  private:
    std::string Wait(std::string_view path, double seconds, bool untilGone);
    std::string Idle(double seconds);
    std::string Tap(std::string_view path);
    std::string Drag(std::string_view from, std::string_view to, int steps);
    void RealTimeFrame();
    Node* FindActive(std::string_view path) const;

    App& app_;
    bool quit_ = false;
};

}  // namespace engine
