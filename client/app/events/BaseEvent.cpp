#include "client/app/events/BaseEvent.h"

#include <array>

namespace client {

namespace {

// First-in first-out ring of spare events with a fixed capacity: taking and returning events never
// allocates once the pool is warm.
class EventPool {
  public:
    std::unique_ptr<BaseEvent> Take() {
        if (count_ == 0) return nullptr;
        std::unique_ptr<BaseEvent> e = std::move(slots_[head_]);
        head_ = (head_ + 1) % slots_.size();
        --count_;
        return e;
    }
    // Answers false (and leaves `e` with the caller) when full.
    bool Put(std::unique_ptr<BaseEvent>& e) {
        if (count_ == slots_.size()) return false;
        slots_[(head_ + count_) % slots_.size()] = std::move(e);
        ++count_;
        return true;
    }
    size_t Count() const { return count_; }

  private:
    std::array<std::unique_ptr<BaseEvent>, BaseEvent::poolMaxSize> slots_;
    size_t head_ = 0;
    size_t count_ = 0;
};

EventPool& Pool() {
    static EventPool pool;
    return pool;
}

}  // namespace

void BaseEvent::Reset(EventType type, Payload eventObj) {
    type_ = type;
    eventObj_ = std::move(eventObj);
}

void BaseEvent::Clear() {
    eventObj_.Reset();
}

std::unique_ptr<BaseEvent> BaseEvent::GetCache(EventType type, Payload payload) {
    if (std::unique_ptr<BaseEvent> e = Pool().Take()) {
        e->Reset(type, std::move(payload));
        return e;
    }
    return std::make_unique<BaseEvent>(type, std::move(payload));
}

void BaseEvent::Cache(std::unique_ptr<BaseEvent> event) {
    if (event == nullptr) return;
    event->Clear();
    Pool().Put(event);  // a full pool lets the event go
}

size_t BaseEvent::PoolCount() {
    return Pool().Count();
}

}  // namespace client
