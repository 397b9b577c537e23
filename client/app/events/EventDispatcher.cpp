/*
 * Keeps a list of listeners for each event kind and calls them on the spot when that kind is
 * dispatched. Access by kind goes through ListFor, which turns the enum value into an array index
 * and answers null when it is out of range, so callers then do nothing.
 */
#include "client/app/events/EventDispatcher.h"

#include "engine/core/Log.h"

namespace client {

EventDispatcher::ListenerList* EventDispatcher::ListFor(EventType type) {
    // A negative value turns into a huge size_t, so the one comparison below rejects it too.
    const auto i = static_cast<size_t>(type);
    if (i >= eventDictionary_.size()) {
        engine::Log::Error("EventDispatcher: unknown event type {}", static_cast<int>(type));
        return nullptr;
    }
    return &eventDictionary_[i];
}

const EventDispatcher::ListenerList* EventDispatcher::ListFor(EventType type) const {
    const auto i = static_cast<size_t>(type);
    return i < eventDictionary_.size() ? &eventDictionary_[i] : nullptr;
}

void EventDispatcher::AddEventListener(EventType type, EventListener listener) {
    if (ListenerList* list = ListFor(type)) list->AddOrMoveToEnd(listener);
}

void EventDispatcher::RemoveEventListener(EventType type, EventListener listener) {
    if (ListenerList* list = ListFor(type)) list->Remove(listener);
}

bool EventDispatcher::HasEventListener(EventType type) const {
    const ListenerList* list = ListFor(type);
    return list != nullptr && !list->Empty();
}

void EventDispatcher::RemoveAllEventListender() {
    for (ListenerList& list : eventDictionary_) list.Clear();
}

void EventDispatcher::DispatchEvent(EventType type, Payload payload) {
    ListenerList* list = ListFor(type);
    if (list == nullptr || list->Empty()) return;
    std::unique_ptr<BaseEvent> event = BaseEvent::GetCache(type, std::move(payload));
    list->Invoke(*event);
    // Given back only after the listeners ran, so a dispatch nested inside one of them gets a
    // different event object.
    BaseEvent::Cache(std::move(event));
}

void EventDispatcher::DispatchEventInstance(const BaseEvent& event) {
    if (ListenerList* list = ListFor(event.Type())) list->Invoke(event);
}

}  // namespace client
