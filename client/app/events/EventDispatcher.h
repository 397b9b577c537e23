#pragma once

#include <array>

#include "client/app/core/CallbackList.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/events/EventType.h"
#include "client/app/events/Payload.h"

namespace client {

using EventListener = Delegate<void(const BaseEvent&)>;

// Typed synchronous events: every listener has run when `DispatchEvent` returns. A listener is
// registered at most once per kind; registering it again moves it to the end of the order.
// A listener removed during a dispatch before its turn is not called; one added during a dispatch
// is first called by the next one (CallbackList).
class EventDispatcher {
  public:
    EventDispatcher() = default;
    virtual ~EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void AddEventListener(EventType type, EventListener listener);
    void RemoveEventListener(EventType type, EventListener listener);
    bool HasEventListener(EventType type) const;
    void RemoveAllEventListender();

    // Takes a pooled event only when the kind has listeners.
    void DispatchEvent(EventType type, Payload payload = {});
    // Hands `event` itself to the listeners of its kind; no pooling.
    void DispatchEventInstance(const BaseEvent& event);

  private:
    using ListenerList = CallbackList<void(const BaseEvent&)>;
    ListenerList* ListFor(EventType type);
    const ListenerList* ListFor(EventType type) const;

    // One list per kind; an empty list is a kind without listeners.
    std::array<ListenerList, kEventTypeCount> eventDictionary_;
};

}  // namespace client
