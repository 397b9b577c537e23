#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Hooks.h"
#include "engine/tween/Ease.h"

namespace engine {

class Node;
class TweenService;

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // loops alternate forwards and backwards
};

// A handle to a running tween or sequence. Handles are cheap to copy and never dangle: once the
// tween has ended (completed or killed), or the service is gone, every call on it does nothing
// and IsActive() answers false. Setters return the handle so they chain:
//     tweens.Scale(node, 1.2f, 0.2f).SetEase(Ease::OutElastic).OnComplete([] { ... });
// Settings take effect when set in the same frame the tween was created (before it first steps).
class Tween {
  public:
    Tween() = default;

    bool IsActive() const;
    // The length of one loop in seconds (for a sequence: up to its last item), delay excluded.
    float Duration() const;

    Tween& SetEase(Ease ease);
    // Seconds to wait before starting; the start value is read when the wait is over.
    Tween& SetDelay(float seconds);
    // Number of loops: 1 plays once, -1 loops until killed.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Runs on real time, unaffected by the clock's time scale.
    Tween& SetIgnoreTimeScale(bool ignore = true);
    // Called once when the tween reaches its end (or is killed with `complete`), never when it is
    // killed without completing or its node is destroyed.
    Tween& OnComplete(std::function<void()> fn);
    // A key to kill it by (TweenService::KillById), e.g. {this, 0} for "my pulse".
    Tween& SetId(CallbackKey id);
    // For a sequence: the node it belongs to. Killing that node's tweens kills the sequence, and
    // the sequence ends quietly when the node is destroyed.
    Tween& SetTarget(Node& node);

    // --- sequences (ignored on a plain tween) ---
    // Places `t` after everything added so far. The tween now belongs to the sequence: it starts
    // when the sequence reaches it, and its own loops (an infinite count counts as one) and
    // delay are part of its length.
    Tween& Append(Tween t);
    // Places `t` at the start time of the item added last, so both run together.
    Tween& Join(Tween t);
    // Places `t` at `time` seconds from the sequence's start.
    Tween& Insert(float time, Tween t);
    // A wait: the next appended item starts `seconds` later.
    Tween& AppendInterval(float seconds);
    // A callback at the current end of the sequence.
    Tween& AppendCallback(std::function<void()> fn);
    Tween& InsertCallback(float time, std::function<void()> fn);

    // Stops it. With `complete`, the values jump to their end, callbacks that have not fired yet
    // (of a sequence) fire in order, and then OnComplete runs.
    void Kill(bool complete = false);

    bool operator==(const Tween&) const = default;

  private:
    friend class TweenService;
    Tween(TweenService* service, uint64_t serial, uint32_t slot, uint32_t generation)
        : service_(service), serial_(serial), slot_(slot), generation_(generation) {}
    TweenService* service_ = nullptr;
    uint64_t serial_ = 0;  // tells a service from a later one at the same address
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
