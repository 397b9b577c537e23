/*
 * Runs tweens and sequences from a pool of reusable slots, addressed by slot number plus
 * generation. `Create` takes a slot and queues it in `running_`; `Update` adds the frame time to
 * `elapsed` and calls `Evaluate`, which turns that time into a loop, a position and finally a
 * value on the node. A sequence passes its own position down to its children through
 * `ApplySequence`, so they are not stepped by `Update`. Callbacks may kill or create tweens at
 * almost any point, so `busy_` postpones the reuse of released slots, and the code checks `alive`
 * and `generation` again after running them.
 */
#include "engine/tween/TweenService.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Node.h"
#include "engine/core/Require.h"

namespace engine {

// One item of a sequence: a child tween or a callback at a time of the sequence's timeline.
struct TweenService::Item {
    float at = 0;
    // The child is held by slot and generation, so one that was killed on its own no longer
    // resolves and its item is skipped.
    uint32_t slot = 0;
    uint32_t generation = 0;
    std::function<void()> callback;  // empty for a child tween
    bool fired = false;              // callback: fired in this loop
};

// A pooled tween or sequence. Slots are reused; `generation` tells handles apart.
struct TweenService::Data {
    uint32_t slot = 0;
    // Raised on creation and again on release: a slot's first tween has generation 1, its release
    // makes it 2, and the next tween there gets 3. A handle therefore matches during one life of
    // the slot.
    uint32_t generation = 0;
    bool alive = false;
    bool owned = false;    // a child of a sequence (stepped by it, not by Update)
    // Stays set across loops, so each loop replays from the same start value.
    bool started = false;  // the start value has been read
    // For a child: its OnComplete has been handled in the current loop of the sequence.
    // `ResetLoop` clears it.
    bool completed = false;

    TweenProperty property = TweenProperty::Position;
    NodeRef node;
    AlphaTarget alphaTarget = AlphaTarget::Auto;
    // Properties with a single number (one axis, rotation, alpha, Value) use x and leave y at 0.
    Vec2 from{}, to{};
    std::function<void(float)> apply;  // Value tweens

    float duration = 0;  // one loop; for a sequence, up to its last item
    float delay = 0;
    Ease ease = Ease::Linear;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;
    std::function<void()> onComplete;
    CallbackKey id;
    bool hasId = false;

    // Since creation (or, for a child, since its place in the sequence). Double, so that frame
    // times add up without drift: a 0.5 s tween ends on the 30th frame of 1/60 s.
    double elapsed = 0;

    // Sequences.
    std::vector<Item> items;
    // Start time of the tween or interval added last, which is where `Join` places its tween.
    // Callbacks do not change it.
    float lastAt = 0;
    int loopIndex = 0;
    float position = 0;  // where the timeline was last evaluated, within the current loop
};

namespace {
// Used as the total length of an endless tween: no elapsed time reaches infinity, so it does not
// finish by itself.
constexpr float kForever = std::numeric_limits<float>::infinity();
}

namespace {
// Services alive now: a handle kept past its service's end (a widget freed after the frame loop)
// must find out instead of touching freed memory.
std::vector<const TweenService*>& LiveServices() {
    // The constructor of a service calls this function, so the list is built before any service is
    // complete and, for services with static lifetime, destroyed after them.
    static std::vector<const TweenService*> live;
    return live;
}
}  // namespace

TweenService::TweenService() {
    static uint64_t nextSerial = 1;
    serial_ = nextSerial++;
    LiveServices().push_back(this);
}

TweenService::~TweenService() {
    auto& live = LiveServices();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// Finds the tween behind a handle, or nullptr once it has ended. The order of the checks matters:
// the pointer must be found in the live list before `serial_` is read through it, because the
// service may be gone. The serial then rejects a newer service that was created at the same
// address.
TweenService::Data* TweenService::Resolve(TweenService* service, uint64_t serial, uint32_t slot,
                                          uint32_t generation) {
    if (service == nullptr) return nullptr;
    const auto& live = LiveServices();
    if (std::find(live.begin(), live.end(), service) == live.end()) return nullptr;
    if (service->serial_ != serial) return nullptr;
    return service->Get(slot, generation);
}

// --- the handle ---

bool Tween::IsActive() const {
    return TweenService::Resolve(service_, serial_, slot_, generation_) != nullptr;
}

float Tween::Duration() const {
    const auto* d = TweenService::Resolve(service_, serial_, slot_, generation_);
    return d != nullptr ? d->duration : 0;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* d = TweenService::Resolve(service_, serial_, slot_, generation_)) d->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // A negative or NaN delay fails the comparison and becomes 0.
    if (auto* d = TweenService::Resolve(service_, serial_, slot_, generation_))
        d->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* d = TweenService::Resolve(service_, serial_, slot_, generation_)) {
        // Any negative count means endless and is stored as -1; 0 is raised to 1.
        d->loops = loops < 0 ? -1 : std::max(loops, 1);
        d->loopType = type;
    }
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (auto* d = TweenService::Resolve(service_, serial_, slot_, generation_))
        d->ignoreTimeScale = ignore;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto* d = TweenService::Resolve(service_, serial_, slot_, generation_))
        d->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::SetId(CallbackKey id) {
    if (auto* d = TweenService::Resolve(service_, serial_, slot_, generation_)) {
        d->id = id;
        d->hasId = true;
    }
    return *this;
}

