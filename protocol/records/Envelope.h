#pragma once

// The frame every command shares: the common request base, the answer envelope, a command's
// answer (envelope + its data record) and the pipeline's outcome notice.

#include <cstdint>
#include <string>

#include "protocol/records/CmdEnum.h"
#include "protocol/records/Record.h"

namespace net {

// The protocol version every request carries (form field and header).
inline constexpr int32_t kVersionCode = 3;

// The base of every request form. The pipeline fills version_code and user_id when it sends.
struct SendForm {
    int32_t version_code = kVersionCode;
    int32_t user_id = 0;
    int64_t time = 0;  // never set by the client
    BRASSMOOR_RECORD(SendForm, version_code, user_id, time);
};

// The answer envelope: code 0 is success; otherwise error is the message to show.
struct Data {
    int32_t code = 0;
    std::string error;
    BRASSMOOR_RECORD(Data, code, error);
};

// A command's answer: the envelope and the command's own data record. The server writes error
// too, so one record serves both a success and a refusal.
template <class D>
struct Answer : Data {
    D data;
    BRASSMOOR_RECORD_EXTENDS(Answer, Data, data);
};

// What the pipeline announces when a command finishes.
struct ServerReturn {
    CmdEnum cmdEnum = CmdEnum::CONFIG;
    bool isSuccess = false;
    BRASSMOOR_RECORD(ServerReturn, cmdEnum, isSuccess);
};

}  // namespace net
