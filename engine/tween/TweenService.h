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
    Rotation,       // degrees
    Alpha,          // CanvasGroup alpha, or the Image / Text colour's alpha
    Size,
    Value,          // a float handed to a callback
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
    Tween Scale(Node& node, float to, float duration) { return Scale(node, Vec2{to, to}, duration); }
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

    Data* Get(uint32_t slot, uint32_t generation);
    const Data* Get(uint32_t slot, uint32_t generation) const;
    Tween Create(TweenProperty property, Node* node, float duration);
    void Attach(Data& sequence, Tween child, float at, bool join);
    void Kill(Data& d, bool complete);
    void Release(uint32_t slot);
    // Advances a tween by dt; false once it has finished (completed or ended quietly).
    bool Advance(Data& d, float dt);
    void Start(Data& d);
    void Apply(Data& d, float localTime);
    void ApplyProgress(Data& d, float eased);
    void ApplySequence(Data& d, float from, float to, bool forward);
    void Finish(Data& d);
    bool TargetGone(const Data& d) const;
    static float TotalLength(const Data& d);
    int KillMatching(const std::function<bool(const Data&)>& match, bool complete);

    std::vector<std::unique_ptr<Data>> slots_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> running_;
    bool updating_ = false;
};

}  // namespace engine
