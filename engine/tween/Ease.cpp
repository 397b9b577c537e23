/*
 * Maps linear progress to eased progress and converts eases to and from their text names.
 * ApplyEase settles both ends of the range itself, so the curve formulas see only values strictly
 * between 0 and 1. One table serves both name lookups, so a new ease needs a row there as well as
 * a case in the switch.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kBack = 1.70158f;
// A third of a turn for each 0.1 of progress, which gives the elastic curves a period of 0.3.
constexpr float kElasticStep = 2 * std::numbers::pi_v<float> / 3;

// Four parabolic arcs that meet at height 1. Since n equals d * d, the first reaches 1 at t = 1/d;
// the second dips to 0.75 at 1.5/d and is back at 1 for t = 2/d.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

struct Named {
    Ease ease;
    std::string_view name;
};
constexpr Named kNames[] = {
    {Ease::Linear, "Linear"},         {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},       {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},       {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::OutBack, "OutBack"},
    {Ease::InBack, "InBack"},         {Ease::OutElastic, "OutElastic"},
    {Ease::InElastic, "InElastic"},   {Ease::OutBounce, "OutBounce"},
};
}  // namespace

float ApplyEase(Ease ease, float t) {
    if (!(t > 0)) return 0;  // also catches NaN
    // The end has to be returned exactly: the OutElastic formula would give about 1.0005 at t = 1.
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            const float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::OutBack: {
            const float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::InBack:
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutElastic:
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * kElasticStep) + 1;
        case Ease::InElastic:
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * kElasticStep);
        case Ease::OutBounce:
            return OutBounce(t);
    }
    return t;
}

std::string_view EaseName(Ease ease) {
    for (const auto& n : kNames)
        if (n.ease == ease) return n.name;
    return "Linear";
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (const auto& n : kNames)
        if (n.name == name) return n.ease;
    return std::nullopt;
}

}  // namespace engine
