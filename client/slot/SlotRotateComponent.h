#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace client {

// One reel of the slot machine. Its symbols are the children of the reel's first child (the
// strip), each named by its symbol number; list position k rests at height k·IMAGE_SPACE in the
// strip (position 0 on top, IMAGE_SPACE negative), and the payline is position 2.
//
// A spin (`SetInfo`) is one motion planned when it starts, so that it lands on its symbol at any
// frame rate: the strip spins up at A_SPEED (units/s²) to about `maxSpeed`, runs until
// `rotateTime`, then settles over `settleTime` with a small overshoot back into place. The run's
// exact speed is chosen at the start (within half a revolution's worth of `maxSpeed`) so that the
// planned distance brings the target onto the payline; every frame places the symbols from the
// time since the start alone, and the last frame puts each symbol exactly on its slot.
class SlotRotateComponent : public engine::Behaviour {
  public:
    // The symbol a reel lands on when it is asked for one it does not carry.
    static constexpr int32_t kNeutralSymbol = 7;
    // The payline's list position.
    static constexpr int32_t kPayline = 2;

    std::string_view TypeName() const override { return "SlotRotateComponent"; }

    // --- template settings ------------------------------------------------------------------
    float rotateTime = 1.5f;   // s from the start of a spin until the settle begins
    float settleTime = 0.55f;  // s of the settle
    int32_t A_SPEED = 12000;   // units/s² of the spin-up
    float maxSpeed = 2600;     // units/s of the run
    int32_t IMAGE_SPACE = -170;

    // --- state --------------------------------------------------------------------------------
    // The symbols in list order (top first); each node's name is its symbol number.
    std::vector<engine::NodeRef> col;
    int32_t len = 0;
    bool isStop = true;
    float currentTime = 0;
    int32_t rightNum = 0;
    float speed = 0;  // units/s, downward, of the last frame

    // Puts the symbols in a new random order, each on its slot, the reel at rest.
    void ResetList();
    // Starts a spin that stops with `rightNum` on the payline. A number the reel does not carry is
    // logged and the reel lands on kNeutralSymbol.
    void SetInfo(int32_t rightNum);
    // Updates the stored skin from the player's highest level (it never goes down), then
    // repaints.
    void GetSkinID();
    // Symbols numbered 6 or less get the picture of `skin`.
    void Repaint(int32_t skin);
    // The symbol number on the payline (0 while the reel turns or holds no symbols).
    int32_t PaylineSymbol() const;
    // The total time of a spin from SetInfo to rest.
    float SpinSeconds() const { return rotateTime + settleTime; }

    // The strip height of the symbol of list position `k` at rest.
    float SlotHeight(int32_t k) const { return static_cast<float>(k * IMAGE_SPACE); }

  private:
    void Awake() override;
    void OnEnable() override;
    void Update(float dt) override;

    void CollectSymbols();
    // Distance travelled (units, downward) `t` seconds into the planned spin, and its speed.
    double DistanceAt(double t) const;
    double SpeedAt(double t) const;
    // Places every symbol `moved` units below where it stood when the spin started.
    void Place(double moved);
    // The layout at rest: the symbol of list index `targetIndex` on the payline.
    void Settle();
    int32_t IndexOf(int32_t symbol) const;
    double Revolution() const;

    // Each symbol's depth (units below position 0) when the spin started, by list index.
    std::vector<double> startDepth_;
    int32_t targetIndex_ = -1;
    double runSpeed_ = 0;    // planned speed of the run
    double spinUp_ = 0;      // s of the spin-up
    double settleGain_ = 0;  // distance of the settle over runSpeed_·settleTime
    double total_ = 0;       // planned distance
};

}  // namespace client
