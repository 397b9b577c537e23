/*
 * Turns one reel from a plan computed up front. SetInfo snapshots the symbols' depths, picks the
 * target and solves for a run speed; Update then feeds the elapsed time through DistanceAt into
 * Place until SpinSeconds has passed, when Settle snaps the layout and SLOT_ROTATE_OVER goes out.
 * The list col and startDepth_ share one index, and ResetList and Settle reorder col alone, so
 * both also set isStop and the next motion needs a fresh SetInfo. Skins are independent of the
 * motion: GetSkinID and Repaint change pictures and no positions.
 */
#include "client/slot/SlotRotateComponent.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "client/app/core/Debug.h"
#include "client/app/events/GamesManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/net/HttpManager.h"
#include "client/prefs/PrefsManager.h"
#include "client/town/GameController.h"
#include "engine/ui/Image.h"

namespace client {

namespace {

// The settle's overshoot: the curve 1 + (b+1)(τ−1)³ + b(τ−1)² goes about 5 % past its end and
// comes back; its slope at the start is b + 3.
constexpr double kSettleBack = 1.2;

// Runs from 0 at tau 0 to 1 at tau 1, with its peak of about 1.053 near tau 0.64.
double SettleCurve(double tau) {
    const double u = tau - 1;
    return 1 + (kSettleBack + 1) * u * u * u + kSettleBack * u * u;
}
// Derivative of SettleCurve, to be changed together with it: 4.2 at tau 0, 0 at tau 1, and
// negative past about 0.64, while the strip moves back up.
double SettleSlope(double tau) {
    const double u = tau - 1;
    return 3 * (kSettleBack + 1) * u * u + 2 * kSettleBack * u;
}

// The whole name must be a number: "7" gives 7, while "7a", an empty name or a number too large
// for int32_t gives 0.
int32_t SymbolOf(const engine::Node& node) {
    int32_t n = 0;
    const std::string& name = node.Name();
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    return ec == std::errc{} && end == name.data() + name.size() ? n : 0;
}

}  // namespace

void SlotRotateComponent::Awake() {
    CollectSymbols();
}

void SlotRotateComponent::OnEnable() {
    Repaint(PrefsManager::Instance().SlotBeforeSkinID());
}

void SlotRotateComponent::CollectSymbols() {
    col.clear();
    engine::Node* strip = GetNode()->ChildCount() > 0 ? GetNode()->Child(0) : nullptr;
    if (strip != nullptr)
        for (size_t i = 0; i < strip->ChildCount(); ++i) col.push_back(strip->Child(i)->Ref());
    len = static_cast<int32_t>(col.size());
    // Sized with col because SetInfo and Place index both with the same i.
    startDepth_.assign(col.size(), 0.0);
    if (len == 0)
        Debug::LogWarning("SlotRotateComponent: reel {} has no symbols", GetNode()->Name());
}

double SlotRotateComponent::Revolution() const {
    return static_cast<double>(len) * std::abs(IMAGE_SPACE);
}

int32_t SlotRotateComponent::IndexOf(int32_t symbol) const {
    int32_t found = -1;  // the last one counts when several carry the number
    for (int32_t i = 0; i < len; ++i)
        if (const engine::Node* n = col[static_cast<size_t>(i)].Get(); n && SymbolOf(*n) == symbol)
            found = i;
    return found;
}

void SlotRotateComponent::ResetList() {
    // A reel laid out afresh is at rest, even one whose spin was cut short by its panel hiding.
    isStop = true;
    speed = 0;
    // Fisher-Yates shuffle. It relies on GetRandomInt excluding its upper bound: at i = len - 1 an
    // inclusive i + 1 would index past the end of col.
    for (int32_t i = len - 1; i > 0; --i)
        std::swap(col[static_cast<size_t>(i)],
                  col[static_cast<size_t>(CommonUtil::GetRandomInt(0, i + 1))]);
    for (int32_t k = 0; k < len; ++k)
        if (engine::Node* n = col[static_cast<size_t>(k)].Get()) n->SetPosition({0, SlotHeight(k)});
}

// Plans the whole spin from where the symbols stand now. rightNum keeps the number asked for even
// when the reel lands on another symbol. An empty reel gets a distance of 0 but still runs out its
// time and reports the end.
void SlotRotateComponent::SetInfo(int32_t num) {
    rightNum = num;
    targetIndex_ = IndexOf(num);
    if (targetIndex_ < 0 && len > 0) {
        Debug::LogWarning("SlotRotateComponent: no symbol {} on reel {}; landing on {}", num,
                          GetNode()->Name(), kNeutralSymbol);
        // If the neutral symbol is absent too, index 0 becomes the target, so a reel with symbols
        // has a valid landing place.
        targetIndex_ = std::max(IndexOf(kNeutralSymbol), 0);
    }
    const double space = std::abs(IMAGE_SPACE);
    const double revolution = Revolution();
    for (int32_t i = 0; i < len; ++i) {
        const engine::Node* n = col[static_cast<size_t>(i)].Get();
        startDepth_[static_cast<size_t>(i)] = n != nullptr ? -n->Position().y : i * space;
    }

    // The plan: spin up, run, settle; the run's speed makes the distance land the target.
    spinUp_ = std::clamp(static_cast<double>(maxSpeed) / std::max(A_SPEED, 1), 0.0,
                         static_cast<double>(rotateTime));
    // Dividing by the curve's starting slope, 4.2, makes the settle begin at exactly the run's
    // speed, so there is no jerk at rotateTime.
    settleGain_ = 1.0 / SettleSlope(0);
    const double runTime = rotateTime - spinUp_;
    // With the default settings this is 0.108 + 1.283 + 0.131, about 1.523 s. The spin-up counts
    // half because its average speed is half the run's.
    const double perSpeed = spinUp_ / 2 + runTime + settleTime * settleGain_;  // distance / speed
    double base = 0;
    if (targetIndex_ >= 0 && revolution > 0) {
        // Shortest downward way for the target to reach the payline. With 7 symbols 170 apart, a
        // target at depth 850 gives 340 - 850 = -510, and one revolution of 1190 added makes it
        // 680.
        base = std::fmod(kPayline * space - startDepth_[static_cast<size_t>(targetIndex_)],
                         revolution);
        if (base < 0) base += revolution;
    }
    // Whole turns that bring the run closest to maxSpeed. For 7 symbols and a base of 340, (2600 *
    // 1.523 - 340) / 1190 is about 3.04, so 3 turns, a total of 3910 and a run speed near 2568.
    double turns = revolution > 0 ? std::round((maxSpeed * perSpeed - base) / revolution) : 0;
    // At least one full turn, so a target already on the payline still spins under slow or short
    // settings.
    turns = std::max(turns, 1.0);
    total_ = base + turns * revolution;
    runSpeed_ = perSpeed > 0 ? total_ / perSpeed : 0;

    isStop = false;
    currentTime = 0;
    speed = 0;
}

// Integral of SpeedAt, piece by piece; the pieces meet at spinUp_ and rotateTime, so a change to
// one function needs the same change in the other. A spinUp_ of 0 skips the first piece and its
// division.
double SlotRotateComponent::DistanceAt(double t) const {
    const double v = runSpeed_;
    if (t <= 0) return 0;
    if (t < spinUp_) return 0.5 * v / spinUp_ * t * t;
    if (t < rotateTime) return v * spinUp_ / 2 + v * (t - spinUp_);
    const double atSettle = v * spinUp_ / 2 + v * (rotateTime - spinUp_);
    if (t < rotateTime + settleTime && settleTime > 0)
        return atSettle + v * settleTime * settleGain_ * SettleCurve((t - rotateTime) / settleTime);
    return total_;
}

double SlotRotateComponent::SpeedAt(double t) const {
    const double v = runSpeed_;
    if (t <= 0) return 0;
    if (t < spinUp_) return v / spinUp_ * t;
    if (t < rotateTime) return v;
    if (t < rotateTime + settleTime && settleTime > 0)
        return v * settleGain_ * SettleSlope((t - rotateTime) / settleTime);
    return 0;
}

void SlotRotateComponent::Place(double moved) {
    const double space = std::abs(IMAGE_SPACE);
    const double revolution = Revolution();
    if (revolution <= 0) return;
    for (int32_t i = 0; i < len; ++i) {
        engine::Node* n = col[static_cast<size_t>(i)].Get();
        if (n == nullptr) continue;
        // Depths wrap within [−½ space, revolution − ½ space): a symbol leaving the bottom comes
        // back on top, out of sight behind the machine's frame.
        double depth =
            std::fmod(startDepth_[static_cast<size_t>(i)] + moved + space / 2, revolution);
        // std::fmod keeps the sign of its first argument, so a negative depth is lifted into range
        // here.
        if (depth < 0) depth += revolution;
        n->SetPosition({0, static_cast<float>(-(depth - space / 2))});
    }
}

void SlotRotateComponent::Settle() {
    if (len > 0 && targetIndex_ >= 0) {
        // List order from the top: the target at the payline.
        const int32_t first = ((targetIndex_ - kPayline) % len + len) % len;
        // With 7 symbols and target index 0, (0 - 2) % 7 is -2, adding 7 gives first = 5, and the
        // rotation carries index 0 to index 2. Rotating keeps the cyclic order, so the symbols
        // keep their neighbours from the spin.
        std::rotate(col.begin(), col.begin() + first, col.end());
        targetIndex_ = kPayline % len;
        for (int32_t k = 0; k < len; ++k)
            if (engine::Node* n = col[static_cast<size_t>(k)].Get())
                n->SetPosition({0, SlotHeight(k)});
    }
    isStop = true;
    speed = 0;
}

void SlotRotateComponent::Update(float dt) {
    if (isStop) return;
    currentTime += dt;
    if (currentTime < SpinSeconds()) {
        Place(DistanceAt(currentTime));
        speed = static_cast<float>(SpeedAt(currentTime));
        return;
    }
    // Settling comes before the event because PaylineSymbol answers 0 until isStop is set;
    // listeners can then read the result.
    Settle();
    GlobalDispatcher::Instance().DispatchEvent(EventType::SLOT_ROTATE_OVER);
}

int32_t SlotRotateComponent::PaylineSymbol() const {
    if (!isStop || len <= kPayline) return 0;
    const engine::Node* n = col[static_cast<size_t>(kPayline)].Get();
    return n != nullptr ? SymbolOf(*n) : 0;
}

void SlotRotateComponent::GetSkinID() {
    const int32_t level = GameController::Instance().GetMaxBuildLevel();
    PrefsManager& prefs = PrefsManager::Instance();
    int32_t skin = prefs.SlotBeforeSkinID();
    if (const net::UserData* user = HttpManager::Instance().UserData()) {
        const auto& thresholds = user->app_config.gameConstParamsConfig.SLOT_LVL;
        for (size_t i = 0; i < thresholds.size(); ++i) {
            const auto index = static_cast<int32_t>(i);
            // The highest index whose threshold the level reaches wins. With thresholds 1, 5, 10,
            // level 7 and stored skin 0, index 1 is stored and index 2 is not. Without user data
            // the stored skin is repainted.
            if (index > skin && level >= thresholds[i].value) {
                prefs.SetSlotBeforeSkinID(index);
                skin = index;
            }
        }
    }
    Repaint(skin);
}

void SlotRotateComponent::Repaint(int32_t skin) {
    for (const engine::NodeRef& ref : col) {
        engine::Node* n = ref.Get();
        if (n == nullptr) continue;
        const int32_t symbol = SymbolOf(*n);
        if (symbol <= 0 || symbol > 6) continue;
        auto* image = n->GetComponent<engine::Image>();
        if (image == nullptr) continue;
        if (auto path = CommonUtil::LoadImage(fmt::format("slotItem{}_{}", symbol, skin)))
            image->picture = *path;
    }
}

}  // namespace client