Tween& Tween::SetTarget(Node& node) {
    // A plain tween keeps the node it was created for, since its start value and its writes belong
    // to that node.
    if (auto* d = TweenService::Resolve(service_, serial_, slot_, generation_))
        if (d->property == TweenProperty::Sequence) d->node = node.Ref();
    return *this;
}

// The current duration is the start time of the new item. With 0.5 s so far, a 0.3 s tween is
// placed at 0.5 and the sequence becomes 0.8 s long.
Tween& Tween::Append(Tween t) {
    if (auto* d = TweenService::Resolve(service_, serial_, slot_, generation_))
        service_->Attach(*d, t, d->duration, false);
    return *this;
}

Tween& Tween::Join(Tween t) {
    if (auto* d = TweenService::Resolve(service_, serial_, slot_, generation_))
        service_->Attach(*d, t, d->lastAt, true);
    return *this;
}

// The inserted tween also becomes the last item, so a following `Join` starts at `time`.
Tween& Tween::Insert(float time, Tween t) {
    if (auto* d = TweenService::Resolve(service_, serial_, slot_, generation_))
        service_->Attach(*d, t, time > 0 ? time : 0, false);
    return *this;
}

Tween& Tween::AppendInterval(float seconds) {
    auto* d = TweenService::Resolve(service_, serial_, slot_, generation_);
    // The wait has no item of its own; it just lengthens the timeline. With a duration of 1 and a
    // wait of 0.5, the next `Append` starts at 1.5, while a `Join` starts at 1, together with the
    // wait.
    if (d != nullptr && d->property == TweenProperty::Sequence && !d->started && seconds > 0) {
        d->lastAt = d->duration;
        d->duration += seconds;
    }
    return *this;
}

// The callback takes no time, so a tween appended next starts at the same moment and, having been
// added later, is visited after it.
Tween& Tween::AppendCallback(std::function<void()> fn) {
    if (auto* d = TweenService::Resolve(service_, serial_, slot_, generation_))
        service_->AttachCallback(*d, d->duration, std::move(fn));
    return *this;
}

Tween& Tween::InsertCallback(float time, std::function<void()> fn) {
    if (auto* d = TweenService::Resolve(service_, serial_, slot_, generation_))
        service_->AttachCallback(*d, time > 0 ? time : 0, std::move(fn));
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto* d = TweenService::Resolve(service_, serial_, slot_, generation_))
        service_->Kill(*d, complete);
}

// --- creation ---

TweenService::Data* TweenService::Get(uint32_t slot, uint32_t generation) {
    // Each `Data` is allocated separately, so a pointer from here stays valid while `slots_`
    // grows; what can change under it is the tween's life, hence the generation.
    if (slot >= slots_.size()) return nullptr;
    Data* d = slots_[slot].get();
    return d->alive && d->generation == generation ? d : nullptr;
}

const TweenService::Data* TweenService::Get(uint32_t slot, uint32_t generation) const {
    return const_cast<TweenService*>(this)->Get(slot, generation);
}

