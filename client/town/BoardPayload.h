#pragma once

#include "client/app/events/Payload.h"

namespace client {

// The record an event carries, whether it was dispatched by value or as a pointer to the
// sender's record (valid for the dispatch only); nullptr when the payload holds something else.
template <typename T>
const T* PayloadRecord(const Payload& payload) {
    if (const auto* byPointer = payload.As<const T*>()) return *byPointer;
    if (const auto* byMutablePointer = payload.As<T*>()) return *byMutablePointer;
    return payload.As<T>();
}

}  // namespace client
