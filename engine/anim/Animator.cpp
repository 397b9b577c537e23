/*
 * Plays keyframe clips on numbered tracks and writes the sampled values straight into nodes and
 * their images. `Play` binds a track to a clip and finds the node each curve drives; after that
 * `Step` advances the clock, `Evaluate` samples the curves at the new time, and the `completed`
 * hooks run last. Tracks hold plain pointers into `clips_`, which stay valid because map entries
 * do not move and no clip is erased here. Sampling relies on keys being in time order, which
 * `AddClip` sees to.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ActiveList.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine {

float AnimationClip::Length() const {
    // `duration` acts as a minimum: 1 with a last key at 1.5 gives 1.5, while 2 gives 2 and holds
    // the last values for the remaining half second. Reading only the last key relies on sorted
    // keys.
    float len = duration;
    for (const Curve& c : curves)
        if (!c.keys.empty()) len = std::max(len, c.keys.back().time);
    return len;
}

Animator::Animator() = default;
Animator::~Animator() {
    ActiveList<Animator>::Remove(this);
}

// Copies the clips and settings only. Tracks and `completed` hooks stay behind, so the copy plays
// nothing until `Play` is called or it becomes active with `autoPlay` set.
std::unique_ptr<Component> Animator::Clone() const {
    auto a = std::make_unique<Animator>();
    for (const auto& [name, clip] : clips_) a->clips_.emplace(name, clip);
    a->autoPlay = autoPlay;
    a->autoPlayLoop = autoPlayLoop;
    a->speed = speed;
    a->ignoreTimeScale = ignoreTimeScale;
    return a;
}

void Animator::AddClip(std::string name, AnimationClip clip) {
    // The sort is stable so that two keys with the same time keep their given order; `Sample` then
    // jumps from the first one's value to the second's at that moment.
    for (auto& c : clip.curves)
        std::stable_sort(c.keys.begin(), c.keys.end(),
                         [](const AnimationClip::Key& a, const AnimationClip::Key& b) {
                             return a.time < b.time;
                         });
    auto it = clips_.find(name);
    if (it != clips_.end()) {
        it->second = std::move(clip);
    } else {
        it = clips_.emplace(std::move(name), std::move(clip)).first;
    }
    // Tracks playing the old version follow the new one from where they are.
    for (Track& t : tracks_) {
        // The key is read from the map entry because `name` may have been moved from above.
        if (t.clipName != it->first) continue;
        t.clip = &it->second;
        ResolveTargets(t);
    }
}

// Keeps `targets` parallel to the clip's curves: a path that leads nowhere still gets an empty
// reference, so later curves keep their index. Lookup happens only here, so a node added
// afterwards is not picked up until the clip is played or added again.
void Animator::ResolveTargets(Track& t) {
    t.targets.clear();
    Node* node = GetNode();
    for (const auto& curve : t.clip->curves) {
        Node* target = node == nullptr        ? nullptr
                       : curve.target.empty() ? node
                                              : node->Find(curve.target);
        t.targets.push_back(target != nullptr ? target->Ref() : NodeRef());
    }
}

bool Animator::HasClip(std::string_view name) const {
    return clips_.find(name) != clips_.end();
}

const AnimationClip* Animator::Clip(std::string_view name) const {
    auto it = clips_.find(name);
    return it != clips_.end() ? &it->second : nullptr;
}

Animator::Track* Animator::FindTrack(int track) {
    for (Track& t : tracks_)
        if (t.index == track) return &t;
    return nullptr;
}

const Animator::Track* Animator::FindTrack(int track) const {
    return const_cast<Animator*>(this)->FindTrack(track);
}

// An unknown name returns before any track is touched, so whatever was playing goes on. Replacing
// a clip midway does not fire `completed` for it. A new track number can make `tracks_`
// reallocate, which invalidates references to other tracks.
bool Animator::Play(std::string_view name, bool loop, int track) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return false;
    Track* t = FindTrack(track);
    if (t == nullptr) {
        tracks_.emplace_back();
        t = &tracks_.back();
        t->index = track;
    }
    t->clipName = it->first;
    t->clip = &it->second;
    t->time = 0;
    t->loop = loop;
    t->playing = true;
    ResolveTargets(*t);
    Evaluate(*t);  // the first frame shows at once, not one frame late
    return true;
}

void Animator::Stop(int track) {
    if (Track* t = FindTrack(track)) t->playing = false;
}

void Animator::ClearTracks() {
    tracks_.clear();
}

bool Animator::IsPlaying(int track) const {
    const Track* t = FindTrack(track);
    return t != nullptr && t->playing;
}

std::string_view Animator::Current(int track) const {
    const Track* t = FindTrack(track);
    return t != nullptr && t->playing ? std::string_view(t->clipName) : std::string_view();
}

namespace {
// Needs at least one key, in time order. Times outside the keys hold the first or last value. Keys
// at 0 and 2 with values 10 and 30, sampled at 0.5 with a linear ease, give 10 + 20 * 0.25 = 15.
Vec2 Sample(const AnimationClip::Curve& c, float time) {
    const auto& keys = c.keys;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    for (size_t j = 1; j < keys.size(); ++j) {
        if (time >= keys[j].time) continue;
        const auto& a = keys[j - 1];
        const auto& b = keys[j];
        const float span = b.time - a.time;
        const float e = ApplyEase(b.ease, span > 0 ? (time - a.time) / span : 1.0f);
        return a.value + (b.value - a.value) * e;
    }
    return keys.back().value;
}

// Takes the last key at or before `time`, or the first key when `time` precedes them all. With
// keys at 0, 0.2 and 0.4, time 0.3 shows the picture of 0.2.
const std::string& PictureAt(const AnimationClip::Curve& c, float time) {
    const AnimationClip::Key* at = &c.keys.front();
    for (const auto& k : c.keys) {
        if (k.time > time) break;
        at = &k;
    }
    return at->picture;
}
}  // namespace

void Animator::Evaluate(Track& t) {
    const auto& curves = t.clip->curves;
    for (size_t i = 0; i < curves.size() && i < t.targets.size(); ++i) {
        const auto& curve = curves[i];
        const float time = static_cast<float>(t.time);
        Node* n = t.targets[i].Get();
        if (n == nullptr || curve.keys.empty()) continue;
        switch (curve.property) {
            case AnimationClip::Property::Position:
                n->SetPosition(Sample(curve, time));
                break;
            case AnimationClip::Property::Scale:
                n->SetScale(Sample(curve, time));
                break;
            case AnimationClip::Property::Rotation:
                n->SetRotation(Sample(curve, time).x);
                break;
            case AnimationClip::Property::Opacity:
                WriteAlpha(*n, Sample(curve, time).x);
                break;
            case AnimationClip::Property::Picture: {
                auto* img = n->GetComponent<Image>();
                const std::string& pic = PictureAt(curve, time);
                if (img != nullptr && img->picture != pic) img->picture = pic;
                break;
            }
        }
    }
}

void Animator::Step(float dt) {
    // Goes by index and rereads the size, since a hook may add or clear tracks; a track added by a
    // hook is stepped in this same pass.
    for (size_t i = 0; i < tracks_.size(); ++i) {
        Track& t = tracks_[i];
        if (!t.playing || t.clip == nullptr) continue;
        t.time += dt * speed;
        const float len = t.clip->Length();
        bool ended = false;
        if (t.time >= len) {
            ended = true;
            if (t.loop && len > 0) {
                // Carries the overshoot into the next loop to keep the rhythm: with a length of 2,
                // time 2.05 becomes 0.05.
                t.time = std::fmod(t.time, double(len));
            } else {
                // Pinning the time makes `Evaluate` write the exact end values. `playing` is
                // cleared before the hooks run, so they see the track as finished. A looping clip
                // of length 0 also ends here, as it has nothing to wrap around.
                t.time = len;
                t.playing = false;
            }
        }
        Evaluate(t);
        if (!ended) continue;
        // The hooks may play other clips (the track list may grow), so they get copies.
        const std::string name = t.clipName;
        const int index = t.index;
        completed.Invoke(name, index);
    }
}

void Animator::StepAll(float scaledDt, float unscaledDt) {
    ActiveList<Animator>::ForEach(
        [&](Animator& a) { a.Step(a.ignoreTimeScale ? unscaledDt : scaledDt); });
}

// Deactivating keeps the tracks but no longer steps them, so they continue from the same time on
// return; with `autoPlay` set, track 0 starts over instead.
void Animator::OnActiveChanged(bool active) {
    if (active) {
        ActiveList<Animator>::Add(this);
        if (!autoPlay.empty()) Play(autoPlay, autoPlayLoop);
    } else {
        ActiveList<Animator>::Remove(this);
    }
}

}  // namespace engine
