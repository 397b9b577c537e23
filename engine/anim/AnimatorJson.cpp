// Reading Animator clips from template JSON (the format is described in docs/animation.md).
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"

namespace engine {

namespace {
using json = nlohmann::json;

// Returns false in every case so that a caller can report and leave in one statement; `error` may
// be null.
bool Fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
}

bool ReadNumber(const json& v, float* out) {
    if (!v.is_number()) return false;
    *out = v.get<float>();
    // A number can be valid JSON and still not fit a float: 1e39 becomes infinity and is refused
    // here, before it could reach a node. `out` has been written by then, so callers must ignore
    // it on false.
    return std::isfinite(*out);
}

bool ReadPair(const json& v, Vec2* out) {
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        *out = {v[0].get<float>(), v[1].get<float>()};
        return std::isfinite(out->x) && std::isfinite(out->y);
    }
    return false;
}

// Matches the exact lower-case name and leaves `out` alone when nothing fits.
bool ReadProperty(const std::string& name, AnimationClip::Property* out) {
    using P = AnimationClip::Property;
    static const std::pair<const char*, P> kNames[] = {{"position", P::Position},
                                                       {"scale", P::Scale},
                                                       {"rotation", P::Rotation},
                                                       {"opacity", P::Opacity},
                                                       {"picture", P::Picture}};
    for (const auto& [n, p] : kNames) {
        if (name == n) {
            *out = p;
            return true;
        }
    }
    return false;
}

// The curve's property decides which form of "value" is accepted, so the caller must know it
// first. `why` must not be null. On failure `key` may be half filled and is to be thrown away. The
// returns use the comma operator: the message is stored, then false is the result.
bool ReadKey(const json& k, AnimationClip::Property property, AnimationClip::Key* key,
             std::string* why) {
    using P = AnimationClip::Property;
    if (!k.is_object()) return (*why = "a key is not an object", false);
    auto time = k.find("time");
    // The order of these tests matters: the iterator is checked before it is read, and the sign is
    // tested only once `key->time` holds the parsed number.
    if (time == k.end() || !ReadNumber(*time, &key->time) || key->time < 0)
        return (*why = "a key needs a \"time\" of 0 or more seconds", false);
    auto value = k.find("value");
    if (value == k.end()) return (*why = "a key needs a \"value\"", false);
    switch (property) {
        case P::Position:
            if (!ReadPair(*value, &key->value)) return (*why = "a position value is [x, y]", false);
            break;
        case P::Scale: {
            float s = 0;
            // A single number scales both axes alike, so 1.5 is stored as (1.5, 1.5); a pair sets
            // them separately.
            if (ReadNumber(*value, &s))
                key->value = {s, s};
            else if (!ReadPair(*value, &key->value))
                return (*why = "a scale value is a number or [x, y]", false);
            break;
        }
        case P::Rotation:
        case P::Opacity:
            if (!ReadNumber(*value, &key->value.x))
                return (*why = "a rotation or opacity value is a number", false);
            break;
        case P::Picture:
            if (!value->is_string()) return (*why = "a picture value is a resource path", false);
            key->picture = value->get<std::string>();
            break;
    }
    // The ease shapes the stretch that leads up to this key, so on a curve's first key, or on
    // picture keys, it is checked but has no effect. Without one the key stays Linear.
    if (auto ease = k.find("ease"); ease != k.end()) {
        if (!ease->is_string()) return (*why = "\"ease\" is a name such as \"OutQuad\"", false);
        auto e = EaseFromName(ease->get<std::string>());
        if (!e) return (*why = "unknown ease \"" + ease->get<std::string>() + "\"", false);
        key->ease = *e;
    }
    return true;
}

// Fills `clip` as it goes and stops at the first error, so a false result leaves it incomplete.
// Members it does not know are ignored.
bool ReadClip(const json& j, AnimationClip* clip, std::string* why) {
    if (!j.is_object()) return (*why = "a clip is an object", false);
    if (auto d = j.find("duration"); d != j.end())
        if (!ReadNumber(*d, &clip->duration) || clip->duration < 0)
            return (*why = "\"duration\" is a number of seconds", false);
    auto curves = j.find("curves");
    if (curves == j.end() || !curves->is_array())
        return (*why = "a clip needs a \"curves\" list", false);
    for (const json& c : *curves) {
        if (!c.is_object()) return (*why = "a curve is an object", false);
        AnimationClip::Curve curve;
        if (auto t = c.find("target"); t != c.end()) {
            if (!t->is_string()) return (*why = "\"target\" is a node path", false);
            curve.target = t->get<std::string>();
        }
        // Required even though `Curve` has a default property: leaving it out is an error, not a
        // position curve. It is read before the keys because `ReadKey` needs it.
        auto p = c.find("property");
        if (p == c.end() || !p->is_string() ||
            !ReadProperty(p->get<std::string>(), &curve.property))
            return (*why = "\"property\" is one of position, scale, rotation, opacity, picture",
                    false);
        // An empty list is refused because a curve without keys has no value to sample. The keys
        // may be listed in any order, since `AddClip` sorts them.
        auto keys = c.find("keys");
        if (keys == c.end() || !keys->is_array() || keys->empty())
            return (*why = "a curve needs a non-empty \"keys\" list", false);
        for (const json& k : *keys) {
            AnimationClip::Key key;
            if (!ReadKey(k, curve.property, &key, why)) return false;
            curve.keys.push_back(std::move(key));
        }
        clip->curves.push_back(std::move(curve));
    }
    return true;
}
}  // namespace

// Works in two passes: all clips are parsed into `read` first, and only when the last one has
// passed are they handed to `AddClip`. One bad clip therefore leaves the animator as it was. An
// empty object succeeds and adds nothing. A name that already exists is replaced, and tracks
// playing it switch to the new clip. `error` is written only on failure.
bool Animator::AddClipsFromJson(const nlohmann::json& clips, std::string* error) {
    if (!clips.is_object()) return Fail(error, "\"clips\" is an object of named clips");
    std::vector<std::pair<std::string, AnimationClip>> read;
    for (auto it = clips.begin(); it != clips.end(); ++it) {
        AnimationClip clip;
        std::string why;
        // The clip's name is put in front of the reason, as in: clip "walk": a curve needs a
        // non-empty "keys" list.
        if (!ReadClip(it.value(), &clip, &why))
            return Fail(error, "clip \"" + it.key() + "\": " + why);
        read.emplace_back(it.key(), std::move(clip));
    }
    for (auto& [name, clip] : read) AddClip(std::move(name), std::move(clip));
    return true;
}

}  // namespace engine