// Takes a free slot, or adds one, and queues it for `Update`. Every field must be reset here,
// because a reused slot still holds the settings of its previous tween. A field added to `Data`
// needs a line below as well.
Tween TweenService::Create(TweenProperty property, Node* node, float duration) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.push_back(std::make_unique<Data>());
        slots_.back()->slot = slot;
    }
    Data& d = *slots_[slot];
    const uint32_t generation = d.generation + 1;
    // Reset field by field: the sequence item list keeps its capacity for the next user.
    d.items.clear();
    d.generation = generation;
    d.alive = true;
    d.owned = false;
    d.started = false;
    d.completed = false;
    d.property = property;
    d.node = node != nullptr ? node->Ref() : NodeRef();
    d.alphaTarget = AlphaTarget::Auto;
    d.from = d.to = {};
    d.apply = nullptr;
    // Negative, NaN and infinite durations become 0, which makes a tween reach its end value at
    // its first evaluation after the delay.
    d.duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    d.delay = 0;
    d.ease = Ease::Linear;
    d.loops = 1;
    d.loopType = LoopType::Restart;
    d.ignoreTimeScale = false;
    d.onComplete = nullptr;
    d.id = {};
    d.hasId = false;
    d.elapsed = 0;
    d.lastAt = 0;
    d.loopIndex = 0;
    d.position = 0;
    // Every tween is queued as if it ran on its own. If it is attached to a sequence later,
    // `Update` skips the entry and drops it.
    running_.push_back({slot, generation});
    return Tween(this, serial_, slot, generation);
}

Tween TweenService::Move(Node& node, Vec2 to, float duration) {
    Tween t = Create(TweenProperty::Position, &node, duration);
    // `Get` cannot return nullptr here, as the slot was made live just above.
    Get(t.slot_, t.generation_)->to = to;
    return t;
}

Tween TweenService::MoveWorld(Node& node, Vec2 to, float duration) {
    Tween t = Create(TweenProperty::WorldPosition, &node, duration);
    Get(t.slot_, t.generation_)->to = to;
    return t;
}

Tween TweenService::MoveX(Node& node, float to, float duration) {
    Tween t = Create(TweenProperty::PositionX, &node, duration);
    Get(t.slot_, t.generation_)->to = {to, 0};
    return t;
}

Tween TweenService::MoveY(Node& node, float to, float duration) {
    Tween t = Create(TweenProperty::PositionY, &node, duration);
    // The target y is kept in the x component, as for the other single-number properties;
    // `ApplyProgress` puts it back on the y axis.
    Get(t.slot_, t.generation_)->to = {to, 0};
    return t;
}

Tween TweenService::Scale(Node& node, Vec2 to, float duration) {
    Tween t = Create(TweenProperty::Scale, &node, duration);
    Get(t.slot_, t.generation_)->to = to;
    return t;
}

Tween TweenService::Rotate(Node& node, float degrees, float duration) {
    Tween t = Create(TweenProperty::Rotation, &node, duration);
    Get(t.slot_, t.generation_)->to = {degrees, 0};
    return t;
}

Tween TweenService::Fade(Node& node, float alpha, float duration, AlphaTarget target) {
    Tween t = Create(TweenProperty::Alpha, &node, duration);
    Data* d = Get(t.slot_, t.generation_);
    d->to = {std::clamp(alpha, 0.0f, 1.0f), 0};
    d->alphaTarget = target;
    return t;
}

Tween TweenService::Size(Node& node, Vec2 to, float duration) {
    Tween t = Create(TweenProperty::Size, &node, duration);
    Get(t.slot_, t.generation_)->to = to;
    return t;
}

Tween TweenService::Value(float from, float to, float duration, std::function<void(float)> apply) {
    Tween t = Create(TweenProperty::Value, nullptr, duration);
    Data* d = Get(t.slot_, t.generation_);
    // The start value is given by the caller, so `Start` has nothing to read for this kind.
    d->from = {from, 0};
    d->to = {to, 0};
    d->apply = std::move(apply);
    return t;
}

Tween TweenService::Sequence() {
    // Begins with length 0 and no node; the attached items extend the length, and `SetTarget` may
    // add a node.
    return Create(TweenProperty::Sequence, nullptr, 0);
}

