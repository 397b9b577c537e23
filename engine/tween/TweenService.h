#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

class Node;

// What a tween changes. Killing by property lets a script cancel "its size tween" only.
enum class TweenProperty : uint8_t {
    Position,       // local position
    WorldPosition,  // world position (UI space)
    PositionX,      // local x only
    PositionY,      // local y only
    Scale,
    Rotation,  // degrees
    Alpha,     // CanvasGroup alpha, or the Image / Text colour's alpha
    Size,
    Value,  // a float handed to a callback
    Sequence,
};

// Runs every tween and sequence. Tween objects are pooled: creating one reuses a finished slot
// when there is one, and a running tween allocates nothing while it steps. A tween reads its start
// value when it starts (after its delay), so tweens created one after another on the same node
// chain naturally. A tween whose node is destroyed ends quietly (no completion callback).
class TweenService {
  public:
    TweenService();
    ~TweenService();
    TweenService(const TweenService&) = delete;
    TweenService& operator=(const TweenService&) = delete;

    Tween Move(Node& node, Vec2 to, float duration);
    Tween MoveWorld(Node& node, Vec2 to, float duration);
    Tween MoveX(Node& node, float to, float duration);
    Tween MoveY(Node& node, float to, float duration);
    Tween Scale(Node& node, Vec2 to, float duration);
    Tween Scale(Node& node, float to, float duration) {
        return Scale(node, Vec2{to, to}, duration);
    }
    Tween Rotate(Node& node, float degrees, float duration);
    // The node's opacity through `target` (Auto: its CanvasGroup, else its Image, else its Text).
    Tween Fade(Node& node, float alpha, float duration, AlphaTarget target = AlphaTarget::Auto);
    Tween Size(Node& node, Vec2 to, float duration);
    // Calls `apply` with a value going from `from` to `to`.
    Tween Value(float from, float to, float duration, std::function<void(float)> apply);
    // An empty sequence; fill it with Append, Join, Insert, AppendInterval and AppendCallback.
    Tween Sequence();

    // Kills the tweens and sequences whose target is `node` (not its descendants); tweens of that
    // node inside other sequences stop changing it. Answers how many were killed.
    int KillTweensOf(const Node& node, bool complete = false);
    int KillTweensOf(const Node& node, TweenProperty property, bool complete = false);
    int KillById(CallbackKey id, bool complete = false);
    void KillAll();
    bool IsTweening(const Node& node) const;

    // Tweens and sequences running at the top level (children of sequences excluded).
    size_t ActiveCount() const;
    // Slots ever made: the pool's size.
    size_t PoolSize() const;

    // Steps every running tween. Tweens created during the step start with the next one.
    void Update(float scaledDt, float unscaledDt);

  private:
    friend class Tween;
    struct Data;
    struct Item;
    struct Running {
        uint32_t slot;
        uint32_t generation;
    };

    static Data* Resolve(TweenService* service, uint64_t serial, uint32_t slot,
                         uint32_t generation);
    Data* Get(uint32_t slot, uint32_t generation);
    const Data* Get(uint32_t slot, uint32_t generation) const;
    Tween Create(TweenProperty property, Node* node, float duration);
    void Attach(Data& sequence, Tween child, float at, bool join);
    void AttachCallback(Data& sequence, float at, std::function<void()> fn);
    // Ends a tween: with `complete` it first jumps to its end and runs its callbacks.
    void Kill(Data& d, bool complete);
    void Release(Data& d);
    // Moves a tween to its `elapsed` time and applies its values; true once it has reached its end.
    bool Evaluate(Data& d);
    void Start(Data& d);
    void ApplyProgress(Data& d, float eased);
    void ApplySequence(Data& d, float to, bool forward);
    void ResetLoop(Data& d);
    bool TargetGone(const Data& d) const;
    static float Length(const Data& d, bool asChild);
    template <typename Match>
    int KillMatching(Match match, bool complete);

    std::vector<std::unique_ptr<Data>> slots_;
    std::vector<uint32_t> free_;
    // Slots freed while callbacks may be running (an Update, a completing Kill) are reused only
    // once that is over, so a running callback is never overwritten.
    std::vector<uint32_t> freedWhileBusy_;
    std::vector<Running> running_;
    int busy_ = 0;
    uint64_t serial_;
    void EndBusy();
};

}  // namespace engine
