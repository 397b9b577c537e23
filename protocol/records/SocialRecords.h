/*
 * Defines the payloads of the social answers as plain structs, each wrapped in Answer under the
 * name callers use. The codec in RecordJson.h walks the table made by BRASSMOOR_RECORD, so a new
 * member also has to be added there to be read or written. Payloads nest smaller records, and a
 * wrong type deep inside one fails the whole parse unless a field on the way is declared as not
 * read.
 */
#pragma once

// Answers of the commands about other mayors: visits, interactions, the related-mayors list, the
// share reward, messages and rankings.

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/records/Envelope.h"
#include "protocol/records/PlayerRecords.h"
#include "protocol/records/Record.h"

namespace net {

// --- visits and interactions -----------------------------------------------------------------

struct AttackPlayerData {
    int32_t other_id = 0;
    std::string nick_name;
    std::string avatar;
    int32_t shield = 0;
    int32_t land_id = 0;
    int32_t friendship = 0;
    int32_t gender = 0;
    BRASSMOOR_RECORD(AttackPlayerData, other_id, nick_name, avatar, shield, land_id, friendship,
                     gender);
};

// Another player's town, as seen on a visit or a raid.
struct AttackData {
    // This record is also embedded in SlotSubmitData, so a change here alters the slot answer too.
    AttackPlayerData user_info;
    MapInfo map_info;
    int32_t is_defence = 0;
    BRASSMOOR_RECORD(AttackData, user_info, map_info, is_defence);
};

struct VisitOtherPlayerSceneData {
    AttackData other_attack_info;
    BRASSMOOR_RECORD(VisitOtherPlayerSceneData, other_attack_info);
};
using VisitOtherPlayerScene = Answer<VisitOtherPlayerSceneData>;

// The answer of every SOCIAL_INTERACT (pollute, clean, heal).
struct TroubleData {
    int32_t status = 0;
    std::string message;
    int32_t rubbish_producer = 0;
    int32_t event_duration = 0;
    BRASSMOOR_RECORD(TroubleData, status, message, rubbish_producer, event_duration);
};
using Trouble = Answer<TroubleData>;

// A related mayor.
struct SocialItemData {
    int32_t other_id = 0;
    std::string nick_name;
    std::string avatar;
    int32_t friendship = 0;
    int32_t gender = 0;
    int32_t max_build_id = 0;
    int32_t rubbish_producer = 0;
    BRASSMOOR_RECORD(SocialItemData, other_id, nick_name, avatar, friendship, gender, max_build_id,
                     rubbish_producer);
};

struct SocialData {
    // A null entry in the array is kept as a mayor of defaults, with other_id 0, so the list
    // length still matches the JSON.
    std::vector<SocialItemData> list;
    int32_t has_share = 0;
    BRASSMOOR_RECORD(SocialData, list, has_share);
};
using Social = Answer<SocialData>;

struct ReceiveShareRewardData {
    Energy energy;
    BRASSMOOR_RECORD(ReceiveShareRewardData, energy);
};
using ReceiveShareReward = Answer<ReceiveShareRewardData>;

// --- messages --------------------------------------------------------------------------------

// message_type_id: 0 none, 1 steal, 2 rob, 3 defence, 4 garbage thrown, 5 cleaned, 6 cured.
struct MessageModel {
    int32_t message_id = 0;
    std::string subject;
    std::string content;
    int32_t read = 0;
    // A value above 2147483647 does not fit and fails the parse: 1700000000 is accepted,
    // 1700000000000 (milliseconds) is not.
    int32_t time_stamps = 0;  // seconds
    int32_t message_type_id = 0;
    int32_t interact_user_id = 0;
    BRASSMOOR_RECORD(MessageModel, message_id, subject, content, read, time_stamps, message_type_id,
                     interact_user_id);
    // A subject of the wrong type, such as 5, leaves it empty and is reported, while the same
    // mistake in content rejects the whole message list.
    BRASSMOOR_RECORD_NOT_READ(subject);
};

struct MessageData {
    std::vector<MessageModel> list;
    BRASSMOOR_RECORD(MessageData, list);
};
using Message = Answer<MessageData>;

// --- rankings --------------------------------------------------------------------------------

struct RankData {
    int32_t rank = 0;
    int32_t level = 0;
    int32_t build_id = 0;
    int32_t uid = 0;
    int32_t gender = 0;
    std::string nick_name;
    std::string avatar;
    BRASSMOOR_RECORD(RankData, rank, level, build_id, uid, gender, nick_name, avatar);
};

struct RankList {
    std::vector<RankData> rank_list;
    // Not optional: an absent my_rank reads as rank 0 and uid 0, the same as if those zeros had
    // been sent.
    RankData my_rank;
    BRASSMOOR_RECORD(RankList, rank_list, my_rank);
};
using Rank = Answer<RankList>;

}  // namespace net