// Full playing time with delay and loops. A delay of 0.2, a duration of 0.5 and 3 loops give 1.7;
// an endless child counts one loop and gives 0.7, so that its sequence keeps a finite length.
float TweenService::Length(const Data& d, bool asChild) {
    if (d.loops < 0) return asChild ? d.delay + d.duration : kForever;
    return d.delay + d.duration * static_cast<float>(d.loops);
}

// Hands `child` over to `seq` at time `at`. The child's length is measured now, so its duration,
// delay and loops must be set beforehand: changing them later does not change the sequence's
// length.
void TweenService::Attach(Data& seq, Tween child, float at, bool join) {
    if (!Require(seq.property == TweenProperty::Sequence,
                 "Tween::Append/Join/Insert: only a sequence takes other tweens") ||
        !Require(!seq.started, "Tween::Append/Join/Insert: the sequence has started already") ||
        !Require(child.service_ == this,
                 "Tween::Append/Join/Insert: the tween belongs to another tween service"))
        return;
    Data* c = Get(child.slot_, child.generation_);
    if (c == nullptr) return;  // it has ended already (its node is gone, or it was killed)
    // A tween has at most one parent and must not have read its start value yet, because that
    // value is to be taken when the sequence reaches it.
    if (!Require(c != &seq, "Tween::Append/Join/Insert: a sequence cannot hold itself") ||
        !Require(!c->owned, "Tween::Append/Join/Insert: the tween is in a sequence already") ||
        !Require(!c->started, "Tween::Append/Join/Insert: the tween has started on its own"))
        return;
    c->owned = true;
    Item item;
    item.at = at;
    item.slot = c->slot;
    item.generation = c->generation;
    seq.items.push_back(std::move(item));
    if (!join) seq.lastAt = at;
    // An inserted tween may lie inside the present timeline: 1 s inserted at 0.5 into a 2 s
    // sequence leaves it 2 s long.
    seq.duration = std::max(seq.duration, at + Length(*c, true));
}

void TweenService::AttachCallback(Data& seq, float at, std::function<void()> fn) {
    if (!Require(seq.property == TweenProperty::Sequence,
                 "Tween::AppendCallback/InsertCallback: only a sequence takes callbacks") ||
        !Require(!seq.started,
                 "Tween::AppendCallback/InsertCallback: the sequence has started already") ||
        !Require(fn != nullptr, "Tween::AppendCallback/InsertCallback: no function given"))
        return;
    Item item;
    item.at = at;
    item.callback = std::move(fn);
    seq.items.push_back(std::move(item));
    // A callback placed past the end extends the sequence, so that the timeline reaches it.
    seq.duration = std::max(seq.duration, at);
}

// --- stepping ---

bool TweenService::TargetGone(const Data& d) const {
    if (d.property == TweenProperty::Value) return false;
    if (d.property == TweenProperty::Sequence && !d.node) {
        // A sequence without a target node ends only by itself or when killed.
        return false;
    }
    const Node* n = d.node.Get();
    // A node that can still be reached but is already marked destroyed counts as gone too.
    return n == nullptr || n->IsDestroyed();
}

// Reads the start value from the node as it is now, after the delay, so a tween picks up whatever
// earlier ones left there. `Evaluate` has already checked the node, which is why it is
// dereferenced without a test. For a sequence, setting `started` also closes the item list, which
// keeps indexes and item references stable while it plays.
void TweenService::Start(Data& d) {
    d.started = true;
    Node* n = d.node.Get();
    switch (d.property) {
        case TweenProperty::Position:
            d.from = n->Position();
            break;
        case TweenProperty::WorldPosition:
            d.from = n->WorldPosition();
            break;
        case TweenProperty::PositionX:
            d.from = {n->Position().x, 0};
            break;
        case TweenProperty::PositionY:
            d.from = {n->Position().y, 0};
            break;
        case TweenProperty::Scale:
            d.from = n->Scale();
            break;
        case TweenProperty::Rotation:
            d.from = {n->Rotation(), 0};
            break;
        case TweenProperty::Alpha:
            d.from = {ReadAlpha(*n, d.alphaTarget), 0};
            break;
        case TweenProperty::Size:
            d.from = n->StoredSize();
            break;
        case TweenProperty::Value:
            break;
        case TweenProperty::Sequence:
            // Items run in time order; equal times keep the order they were added in.
            std::stable_sort(d.items.begin(), d.items.end(),
                             [](const Item& a, const Item& b) { return a.at < b.at; });
            break;
    }
}

