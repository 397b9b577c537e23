#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Hooks.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/tween/Ease.h"

namespace engine {

// A named keyframe clip: curves that move, scale, rotate, fade or repaint the animator's node or
// nodes below it. Values between two keys are blended with the ease of the later key (Linear by
// default); picture keys switch at their time. The clip lasts until its last key unless
// `duration` says longer.
struct AnimationClip {
    enum class Property { Position, Scale, Rotation, Opacity, Picture };
    struct Key {
        float time = 0;
        Vec2 value{};         // Position, Scale; Rotation and Opacity use value.x
        std::string picture;  // Picture
        Ease ease = Ease::Linear;
    };
    struct Curve {
        std::string target;  // path below the animator's node; empty for the node itself
        Property property = Property::Position;
        std::vector<Key> keys;  // in time order
    };

    float duration = 0;
    std::vector<Curve> curves;

    float Length() const;
};

// Plays keyframe clips on tracks (each track plays one clip; tracks play side by side), once or
// looping, on the game clock. When a clip reaches its end the `completed` hooks hear its name and
// track (a looping clip at the end of every loop). The format of clips in template JSON is in
// docs/animation.md.
class Animator : public Component {
  public:
    Animator();
    ~Animator() override;

    std::string_view TypeName() const override { return "Animator"; }
    std::unique_ptr<Component> Clone() const override;

    void AddClip(std::string name, AnimationClip clip);
    bool HasClip(std::string_view name) const;
    const AnimationClip* Clip(std::string_view name) const;
    // Reads clips from the JSON object of a template's "clips" key (name -> clip) and adds them.
    // False, with a message in `error`, when the JSON does not follow the format; nothing is added
    // then.
    bool AddClipsFromJson(const nlohmann::json& clips, std::string* error);

    // Starts `name` on `track` from its first frame, replacing what played there; false when there
    // is no such clip.
    bool Play(std::string_view name, bool loop = false, int track = 0);
    void Stop(int track = 0);
    // Stops every track (values stay where they are).
    void ClearTracks();
    bool IsPlaying(int track = 0) const;
    // The clip playing on a track; empty when none.
    std::string_view Current(int track = 0) const;

    // Played from the start when the animator becomes active, if set.
    std::string autoPlay;
    bool autoPlayLoop = true;
    float speed = 1;
    bool ignoreTimeScale = false;

    HookList<const std::string&, int> completed;

    void OnActiveChanged(bool active) override;
    // Advances every track; the frame loop calls it for every active animator.
    void Step(float dt);
    static void StepAll(float scaledDt, float unscaledDt);

  private:
    struct Track {
        int index = 0;
        std::string clipName;
        const AnimationClip* clip = nullptr;
        double time = 0;  // double: frame times add up without drift
        bool loop = false;
        bool playing = false;
        std::vector<NodeRef> targets;  // one per curve
    };
    Track* FindTrack(int track);
    const Track* FindTrack(int track) const;
    void Evaluate(Track& t);
    void ResolveTargets(Track& t);

    std::map<std::string, AnimationClip, std::less<>> clips_;
    std::vector<Track> tracks_;
};

}  // namespace engine
