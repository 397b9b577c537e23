#pragma once

#include <cstdint>
#include <optional>

#include "engine/net/HttpClient.h"

namespace client {

// The watch over the request in flight, polled once a frame. It reports done as soon as the
// HTTP answer is in, or once the second-resolution clock has moved 5 seconds past the start —
// then, for a watch that needs a time-out, with `IsTimeout` set; a watch without one just ends,
// leaving no answer behind.
class TimeoutAsyncOperation {
  public:
    static constexpr int64_t kTimeoutSeconds = 5;

    explicit TimeoutAsyncOperation(bool needTimeOut);

    // The HTTP operation finished with this answer (or transport failure).
    void Complete(const engine::HttpResponse& response);
    // True once the watch is done; see the class comment.
    bool Poll();

    bool IsTimeout() const { return isTimeout_; }
    bool NeedTimeOut() const { return needTimeOut_; }
    int64_t BeginTime() const { return beginTime_; }
    // The answer, or nullptr when the operation never finished.
    const engine::HttpResponse* Response() const { return response_ ? &*response_ : nullptr; }

  private:
    int64_t beginTime_;
    bool needTimeOut_;
    bool isTimeout_ = false;
    std::optional<engine::HttpResponse> response_;
};

}  // namespace client