void TweenService::ApplyProgress(Data& d, float e) {
    // `e` may lie outside 0..1 with the Back and Elastic curves, so the value can pass its target:
    // from 10 to 20 with `e` at 1.1 gives 21.
    const Vec2 v = d.from + (d.to - d.from) * e;
    if (d.property == TweenProperty::Value) {
        if (d.apply) d.apply(v.x);
        return;
    }
    Node* n = d.node.Get();
    if (n == nullptr) return;
    switch (d.property) {
        case TweenProperty::Position:
            n->SetPosition(v);
            break;
        case TweenProperty::WorldPosition:
            n->SetWorldPosition(v);
            break;
        case TweenProperty::PositionX:
            // The other axis is read again at each step, so a `MoveX` and a `MoveY` can run on one
            // node together without undoing each other.
            n->SetPosition({v.x, n->Position().y});
            break;
        case TweenProperty::PositionY:
            n->SetPosition({n->Position().x, v.x});
            break;
        case TweenProperty::Scale:
            n->SetScale(v);
            break;
        case TweenProperty::Rotation:
            n->SetRotation(v.x);
            break;
        case TweenProperty::Alpha:
            WriteAlpha(*n, v.x, d.alphaTarget);
            break;
        case TweenProperty::Size:
            n->SetSize(v);
            break;
        case TweenProperty::Value:
        case TweenProperty::Sequence:
            break;
    }
}

// Prepares a child for another loop of its sequence, going down through nested sequences, so that
// callbacks and OnComplete can fire again. The start values are kept.
void TweenService::ResetLoop(Data& d) {
    d.completed = false;
    if (d.property != TweenProperty::Sequence) return;
    d.loopIndex = 0;
    d.position = 0;
    for (Item& item : d.items) {
        item.fired = false;
        if (!item.callback)
            if (Data* c = Get(item.slot, item.generation)) ResetLoop(*c);
    }
}

// Brings the tween to the state that belongs to `elapsed`, which may have moved backwards since
// the last call. Returns true when the tween has finished, when its node is gone, and also when
// one of its callbacks ended it; the caller must therefore check that the tween is still alive
// before using it.
bool TweenService::Evaluate(Data& d) {
    if (d.elapsed < d.delay) return false;
    if (!d.started) {
        // Must come before `Start`, which would dereference the missing node.
        if (d.property != TweenProperty::Sequence && d.property != TweenProperty::Value &&
            d.node.Get() == nullptr)
            return true;
        Start(d);
    }
    const float len = d.duration;
    // An endless tween inside a sequence plays one loop, in line with `Length`.
    const double total = d.loops < 0 ? (d.owned ? len : kForever) : double(len) * d.loops;
    const double t = d.elapsed - d.delay;
    const bool finished = t >= total;

    int loop = 0;
    // Stays at the full length when the tween is finished, so a late frame lands exactly on the
    // end instead of past it. It also covers length 0, where there is nothing to divide by.
    float local = len;
    if (len > 0) {
        if (finished) {
            loop = d.loops < 0 ? 0 : d.loops - 1;
        } else {
            // With a length of 0.5 and `t` at 1.2, the loop is 2 and the position within it 0.2.
            loop = static_cast<int>(std::floor(t / len));
            local = static_cast<float>(t - double(loop) * len);
        }
    }
    // Odd loops of a Yoyo run backwards: length 0.5 and `t` at 0.7 give loop 1, local 0.2 and
    // position 0.3. A Yoyo with 2 loops therefore finishes at position 0, on its start value.
    const bool backward = d.loopType == LoopType::Yoyo && (loop % 2) == 1;
    const float pos = backward ? len - local : local;

    if (d.property != TweenProperty::Sequence) {
        // The easing is applied to the mirrored position, so a backward loop retraces the same
        // curve. A tween without length goes straight to progress 1.
        ApplyProgress(d, ApplyEase(d.ease, len > 0 ? pos / len : 1.0f));
        return finished;
    }

    // A sequence plays its timeline from where it was to `pos`; crossing into a new loop first
    // finishes the old one.
    const uint32_t generation = d.generation;
    if (loop != d.loopIndex) {
        const bool wasBackward = d.loopType == LoopType::Yoyo && (d.loopIndex % 2) == 1;
        // Plays the old loop to the edge it was heading for, so forward callbacks near its end
        // still fire when a frame steps over them.
        ApplySequence(d, wasBackward ? 0 : len, !wasBackward);
        // A callback may have killed this sequence; its items must not be touched any further
        // then.
        if (!d.alive || d.generation != generation) return true;
        for (Item& item : d.items) {
            item.fired = false;
            if (!item.callback)
                if (Data* c = Get(item.slot, item.generation)) ResetLoop(*c);
        }
        d.loopIndex = loop;
        d.position = backward ? len : 0;
    }
    ApplySequence(d, pos, !backward);
    if (!d.alive || d.generation != generation) return true;
    d.position = pos;
    return finished;
}

