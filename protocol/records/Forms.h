/*
 * Declares the request bodies as plain aggregates that the JSON codec walks through their field
 * lists. A caller fills only a form's own members, since the pipeline writes version_code and
 * user_id when it sends. Member names are the JSON keys, so renaming one changes the protocol. A
 * member missing from its list stays out of the JSON, yet the defaulted operator== still compares
 * it. Commands that need the same keys share one form, and the body itself doesn't say which
 * command it belongs to.
 */
#pragma once

// Every request form. Each one extends SendForm, so its JSON starts with version_code, user_id and
// time, followed by its own keys in the order declared here. Fields the client never changes
// carry their fixed value as the default.

#include <cstdint>
#include <string>

#include "protocol/records/Envelope.h"
#include "protocol/records/Record.h"

namespace net {

// --- login and game start --------------------------------------------------------------------

struct LoginForm : SendForm {
    int32_t platform = 1;
    std::string device_id;
    std::string appsflyer_id;
    std::string advertising_id;
    BRASSMOOR_RECORD_EXTENDS(LoginForm, SendForm, platform, device_id, appsflyer_id,
                             advertising_id);
};

// Keys come from three levels: SendForm's, then LoginForm's, then these five. LoginForm must stay
// the named base in the field list, because RecordFields() holds own fields only and RecordBase is
// the link to the rest.
struct FBLoginForm : LoginForm {
    // Starts from the same constant as version_code, so changing kVersionCode moves both defaults
    // together; at 3, both are 3.
    int32_t app_version = kVersionCode;
    std::string facebook_id;
    std::string facebook_user_token;
    std::string nick_name;
    std::string avatar;
    BRASSMOOR_RECORD_EXTENDS(FBLoginForm, LoginForm, app_version, facebook_id, facebook_user_token,
                             nick_name, avatar);
};

// GAME_INIT (with map_id 1) and CONTINUE_BUILD_BOX.
struct ContinueBuildBoxForm : SendForm {
    // Starts at 0, so GAME_INIT's 1 has to be set by the caller.
    int32_t map_id = 0;
    BRASSMOOR_RECORD_EXTENDS(ContinueBuildBoxForm, SendForm, map_id);
};

// --- town and event commands -----------------------------------------------------------------

struct BuyBuildForm : SendForm {
    int32_t map_id = 0;
    int32_t is_super = 0;
    int32_t is_watch = 0;
    BRASSMOOR_RECORD_EXTENDS(BuyBuildForm, SendForm, map_id, is_super, is_watch);
};

// In positional initialisation the SendForm base comes first: ComposeBuildForm{{}, 1, 4, 7} merges
// from land 4 to land 7 on map 1. Without the inner braces, 1, 4 and 7 would land in version_code,
// user_id and time.
struct ComposeBuildForm : SendForm {
    int32_t map_id = 0;
    int32_t from_land_id = 0;
    int32_t to_land_id = 0;
    BRASSMOOR_RECORD_EXTENDS(ComposeBuildForm, SendForm, map_id, from_land_id, to_land_id);
};

struct DestroyBuildForm : SendForm {
    int32_t map_id = 0;
    int32_t land_id = 0;
    BRASSMOOR_RECORD_EXTENDS(DestroyBuildForm, SendForm, map_id, land_id);
};

struct ReceiveUpgradeRewardForm : SendForm {
    int32_t map_id = 0;
    int32_t build_id = 0;
    int32_t is_double = 0;
    std::string rand_string;
    BRASSMOOR_RECORD_EXTENDS(ReceiveUpgradeRewardForm, SendForm, map_id, build_id, is_double,
                             rand_string);
};

struct OpenBuildBoxForm : SendForm {
    int32_t map_id = 0;
    int32_t land_id = 0;
    BRASSMOOR_RECORD_EXTENDS(OpenBuildBoxForm, SendForm, map_id, land_id);
};

// BUILD_PRODUCT_COIN, ABANDON_BUY_BUILD, ONLINE_BUILD_BOX and RECEIVE_COIN_RAIN_PIG.
struct BuildProductCoinForm : SendForm {
    // Defaults to 1, not 0 as in the other forms with a map_id, so a form left untouched names map
    // 1.
    int32_t map_id = 1;
    BRASSMOOR_RECORD_EXTENDS(BuildProductCoinForm, SendForm, map_id);
};

struct DoubleBuildIncomeForm : SendForm {
    int32_t map_id = 0;
    int32_t start_type = 0;
    BRASSMOOR_RECORD_EXTENDS(DoubleBuildIncomeForm, SendForm, map_id, start_type);
};

struct OpenLandForm : SendForm {
    int32_t land_index = 0;
    BRASSMOOR_RECORD_EXTENDS(OpenLandForm, SendForm, land_index);
};

struct WatchIntAdForm : SendForm {
    int32_t map_id = 0;
    std::string rand_string;
    BRASSMOOR_RECORD_EXTENDS(WatchIntAdForm, SendForm, map_id, rand_string);
};

// START_GIFT_RAIN and START_COIN_RAIN. start_type 0: started by video.
struct StartGiftRainForm : SendForm {
    int32_t map_id = 0;
    // START_COIN_RAIN sends its id under this key too, because both commands share the form.
    int32_t gift_rain_id = 0;
    int32_t start_type = 0;
    BRASSMOOR_RECORD_EXTENDS(StartGiftRainForm, SendForm, map_id, gift_rain_id, start_type);
};

struct MainBoxForm : SendForm {
    int32_t level = 0;
    BRASSMOOR_RECORD_EXTENDS(MainBoxForm, SendForm, level);
};

// LOGIN_REWARD and OFFLINE_REWARD.
struct LoginRewardForm : SendForm {
    int32_t is_double = 0;
    BRASSMOOR_RECORD_EXTENDS(LoginRewardForm, SendForm, is_double);
};

// --- slot, social and landmark commands ------------------------------------------------------

// SLOT_SUBMIT and SLOT_REDUCE_CD.
struct SlotForm : SendForm {
    int32_t type = 1;
    BRASSMOOR_RECORD_EXTENDS(SlotForm, SendForm, type);
};

// Declares rand_string before is_double, the reverse of ReceiveUpgradeRewardForm, so the key order
// differs.
struct ReceiveSlotRewardForm : SendForm {
    std::string rand_string;
    int32_t is_double = 0;
    BRASSMOOR_RECORD_EXTENDS(ReceiveSlotRewardForm, SendForm, rand_string, is_double);
};

// interact_type: 0 pollute, 1 clean, 2 heal (land_id is the healed cell).
struct SocialEventForm : SendForm {
    int32_t other_id = 0;
    // The default is a real action: a form with only other_id set means pollute. Healing cell 7 of
    // player 42 takes other_id 42, interact_type 2, land_id 7.
    int32_t interact_type = 0;
    int32_t land_id = 0;
    BRASSMOOR_RECORD_EXTENDS(SocialEventForm, SendForm, other_id, interact_type, land_id);
};

struct VisitOtherPlayerSceneForm : SendForm {
    int32_t other_id = 0;
    BRASSMOOR_RECORD_EXTENDS(VisitOtherPlayerSceneForm, SendForm, other_id);
};

struct ReceiveShareRewardForm : SendForm {
    int32_t reward_type = 0;
    BRASSMOOR_RECORD_EXTENDS(ReceiveShareRewardForm, SendForm, reward_type);
};

struct UpgradeLandRebornForm : SendForm {
    int32_t reduce_type = 0;
    BRASSMOOR_RECORD_EXTENDS(UpgradeLandRebornForm, SendForm, reduce_type);
};

struct OpenLandmarkPanelForm : SendForm {
    // LandmarkInfo documents ids 20001 and 20002, so 0 matches neither and must be replaced.
    int32_t land_mark_id = 0;
    BRASSMOOR_RECORD_EXTENDS(OpenLandmarkPanelForm, SendForm, land_mark_id);
};

// --- account, reward and list commands -------------------------------------------------------

struct SelectGenderForm : SendForm {
    // 0 is what Profile calls unknown, so set 1 or 2 before sending.
    int32_t gender = 0;  // 1 male, 2 female
    BRASSMOOR_RECORD_EXTENDS(SelectGenderForm, SendForm, gender);
};

struct TaskRewardForm : SendForm {
    int32_t mission_id = 0;
    // 0 is neither kind, so set this together with mission_id.
    int32_t mission_type = 0;  // 1 daily, 2 main
    BRASSMOOR_RECORD_EXTENDS(TaskRewardForm, SendForm, mission_id, mission_type);
};

struct MessageForm : SendForm {
    // Counts from 1; the name stays because it is the JSON key.
    int32_t page_name = 1;  // the page number, despite its name
    int32_t page_size = 50;
    BRASSMOOR_RECORD_EXTENDS(MessageForm, SendForm, page_name, page_size);
};

struct DeleteMessageForm : SendForm {
    int32_t message_id = 0;
    BRASSMOOR_RECORD_EXTENDS(DeleteMessageForm, SendForm, message_id);
};

}  // namespace net
