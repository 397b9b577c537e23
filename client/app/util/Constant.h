/*
 * Compile-time string views over literals, so they need no set-up, can be used during static
 * initialisation and stay valid for the whole run. Code that fills a "{0}" passes the text through
 * fmt, where a literal brace would have to be doubled; the other texts can be shown as they stand.
 */
#pragma once

#include <string_view>

namespace client {

// The fixed texts shown to the player and the picture-name prefixes, exactly as the game shows
// them. Texts with "{0}" are formatted with fmt's positional arguments.
struct Constant {
    static constexpr std::string_view LOGIN_FAIL = "Login Failed.";
    static constexpr std::string_view FB_INIT_FAIL = "Failed to Initialize the Facebook SDK.";
    static constexpr std::string_view EXIT_TIP = "Please try again to exit.";
    static constexpr std::string_view AD_IS_NOT_READY = "Dear Mayor, the video is not ready yet.";
    // The line break is part of the text and puts the advice on a second line.
    static constexpr std::string_view NETWORK_ERROR_TIP =
        "Network error.\nPlease check your network connection.";
    // Despite the name, the text speaks of a request already received, not of a reward.
    static constexpr std::string_view LOGIN_REWARD_GETTED =
        "Dear Mayor, we've received your request already.";
    static constexpr std::string_view RECEIVE_REWARD_FAIL =
        "Really sorry, we failed to receive the reward information.";
    static constexpr std::string_view WATCH_AD_PREVIEW_HB =
        "Preview will be shown after you watching a video.";
    static constexpr std::string_view BOX_NOT_GET_TIP = "Unlocking requirements not achived.";
    static constexpr std::string_view AUTO_MERGE_TIP = "Automatic merging in progress.";
    static constexpr std::string_view STOP_AUTO_SPIN = "If you leave slots, Auto SPIN will stop";
    // {0} stands for the time left, already turned into text or a number by the caller.
    static constexpr std::string_view ENERYGY_CD_DESC = "5 energy in {0}";
    static constexpr std::string_view NO_BLOCK =
        "Dear Mayor, you still have some avaible buildings to merge.";
    static constexpr std::string_view MAX_LEVEL =
        "Dear Mayor, you've achieved the max level already.";
    // {0} accepts a number or a ready-made text, so an amount shortened to "1.23K" fits too. The
    // space at the end is part of the value.
    static constexpr std::string_view SLOT_REWARD_CONTENT =
        "Congratulations!\nYou've won {0} coins. ";
    static constexpr std::string_view SHARE_FAIL = "Sharing failed.";
    static constexpr std::string_view SHARE_SUCCESS = "Sharing succeeded.";
    static constexpr std::string_view ALREADY_IN_TOWN_TIP = "You are already in your own town.";
    // The exclamation mark after the first word is the full-width one (U+FF01).
    static constexpr std::string_view RANK_LEVELUP_TIP =
        "Congratulations\xEF\xBC\x81Your rank has got higher as {0}!";
    static constexpr std::string_view AUTO_SPIN_POWER_NOT_ENOUGH =
        "Sorry, you need more energy to start Auto SPIN for {0} times";
    // In this text and the next two, {0} opens the sentence and names who acted.
    static constexpr std::string_view HEAL_STR = "{0} HELPED your building recover faster!";
    static constexpr std::string_view TROUBLE_STR = "{0} POLLUTED your town!";
    static constexpr std::string_view CLEAR_STR = "{0} HELPED clean up your town!";
    static constexpr std::string_view NO_RANK = "NO\nRANK";
    // Neither this label nor the next ends in a space, so a value appended directly follows the
    // punctuation: "Lv." and 5 give "Lv.5".
    static constexpr std::string_view LV = "Lv.";
    static constexpr std::string_view VERSION = "Version:";
    // Held apart from GAME_NAME although the two are equal, so changing one leaves the other as it
    // is.
    static constexpr std::string_view SHARE_TITLE = "Brassmoor";
    static constexpr std::string_view GAME_NAME = "Brassmoor";

    // Picture names and prefixes.
    static constexpr std::string_view BUILD_ICON = "build/build_level_";
    static constexpr std::string_view TASK_ICON = "TaskIcon_";
    static constexpr std::string_view RANK_ICON = "rankIcon";
    static constexpr std::string_view COIN_ICON = "coinImg";
    static constexpr std::string_view POWER_ICON = "powerImg";
    static constexpr std::string_view DEFAULT_MALE_PLAYER_ICON = "defaultMalePlayerIcon";
    static constexpr std::string_view DEFAULT_FEMALE_PLAYER_ICON = "defaultFemalePlayerIcon";

    // The fixed value of the request header "cid".
    static constexpr std::string_view CID_NAME = "quillbright";
};

}  // namespace client