// Sets every child from the absolute position `to` instead of adding a time step, which lets the
// same code play in both directions. A child placed at 0.5 gets an elapsed time of 0.3 when the
// sequence stands at 0.8.
void TweenService::ApplySequence(Data& d, float to, bool forward) {
    const uint32_t generation = d.generation;
    // Items are visited in time order when going forwards and in reverse when going backwards,
    // so the values of overlapping children end up as the later (earlier) one leaves them.
    const size_t n = d.items.size();
    for (size_t k = 0; k < n; ++k) {
        Item& item = d.items[forward ? k : n - 1 - k];
        if (item.callback) {
            // Callbacks fire in forward loops, once per loop; the backward loops of a Yoyo pass
            // over them.
            if (forward && !item.fired && item.at <= to) {
                // Marked before the call: a callback that kills its own sequence with `complete`
                // evaluates the items again and would otherwise call itself without end.
                item.fired = true;
                item.callback();
                if (!d.alive || d.generation != generation) return;
            }
            continue;
        }
        Data* c = Get(item.slot, item.generation);
        if (c == nullptr) continue;
        if (TargetGone(*c)) {
            // Losing a child's node ends that child alone; the sequence goes on with its length
            // unchanged.
            Release(*c);
            continue;
        }
        if (to >= item.at) {
            c->elapsed = double(to) - item.at;
        } else if (c->started) {
            // The delay is used rather than 0 because `Evaluate` returns before writing anything
            // while `elapsed` is below the delay.
            c->elapsed = c->delay;  // before its place: back to its start value
        } else {
            continue;
        }
        const bool done = Evaluate(*c);
        // A finished child is evaluated again at each later step and reports true each time, so
        // `completed` limits its OnComplete to once per loop.
        if (done && forward && !c->completed) {
            c->completed = true;
            if (c->onComplete) {
                // Called in place, not moved out as for a top-level tween, since the next loop
                // needs it again.
                c->onComplete();
                if (!d.alive || d.generation != generation) return;
            }
        }
    }
}

// Ends a tween without calling OnComplete, and its children with it. Raising the generation makes
// existing handles inactive at once, while the slot itself waits in `freedWhileBusy_` if callbacks
// may be running.
void TweenService::Release(Data& d) {
    // A second release would put the slot in the free list twice, and two later tweens would share
    // it.
    if (!d.alive) return;
    d.alive = false;
    ++d.generation;
    d.node.Reset();
    for (Item& item : d.items)
        if (!item.callback)
            if (Data* c = Get(item.slot, item.generation)) Release(*c);
    // Callbacks are kept until the slot is reused: one of them may be running now.
    (busy_ > 0 ? freedWhileBusy_ : free_).push_back(d.slot);
}

void TweenService::Kill(Data& d, bool complete) {
    if (!d.alive) return;
    if (!complete) {
        Release(d);
        return;
    }
    // Keeps slots released by the callbacks below from being cleared or reused until `EndBusy`;
    // each increment needs its matching call.
    ++busy_;
    const uint32_t generation = d.generation;
    // The end time includes the delay: 0.2 of delay and 2 loops of 0.5 give 1.2.
    d.elapsed = d.delay + (d.loops < 0 ? double(d.duration) : double(d.duration) * d.loops);
    if (!TargetGone(d)) Evaluate(d);
    // A callback fired by `Evaluate` may have killed this tween already; it must not be completed
    // a second time.
    if (d.alive && d.generation == generation) {
        // OnComplete is taken out and the tween released before the call, so the callback finds
        // the tween inactive and what it starts or kills does not affect this one.
        std::function<void()> done = std::move(d.onComplete);
        Release(d);
        if (done) done();
    }
    EndBusy();
}

