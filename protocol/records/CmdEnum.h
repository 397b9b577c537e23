#pragma once

// Every command of the client–server protocol with its URL path, HTTP method and whether its
// request method shows the busy indicator. The table is plain data: the client's pipeline looks a
// command up in it, the reference server iterates it to register its routes.

#include <array>
#include <cstdint>
#include <string_view>

namespace net {

enum class CmdEnum : int32_t {
    CONFIG = 0,
    AD_CONFIG = 1,
    GUEST_LOGIN = 2,
    FB_LOGIN = 3,
    PROFILE = 4,
    // 5 and 6 are reserved and never sent.
    MESSAGE_LIST = 7,
    DELETE_MESSAGE = 8,
    RANK_LIST = 9,
    GAME_INIT = 10,
    BUY_BUILD = 11,
    COMPOSE_BUILD = 12,
    RECEIVE_UPGRADE_REWARD = 13,
    LOGIN_REWARD = 14,
    TASK_LIST = 15,
    TASK_REWARD = 16,
    SLOT_SUBMIT = 17,
    SLOT_RECEIVE_REWARD = 18,
    TASK_AD_TIME = 19,
    DESTROY_BUILD = 20,
    SLOT_CONFIG = 21,
    SLOT_REDUCE_CD = 22,
    MAIN_BOX_REWARD = 23,
    RECEIVE_WATCH_INT_AD_REWARD = 24,
    START_GIFT_RAIN = 25,
    OPEN_BUILD_BOX = 26,
    CONTINUE_BUILD_BOX = 27,
    BUILD_PRODUCT_COIN = 28,
    DOUBLE_BUILD_INCODE = 29,
    OFFLINE_REWARD = 30,
    OFFLINE_COIN = 31,
    ABANDON_BUY_BUILD = 32,
    ONLINE_BUILD_BOX = 33,
    START_COIN_RAIN = 34,
    RECEIVE_COIN_RAIN_PIG = 35,
    SELECT_GENDER = 36,
    SOCIAL_INTERACT = 37,
    GET_SOCIAL_LIST = 38,
    VISIT_OTHER_PLAYER_SCENE = 39,
    RECEIVE_SHARE_REWARD = 40,
    OPEN_UPGRADE_LAND_PANEL = 41,
    UPGRADE_LAND_REBORN = 42,
    UPGRADE_LAND_SUCCESS = 43,
    OPEN_LANDMARK_PANEL = 44,
    OPEN_LAND = 45,
    // No command: the town controller's marker for "nothing pending". Its path text is "NULL"
    // (the enumerator cannot be called NULL, which is a macro).
    NULL_CMD = 46,
};

// None: the command is defined but never sent (CONFIG, AD_CONFIG, NULL_CMD).
enum class HttpMethod { None, Get, Post };

// CallerDecides: the request method takes the choice as an argument (SLOT_CONFIG).
enum class BusyIndicator { No, Yes, CallerDecides };

struct CmdInfo {
    CmdEnum cmd;
    std::string_view name;  // the enumerator's name, for logs
    std::string_view path;  // appended to the server base address
    HttpMethod method;
    BusyIndicator busy;
};

inline constexpr std::array kCmdTable = {
    // clang-format off
    CmdInfo{CmdEnum::CONFIG, "CONFIG", "/game/config", HttpMethod::None, BusyIndicator::No},
    CmdInfo{CmdEnum::AD_CONFIG, "AD_CONFIG", "/user/common/config/v2", HttpMethod::None, BusyIndicator::No},
    CmdInfo{CmdEnum::GUEST_LOGIN, "GUEST_LOGIN", "/user/guest/login", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::FB_LOGIN, "FB_LOGIN", "/user/facebook/login", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::PROFILE, "PROFILE", "/user/profile", HttpMethod::Get, BusyIndicator::No},
    CmdInfo{CmdEnum::MESSAGE_LIST, "MESSAGE_LIST", "/user/message/list", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::DELETE_MESSAGE, "DELETE_MESSAGE", "/user/message/del", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::RANK_LIST, "RANK_LIST", "/leaderboard/rank/list", HttpMethod::Get, BusyIndicator::Yes},
    CmdInfo{CmdEnum::GAME_INIT, "GAME_INIT", "/game/init", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::BUY_BUILD, "BUY_BUILD", "/game/buy/build", HttpMethod::Post, BusyIndicator::No},
    CmdInfo{CmdEnum::COMPOSE_BUILD, "COMPOSE_BUILD", "/game/merge/build", HttpMethod::Post, BusyIndicator::No},
    CmdInfo{CmdEnum::RECEIVE_UPGRADE_REWARD, "RECEIVE_UPGRADE_REWARD", "/game/upgrade/reward", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::LOGIN_REWARD, "LOGIN_REWARD", "/login/reward/receive", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::TASK_LIST, "TASK_LIST", "/mission/list/v2", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::TASK_REWARD, "TASK_REWARD", "/mission/reward/v2", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::SLOT_SUBMIT, "SLOT_SUBMIT", "/slot/submit", HttpMethod::Post, BusyIndicator::No},
    CmdInfo{CmdEnum::SLOT_RECEIVE_REWARD, "SLOT_RECEIVE_REWARD", "/slot/receive", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::TASK_AD_TIME, "TASK_AD_TIME", "/stat/wat/ad/times", HttpMethod::Get, BusyIndicator::No},
    CmdInfo{CmdEnum::DESTROY_BUILD, "DESTROY_BUILD", "/game/destroy/build", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::SLOT_CONFIG, "SLOT_CONFIG", "/slot/config", HttpMethod::Get, BusyIndicator::CallerDecides},
    CmdInfo{CmdEnum::SLOT_REDUCE_CD, "SLOT_REDUCE_CD", "/slot/ad/recovery/power", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::MAIN_BOX_REWARD, "MAIN_BOX_REWARD", "/box/reward", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::RECEIVE_WATCH_INT_AD_REWARD, "RECEIVE_WATCH_INT_AD_REWARD", "/game/get/coin", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::START_GIFT_RAIN, "START_GIFT_RAIN", "/game/buildrain/start", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::OPEN_BUILD_BOX, "OPEN_BUILD_BOX", "/game/buildrain/get", HttpMethod::Post, BusyIndicator::No},
    CmdInfo{CmdEnum::CONTINUE_BUILD_BOX, "CONTINUE_BUILD_BOX", "/game/buildrain/continue", HttpMethod::Post, BusyIndicator::No},
    CmdInfo{CmdEnum::BUILD_PRODUCT_COIN, "BUILD_PRODUCT_COIN", "/game/ping", HttpMethod::Post, BusyIndicator::No},
    CmdInfo{CmdEnum::DOUBLE_BUILD_INCODE, "DOUBLE_BUILD_INCODE", "/land/mark", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::OFFLINE_REWARD, "OFFLINE_REWARD", "/offline/reward", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::OFFLINE_COIN, "OFFLINE_COIN", "/offline/coin", HttpMethod::Post, BusyIndicator::No},
    CmdInfo{CmdEnum::ABANDON_BUY_BUILD, "ABANDON_BUY_BUILD", "/giveup/ad", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::ONLINE_BUILD_BOX, "ONLINE_BUILD_BOX", "/online/send/build", HttpMethod::Post, BusyIndicator::No},
    CmdInfo{CmdEnum::START_COIN_RAIN, "START_COIN_RAIN", "/rain/coin/start", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::RECEIVE_COIN_RAIN_PIG, "RECEIVE_COIN_RAIN_PIG", "/rain/coin/pig", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::SELECT_GENDER, "SELECT_GENDER", "/update/gender", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::SOCIAL_INTERACT, "SOCIAL_INTERACT", "/other/interact", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::GET_SOCIAL_LIST, "GET_SOCIAL_LIST", "/other/list", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::VISIT_OTHER_PLAYER_SCENE, "VISIT_OTHER_PLAYER_SCENE", "/other/init", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::RECEIVE_SHARE_REWARD, "RECEIVE_SHARE_REWARD", "/add/energy", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::OPEN_UPGRADE_LAND_PANEL, "OPEN_UPGRADE_LAND_PANEL", "/landmark/start", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::UPGRADE_LAND_REBORN, "UPGRADE_LAND_REBORN", "/reduce/energy", HttpMethod::Post, BusyIndicator::No},
    CmdInfo{CmdEnum::UPGRADE_LAND_SUCCESS, "UPGRADE_LAND_SUCCESS", "/landmark/end", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::OPEN_LANDMARK_PANEL, "OPEN_LANDMARK_PANEL", "/landmark/open", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::OPEN_LAND, "OPEN_LAND", "/open/land", HttpMethod::Post, BusyIndicator::Yes},
    CmdInfo{CmdEnum::NULL_CMD, "NULL", "NULL", HttpMethod::None, BusyIndicator::No},
    // clang-format on
};

// The table entry of a command; nullptr for a value that is not a command (5, 6, out of range).
constexpr const CmdInfo* FindCmd(CmdEnum cmd) {
    for (const auto& info : kCmdTable) {
        if (info.cmd == cmd) return &info;
    }
    return nullptr;
}

// The command sent on this path; nullptr when no command that is actually sent uses it.
constexpr const CmdInfo* FindCmdByPath(std::string_view path) {
    for (const auto& info : kCmdTable) {
        if (info.method != HttpMethod::None && info.path == path) return &info;
    }
    return nullptr;
}

// The command's URL path ("" for a value that is not a command).
constexpr std::string_view CmdPath(CmdEnum cmd) {
    const CmdInfo* info = FindCmd(cmd);
    return info ? info->path : std::string_view{};
}

}  // namespace net
