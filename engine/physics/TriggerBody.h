#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace engine {

class TriggerBody;

// One enter or exit notice. `other` and `otherNode` are nullptr when the other body has been
// destroyed since (an exit can outlive its partner); `otherId` and `otherTag` are always set.
struct TriggerContact {
    TriggerBody* self = nullptr;
    TriggerBody* other = nullptr;
    Node* otherNode = nullptr;
    uint64_t otherId = 0;
    const std::string* otherTag = nullptr;
};

// Implemented by components that want to hear about the bodies touching a body on their node.
class TriggerListener {
  public:
    virtual ~TriggerListener() = default;
    virtual void OnTriggerEnter(const TriggerContact& contact) {}
    virtual void OnTriggerExit(const TriggerContact& contact) {}
};

// A tagged rectangle in world UI space that notices other bodies overlapping it. Once a frame
// (after tweens and animations) every active body is compared with every other; when a pair starts
// or stops overlapping, each body's node hears it once: every enabled TriggerListener component on
// that node, then the body's own callbacks. A body that becomes inactive or is destroyed drops its
// contacts; its partners hear the exit in the next step.
class TriggerBody : public Component {
  public:
    TriggerBody();
    ~TriggerBody() override;

    std::string_view TypeName() const override { return "TriggerBody"; }
    std::unique_ptr<Component> Clone() const override;

    std::string tag;
    // The rectangle's size in the node's local units; unset follows the node's size.
    std::optional<Vec2> size;
    // Moves the rectangle's centre from the centre of the node's rectangle (local units).
    Vec2 offset{};
    std::function<void(const TriggerContact&)> onEnter;
    std::function<void(const TriggerContact&)> onExit;

    uint64_t Id() const { return id_; }
    // The rectangle in world UI space (axis-aligned bounds of the rotated rectangle).
    Rect WorldRect() const;
    // Bodies overlapping this one as of the last step.
    size_t ContactCount() const { return contacts_.size(); }
    bool IsTouching(const TriggerBody& other) const;
    bool IsTouchingTag(std::string_view tag) const;
    // Of the other active bodies tagged `tag` in this body's scene that overlap it where the
    // nodes stand now (not as of the last step), the one whose centre is nearest this body's
    // centre; nullptr when none does. For a decision that cannot wait for the next step.
    [[nodiscard]] TriggerBody* NearestOverlapping(std::string_view tag) const;

    void OnActiveChanged(bool active) override;

    // Computes the overlaps of the active bodies under `scene` (bodies of node trees outside the
    // scene take no part) and sends the notices. The frame loop calls it with its scene root.
    static void StepAll(const Node& scene);

  private:
    struct Contact {
        uint64_t id;
        NodeRef node;
        TriggerBody* body;
        std::string tag;
    };
    TriggerBody* Resolve(const Contact& c) const;

    uint64_t id_;
    std::vector<Contact> contacts_;
    // Worked out once per step for every listed body, before any pair is compared.
    Rect stepRect_{};
    bool stepInScene_ = false;
};

}  // namespace engine