// Cleans up when the outermost call ends. A `Kill` inside an `Update` callback takes `busy_` from
// 1 to 2 and back to 1, so the running function and the item list being walked survive until
// `Update` is done.
void TweenService::EndBusy() {
    if (--busy_ > 0) return;
    for (uint32_t slot : freedWhileBusy_) {
        Data& d = *slots_[slot];
        d.onComplete = nullptr;
        d.apply = nullptr;
        d.items.clear();
        free_.push_back(slot);
    }
    freedWhileBusy_.clear();
}

void TweenService::Update(float scaledDt, float unscaledDt) {
    ++busy_;
    // Fixed before the loop: tweens created by callbacks take their first step in the next
    // `Update`.
    const size_t n = running_.size();
    for (size_t i = 0; i < n; ++i) {
        // Copied, because a callback that creates a tween can make `running_` reallocate.
        const Running r = running_[i];
        Data* d = Get(r.slot, r.generation);
        if (d == nullptr || d->owned) continue;
        if (TargetGone(*d)) {
            Release(*d);  // the node went away: end quietly
            continue;
        }
        // Delay and playing time share this counter. Children take their time from the sequence,
        // so the sequence's own setting decides which clock they follow.
        d->elapsed += d->ignoreTimeScale ? unscaledDt : scaledDt;
        if (!Evaluate(*d)) continue;
        if (!d->alive || d->generation != r.generation) continue;  // killed by its own callback
        std::function<void()> done = std::move(d->onComplete);
        Release(*d);
        if (done) done();
    }
    // Drop finished entries; tweens created during the step were appended after `n` and stay.
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [this](const Running& r) {
                                      // Attached tweens leave the list for good: `owned` is not
                                      // cleared until the slot is reused, and `Create` then adds a
                                      // new entry.
                                      const Data* d = Get(r.slot, r.generation);
                                      return d == nullptr || d->owned;
                                  }),
                   running_.end());
    EndBusy();
}

// --- killing and queries ---

template <typename Match>
int TweenService::KillMatching(Match match, bool complete) {
    // Matches are taken first: tweens that completion callbacks create are not killed with them.
    std::vector<Running> matches;
    for (const auto& d : slots_)
        if (d->alive && match(*d)) matches.push_back({d->slot, d->generation});
    int killed = 0;
    for (const Running& m : matches) {
        // Looked up again, because an earlier kill may have ended this one, for example a sequence
        // taking its child along. Such a tween is not counted.
        if (Data* d = Get(m.slot, m.generation)) {
            Kill(*d, complete);
            ++killed;
        }
    }
    return killed;
}

// Children of sequences match as well; their sequence then plays on without them. Value tweens
// have no node and are not found this way.
int TweenService::KillTweensOf(const Node& node, bool complete) {
    return KillMatching([&node](const Data& d) { return d.node.Get() == &node; }, complete);
}

int TweenService::KillTweensOf(const Node& node, TweenProperty property, bool complete) {
    return KillMatching(
        [&](const Data& d) { return d.property == property && d.node.Get() == &node; }, complete);
}

int TweenService::KillById(CallbackKey id, bool complete) {
    // `hasId` keeps tweens without an id from matching a default-constructed key.
    return KillMatching([&id](const Data& d) { return d.hasId && d.id == id; }, complete);
}

void TweenService::KillAll() {
    // Children are left to `Release`, which reaches them through their sequence. No OnComplete
    // runs.
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i]->alive && !slots_[i]->owned) Release(*slots_[i]);
}

bool TweenService::IsTweening(const Node& node) const {
    // Tweens still waiting out their delay count too, and so do children that their sequence has
    // not reached.
    for (const auto& d : slots_)
        if (d->alive && d->node.Get() == &node) return true;
    return false;
}

size_t TweenService::ActiveCount() const {
    size_t n = 0;
    // A sequence counts as one, whatever it holds.
    for (const auto& d : slots_)
        if (d->alive && !d->owned) ++n;
    return n;
}

size_t TweenService::PoolSize() const {
    // Includes free slots, which stay allocated for reuse.
    return slots_.size();
}

}  // namespace engine
