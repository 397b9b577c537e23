#pragma once

#include <string>
#include <string_view>

#include "client/app/core/Delegate.h"
#include "protocol/records/CmdEnum.h"

namespace client {

// A command's answer handler: receives the raw answer text of a success (code 0) and applies it.
// It answers false when the text does not hold the command's record (a field of the wrong JSON
// type); it must then have changed nothing, and the pipeline treats the answer as a failed
// transfer.
using ResultHandler = Delegate<bool(std::string_view)>;

// One queued command; the first entry of the queue is the one in flight.
struct HttpQueue {
    net::CmdEnum type = net::CmdEnum::NULL_CMD;
    ResultHandler onResult;  // may be empty (TASK_AD_TIME)
    std::string url;
    std::string jsonStr;  // the form as it was when sent
    bool isReqGet = false;
};

}  // namespace client
