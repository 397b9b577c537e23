#pragma once

#include <cstddef>
#include <memory>

#include "client/app/events/EventType.h"
#include "client/app/events/Payload.h"

namespace client {

// One raised event: its kind and payload. Dispatchers take event objects from a shared pool and
// give them back after the listeners ran, so a listener must not keep the event it is handed.
class BaseEvent {
  public:
    static constexpr size_t poolMaxSize = 500;

    BaseEvent() = default;
    BaseEvent(EventType type, Payload eventObj) : type_(type), eventObj_(std::move(eventObj)) {}
    virtual ~BaseEvent() = default;
    BaseEvent(const BaseEvent&) = delete;
    BaseEvent& operator=(const BaseEvent&) = delete;

    virtual void Reset(EventType type, Payload eventObj);
    // Drops the payload (a pooled event holds nothing of the last dispatch).
    virtual void Clear();

    EventType Type() const { return type_; }
    const Payload& EventObj() const { return eventObj_; }

    // A pooled event reset to `type` and `payload`, or a new one when the pool is empty.
    static std::unique_ptr<BaseEvent> GetCache(EventType type, Payload payload);
    // Clears the event and keeps it for reuse while the pool holds fewer than `poolMaxSize`.
    static void Cache(std::unique_ptr<BaseEvent> event);
    // Spare events in the pool.
    static size_t PoolCount();

  private:
    EventType type_ = EventType::SHOW;
    Payload eventObj_;
};

}  // namespace client
