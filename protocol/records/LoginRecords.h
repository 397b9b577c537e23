#pragma once

// Answers of login, game start and the account commands.

#include <cstdint>
#include <string>

#include "protocol/records/Envelope.h"
#include "protocol/records/PlayerRecords.h"
#include "protocol/records/Record.h"

namespace net {

struct LoginData {
    std::string token;
    int32_t user_id = 0;
    BRASSMOOR_RECORD(LoginData, token, user_id);
};
// The answer of GUEST_LOGIN and FB_LOGIN.
using Login = Answer<LoginData>;

// The answer of GAME_INIT: the whole town.
using Config = Answer<ConfigData>;

struct GenderData {
    int32_t success = 0;
    BRASSMOOR_RECORD(GenderData, success);
};
using SelectGender = Answer<GenderData>;

}  // namespace net
