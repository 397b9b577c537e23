/*
 * Keeps the first HTTP answer beside the start time, and lets each poll weigh one against the
 * other.
 */
#include "client/net/TimeoutAsyncOperation.h"

#include "client/app/util/CommonUtil.h"

namespace client {

TimeoutAsyncOperation::TimeoutAsyncOperation(bool needTimeOut)
    : beginTime_(CommonUtil::GetTimeStamp()), needTimeOut_(needTimeOut) {}

void TimeoutAsyncOperation::Complete(const engine::HttpResponse& response) {
    if (!response_) response_ = response;
}

bool TimeoutAsyncOperation::Poll() {
    // Checked before the clock, so an answer that came after the limit but before this poll still
    // wins.
    if (response_) {
        isTimeout_ = false;
        return true;
    }
    if (CommonUtil::GetTimeStamp() - beginTime_ < kTimeoutSeconds) return false;
    isTimeout_ = needTimeOut_;
    return true;
}

}  // namespace client
