#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace client {

// Every kind of event the game raises. Each kind is always raised on the same dispatcher; the
// comment gives it and the payload a listener reads. 10, 11 and 49 are reserved. Kinds marked
// "never raised" keep their numbers so that the values stay stable.
enum class EventType : int32_t {
    SHOW = 0,                // ModuleManager: the panel's ModuleType
    HIDE = 1,                // ModuleManager: the panel's ModuleType
    HIDE_BANNER = 2,         // AdMananger; HostCallUtil: the ad's AdName
    RESET_MAIN = 3,          // never raised
    AD_LOAD_SUCCESS = 4,     // AdMananger: the ad name (text)
    AD_DISPLAY_SUCCESS = 5,  // AdMananger: the ad name (text)
    AD_DISPLAY_FAIL = 6,     // AdMananger: the ad name (text)
    NETWORK_ERROR = 7,       // GamesManager: no payload
    SERVER_RETURN = 8,       // HttpManager: ServerReturn {cmdEnum, isSuccess}
    // HttpManager: ResData {type, addNum}, or the game_map_info record after the profile load
    USER_PROFILE = 9,
    UPDATE_BUILD = 12,  // GlobalDispatcher: no payload
    // GlobalDispatcher: list of two nodes: the dragged building, the building it touches
    COLLISION_BUILD = 13,
    DRAG_START_BUILD = 14,           // GlobalDispatcher: the dragged building's node
    DRAG_OVER_BUILD = 15,            // GlobalDispatcher: the dragged building's node
    COLLISION_ENTER_BUILD = 16,      // never raised
    COLLISION_EXIT_BUILD = 17,       // never raised
    COMPOSE_BUILD_OVER = 18,         // GlobalDispatcher: the merge animation's parent node
    MESSAGE_LIST = 19,               // HttpManager: no payload
    DELETE_MESSAGE = 20,             // HttpManager: no payload
    BEZIER_BUILD_OVER_BUILD = 21,    // GlobalDispatcher: BuildBezierData {buildID, landID}
    BEZIER_BUILD_OVER_COMPOSE = 22,  // GlobalDispatcher: BuildBezierData
    BUY_BUILD = 23,                  // GlobalDispatcher: the BUY_BUILD response data
    COMPOSE_BUILD = 24,              // GlobalDispatcher: no payload
    LOGIN_REWARD = 25,               // HttpManager: no payload
    TASK_REWARD = 26,                // HttpManager: the TASK_REWARD request form that was sent
    SLOT_SUBMIT = 27,                // GlobalDispatcher: the SLOT_SUBMIT response data
    SLOT_ROTATE_OVER = 28,           // GlobalDispatcher: no payload
    UNLOCK_LAND = 29,                // GlobalDispatcher: the unlocked cell's LandConfig
    // GlobalDispatcher: bool: true when a board request starts, false when it ends
    REQUESTING = 30,
    UPDATE_POWER_CD = 31,       // GlobalDispatcher: int32 seconds left until the next energy refill
    LOGIN = 32,                 // HttpManager: no payload
    MAIN_BOX_REWARD = 33,       // HttpManager: no payload
    SLOT_REWARD = 34,           // HttpManager: no payload
    GET_NEW_BUILD_REWARD = 35,  // HttpManager: no payload
    CHANGE_GIFT_RAIN_STATUS = 36,  // GlobalDispatcher: bool: true while the gift-rain panel is open
    START_GIFT_RAIN = 37,          // GlobalDispatcher: the START_GIFT_RAIN response data
    BOX_MOVE_OVER = 38,            // GlobalDispatcher: BuildBezierData
    OPEN_BUILD_BOX = 39,           // GlobalDispatcher: the OPEN_BUILD_BOX response data
    CONTINUE_BUILD_BOX = 40,  // GlobalDispatcher: the BuildInfo of the cell that holds the new box
    CHECK_MERGE = 41,         // GlobalDispatcher: no payload
    REDUCTION_COMPOSE_BUILD = 42,  // GlobalDispatcher: no payload
    DOUBLE_BUILD_INCOME = 43,      // HttpManager: the landmark's LandmarkInfo
    OFFLINE_REWARD = 44,           // HttpManager: no payload
    CHANGE_PRODUCT_COIN = 45,      // GlobalDispatcher: bool: true while production is boosted
    FRESH_LANDMARK = 46,           // GlobalDispatcher: int32 landmark id
    UPGRADE_LAND = 47,             // GlobalDispatcher: the cell's LandConfig
    UPGRADE_SCENE = 48,            // GlobalDispatcher: int32 scene level
    CLEAR_BUY_BUILD_WATCH_AD_TIME_DOWN = 50,  // GlobalDispatcher: no payload
    IS_AD_READY = 51,                         // AdMananger: bool
    START_GIFT_RAIN_COUNT_DOWN = 52,          // GlobalDispatcher: no payload
    HEART_SYNC = 53,                          // HttpManager: HeartData
    UPDATE_HEAD_ICON = 54,                    // HttpManager: no payload
    CHECK_NEED_MERGE_GUIDE = 55,              // GlobalDispatcher: no payload
    REMOVE_LANDMARK_TIP = 56,                 // GlobalDispatcher: no payload
    FIX_BUILD_INFO_ERROR = 57,                // never raised
    FRESH_MAP = 58,                           // GlobalDispatcher: no payload
    START_COIN_RAIN = 59,                     // GlobalDispatcher: the START_COIN_RAIN response data
    RECEIVE_COIN_RAIN_PIG = 60,               // HttpManager: no payload
    AUTO_MERGE_FINGER_TAP_OVER = 61,          // GlobalDispatcher: no payload
    CHECK_ONLINE_BUILD_BOX_LEVEL = 62,        // GlobalDispatcher: no payload
    TROUBLE = 63,                             // HttpManager: TroubleData
    CLEAR_RUBBISH = 64,                       // HttpManager: TroubleData
    HEAL_BUILD = 65,                          // HttpManager: TroubleData
    HEAL_BUILD_OVER = 66,                     // GlobalDispatcher: the HEAL_BUILD payload, passed on
    SOCIAL_EVENT_OVER = 67,                   // GlobalDispatcher: no payload
    SOCIAL_ANIMATION_OVER = 68,               // GlobalDispatcher: no payload
    RUBBISH_STATUS = 69,         // GlobalDispatcher: bool: true while the town is polluted
    HEAL_SELF_BUILD = 70,        // GlobalDispatcher: InteractEventData
    RECEIVE_SHARE_REWARD = 71,   // HttpManager: no payload
    RANK_LEVEL_UP = 72,          // GlobalDispatcher: bool
    UPGRADE_LAND_REBORN = 73,    // GlobalDispatcher: no payload
    CONTINUE_UPGRADE_LAND = 74,  // GlobalDispatcher: no payload
    OPEN_LAND = 75,              // GlobalDispatcher: int32 land index (from 1)
    // GlobalDispatcher: the OPEN_UPGRADE_LAND_PANEL response data
    UPDATE_GOLD_LAND_PERCENT = 76,
    CHECK_LADN_PRE_UNLOCK = 77,  // GlobalDispatcher: no payload
};

// One past the highest value: dispatchers keep one listener list per value.
inline constexpr size_t kEventTypeCount = 78;

// The member's name ("SERVER_RETURN"), or "" for a reserved value.
std::string_view EventTypeName(EventType type);

}  // namespace client
