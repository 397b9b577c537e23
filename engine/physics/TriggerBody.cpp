#include "engine/physics/TriggerBody.h"

#include <algorithm>

#include "engine/core/ActiveList.h"
#include "engine/core/Assert.h"

namespace engine {

namespace {
uint64_t nextBodyId = 1;

// Notices of one step, gathered before any is sent so listeners may change the scene freely.
struct Notice {
    bool enter;
    NodeRef selfNode;
    TriggerBody* self;
    uint64_t selfId;
    NodeRef otherNode;
    TriggerBody* other;
    uint64_t otherId;
    std::string otherTag;
};
std::vector<Notice>& Notices() {
    static std::vector<Notice> notices;
    return notices;
}

const Node* RootOf(const TriggerBody& body) {
    const Node* n = body.GetNode();
    while (n != nullptr && n->Parent() != nullptr) n = n->Parent();
    return n;
}

bool InScene(const TriggerBody& body, const Node& scene) {
    return RootOf(body) == &scene;
}

Vec2 CentreOf(const Rect& r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// The body when it is still on that node, else nullptr.
TriggerBody* Alive(const NodeRef& node, TriggerBody* body, uint64_t id) {
    Node* n = node.Get();
    if (n == nullptr || body == nullptr) return nullptr;
    for (size_t i = 0; i < n->ComponentCount(); ++i)
        if (n->ComponentAt(i) == body) return body->Id() == id ? body : nullptr;
    return nullptr;
}
}  // namespace

TriggerBody::TriggerBody() : id_(nextBodyId++) {}
TriggerBody::~TriggerBody() {
    ActiveList<TriggerBody>::Remove(this);
}

std::unique_ptr<Component> TriggerBody::Clone() const {
    auto b = std::make_unique<TriggerBody>();
    b->tag = tag;
    b->size = size;
    b->offset = offset;
    return b;
}

Rect TriggerBody::WorldRect() const {
    const Node* n = GetNode();
    if (n == nullptr) return {};
    const Rect own = n->LocalRect();
    const Vec2 s = size.value_or(Vec2{own.w, own.h});
    const Vec2 c{own.x + own.w / 2 + offset.x, own.y + own.h / 2 + offset.y};
    return n->WorldMatrix().Bounds({c.x - s.x / 2, c.y - s.y / 2, s.x, s.y});
}

bool TriggerBody::IsTouching(const TriggerBody& other) const {
    return std::any_of(contacts_.begin(), contacts_.end(),
                       [&](const Contact& c) { return c.id == other.id_; });
}

bool TriggerBody::IsTouchingTag(std::string_view t) const {
    return std::any_of(contacts_.begin(), contacts_.end(),
                       [&](const Contact& c) { return c.tag == t; });
}

TriggerBody* TriggerBody::NearestOverlapping(std::string_view t) const {
    if (!IsActiveAndEnabled()) return nullptr;
    const Node* scene = RootOf(*this);
    const Rect mine = WorldRect();
    const Vec2 centre = CentreOf(mine);
    TriggerBody* nearest = nullptr;
    float nearestDistance = 0;
    using List = ActiveList<TriggerBody>;
    for (size_t i = 0; i < List::Slots(); ++i) {
        TriggerBody* b = List::At(i);
        if (b == nullptr || b == this || b->tag != t || RootOf(*b) != scene) continue;
        const Rect r = b->WorldRect();
        if (!mine.Overlaps(r)) continue;
        const Vec2 d = CentreOf(r) - centre;
        const float distance = d.x * d.x + d.y * d.y;
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = b;
            nearestDistance = distance;
        }
    }
    return nearest;
}

TriggerBody* TriggerBody::Resolve(const Contact& c) const {
    return Alive(c.node, c.body, c.id);
}

void TriggerBody::OnActiveChanged(bool active) {
    if (active) {
        ActiveList<TriggerBody>::Add(this);
    } else {
        // The partners notice the missing body in the next step and hear the exit then.
        ActiveList<TriggerBody>::Remove(this);
        contacts_.clear();
    }
}

void TriggerBody::StepAll(const Node& scene) {
    using List = ActiveList<TriggerBody>;
    auto& notices = Notices();
    notices.clear();

    // Each body's place is worked out once (world matrices come from the nodes' caches); the
    // pair loop below only compares rectangles. Listeners run after it, so nothing moves while
    // it runs.
    const size_t n = List::Slots();
    for (size_t i = 0; i < n; ++i) {
        TriggerBody* b = List::At(i);
        if (b == nullptr) continue;
        ENGINE_ASSERT(b->IsActiveAndEnabled(), "a listed trigger body is active and enabled");
        b->stepInScene_ = InScene(*b, scene);
        if (b->stepInScene_) b->stepRect_ = b->WorldRect();
    }
    // A body that is active and enabled is listed, so its step values are fresh.
    auto placed = [](const TriggerBody& b) { return b.IsActiveAndEnabled() && b.stepInScene_; };

    for (size_t i = 0; i < n; ++i) {
        TriggerBody* a = List::At(i);
        if (a == nullptr) continue;
        if (!a->stepInScene_) {
            a->contacts_.clear();  // out of the scene: it starts afresh when it comes back
            continue;
        }
        const Rect& ra = a->stepRect_;
        // Exits: contacts that are gone, inactive or no longer overlapping.
        for (size_t k = a->contacts_.size(); k-- > 0;) {
            const Contact& c = a->contacts_[k];
            TriggerBody* b = a->Resolve(c);
            const bool still = b != nullptr && placed(*b) && ra.Overlaps(b->stepRect_);
            if (still) continue;
            notices.push_back({false, a->GetNode()->Ref(), a, a->id_, c.node, b, c.id, c.tag});
            a->contacts_.erase(a->contacts_.begin() + static_cast<long>(k));
        }
        // Enters: every other active body that overlaps now and was not a contact.
        for (size_t j = 0; j < n; ++j) {
            TriggerBody* b = List::At(j);
            if (b == nullptr || b == a || !b->stepInScene_ || !ra.Overlaps(b->stepRect_)) continue;
            if (a->IsTouching(*b)) continue;
            a->contacts_.push_back({b->id_, b->GetNode()->Ref(), b, b->tag});
            notices.push_back(
                {true, a->GetNode()->Ref(), a, a->id_, b->GetNode()->Ref(), b, b->id_, b->tag});
        }
    }

    // Each body of a pair has its own notice (both sides computed above), sent to every
    // listener of its node and to its callbacks.
    for (size_t i = 0; i < notices.size(); ++i) {
        const Notice& note = notices[i];
        TriggerBody* self = Alive(note.selfNode, note.self, note.selfId);
        if (self == nullptr) continue;
        TriggerContact contact;
        contact.self = self;
        contact.other = Alive(note.otherNode, note.other, note.otherId);
        contact.otherNode = contact.other != nullptr ? note.otherNode.Get() : nullptr;
        contact.otherId = note.otherId;
        contact.otherTag = &note.otherTag;
        Node* node = self->GetNode();
        for (size_t k = 0; k < node->ComponentCount(); ++k) {
            auto* l = dynamic_cast<TriggerListener*>(node->ComponentAt(k));
            if (l == nullptr || !node->ComponentAt(k)->IsActiveAndEnabled()) continue;
            if (note.enter)
                l->OnTriggerEnter(contact);
            else
                l->OnTriggerExit(contact);
            if (Alive(note.selfNode, note.self, note.selfId) == nullptr) break;
        }
        if (Alive(note.selfNode, note.self, note.selfId) == nullptr) continue;
        if (note.enter && self->onEnter) self->onEnter(contact);
        if (!note.enter && self->onExit) self->onExit(contact);
    }
    notices.clear();
}

}  // namespace engine
