/*
 * Turns the enums of analytics reports into the texts that are sent, event names and report kinds
 * back into enums, and whole reports into parameter strings. Each name table is indexed by the
 * enum's numeric value, so a table and its enum must list their members in the same order. The
 * parameter builders take their texts from these lookups and let ReportValue append the optional
 * id and value. Nothing here keeps state, and the name views point at constant text that lasts for
 * the whole run.
 */
#include "client/platform/ReportEventTypes.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace client {

namespace {

// Position is meaning: app_tallowmere has the value 12 and so must stay at index 12. A new member
// needs its text at the same place here, and the array size raised with it.
constexpr std::array<std::string_view, 19> kCategoryNames = {
    "AppLaunch",        "AdModule", "Taskpage",       "Picturepage", "Leaderboardpage",
    "Slotpage",         "Homepage", "Login",          "Sharepage",   "SlotCoinpage",
    "pushbar",          "Me",       "app_tallowmere", "Landmark",    "Offline",
    "Landmark_landlab", "Ranking",  "Related_mayors", "vist_page",
};

constexpr std::array<std::string_view, kEventNameCount> kEventNames = {
    "ga_ad",
    "tm_appstart",
    "tm_active",
    "tm_app_first_load",
    "tm_use_time",
    "tm_pv",
    "tm_load_time",
    "tm_facebook_login_click",
    "tm_facebook_login_result",
    "tm_guest_login_skip",
    "tm_quickbuy_click",
    "tm_merge_click",
    "tm_tab_click",
    "tm_buildrain_click",
    "tm_selfmerge_click",
    "tm_delect_click",
    "tm_messagebox_click",
    "tm_coinamount_click",
    "tm_heartamount_click",
    "tm_avatar_click",
    "tm_newbuildreward_click",
    "tm_superupgrade_click",
    "tm_rewardad_click",
    "tm_spin_click",
    "tm_boxgift_click",
    "tm_clock_click",
    "tm_slot_morecoin_click",
    "tm_complete_workplan",
    "tm_push_success",
    "tm_push_click",
    "tm_contact_us_click",
    "tm_terms_click",
    "tm_privacy_click",
    "tm_login_click",
    "tm_pushnotifications_clcik",
    "tm_sound_click",
    "tm_share_click",
    "tm_bu_share_click",
    "tm_landmarksale_click",
    "tm_building_rain_popovers",
    "tm_building_rain_popovers_click",
    "tm_automerge_window_show",
    "tm_automerge_window_click",
    "tm_newbuildreward_show",
    "tm_superupgrade_show",
    "tm_boxgift_window_show",
    "tm_boxgift_window_click",
    "tm_pictureshow",
    "tm_offline_window_show",
    "tm_offline_window_click",
    "tm_login_window_show",
    "tm_login_window_click",
    "tm_landmark_window_show",
    "tm_landmark_window_click",
    "tm_lockdland_show",
    "tm_lockdland_click",
    "tm_landmark_upgradefailed_pageshow",
    "tm_landmark_upgradefailed_rewardclcik",
    "tm_landmark_upgradefailed_energyclick",
    "tm_landlab_pv",
    "tm_landlab_upgrade",
    "tm_landlab_upgrade_result",
    "tm_ranking_visit",
    "tm_related_mayors_vist",
    "tm_related_mayors_share",
    "tm_slot_steal",
    "tm_slot_rob",
    "tm_slot_defended",
    "tm_slot_autospin",
    "tm_slot_autospin_index",
    "tm_visit_pv",
    "tm_visit_clean",
    "tm_visit_pollute",
    "tm_visit_recover",
};
// The last member has the value 73, and 73 + 1 matches the count of 74. The check covers the
// number of members, not the order of the texts, and must name the new last member whenever one is
// appended.
static_assert(static_cast<size_t>(EventName::tm_visit_recover) + 1 == kEventNameCount);

constexpr std::array<std::string_view, 6> kReportEventTypeNames = {"general", "value", "pv",
                                                                   "ad",      "tab",   "task"};

// Keeps the member's name apart from the text that is sent, because several ways share a text such
// as "0" or "1".
struct WayEntry {
    std::string_view name;
    std::string_view text;  // "" when the text is the name (and for None)
};
constexpr std::array<WayEntry, 17> kWays = {{
    {"LoginSuccess", "success"},
    {"LoginFailed", "failed"},
    {"None", ""},
    {"slot", ""},
    {"leaderboard", ""},
    {"workplan", ""},
    {"picture", ""},
    {"FB", ""},
    {"Twitter", ""},
    {"Messenger", ""},
    {"Whatsapp", ""},
    {"Snapchatt", ""},
    {"BuyBuildCoin", "0"},
    {"BuyBuildCoinNotEnoughAd", "1"},
    {"BuyBuildLevelUpAd", "2"},
    {"GiftRainAd", "0"},
    {"GiftRainPower", "1"},
}};
static_assert(static_cast<size_t>(WayType::GiftRainPower) + 1 == kWays.size());

constexpr std::array<std::string_view, 8> kAttrNames = {"request", "fill", "impression", "click",
                                                        "show",    "fail", "close",      "finish"};

// The index equals the channel number that the host's "share" receives, so reordering would change
// both.
constexpr std::array<std::string_view, 6> kShareChannelNames = {"App",      "Facebook",  "Twitter",
                                                                "Whatsapp", "Messenger", "System"};

// The cast turns a negative value into a huge index, so the single bounds check covers both ends.
// A value outside the table gives an empty text.
template <typename Table, typename E>
std::string_view Lookup(const Table& table, E v) {
    const auto i = static_cast<size_t>(v);
    return i < table.size() ? std::string_view(table[i]) : std::string_view();
}

// The general format with at most seven significant digits, exponent form from ten million up
// and below 0.0001 (1.08E+07, 1E-05), the way the analytics side has always read floats.
void AppendFloat(std::string& out, float v) {
    // NaN and the infinities are written by hand because printf would spell them NAN and INF with
    // this format.
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-Infinity" : "Infinity";
        return;
    }
    char buf[32];
    // Seven digits hide the noise of widening a float: 0.1f becomes "0.1" and 2.5f becomes "2.5",
    // since %G also drops trailing zeros. The longest results, such as "-1.234567E-38", take 13
    // characters and fit the buffer easily.
    const int n = std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(v));
    if (n > 0) out.append(buf, static_cast<size_t>(n));
}

}  // namespace

std::string_view EnumName(Category v) {
    return Lookup(kCategoryNames, v);
}
std::string_view EnumName(EventName v) {
    return Lookup(kEventNames, v);
}
std::string_view EnumName(ReportEventType v) {
    return Lookup(kReportEventTypeNames, v);
}
std::string_view EnumName(AttrType v) {
    return Lookup(kAttrNames, v);
}
std::string_view EnumName(ShareChannel v) {
    return Lookup(kShareChannelNames, v);
}

// Compares the whole text, case included, and uses the matching index as the enum value: "tm_pv"
// is found at index 5, which is EventName::tm_pv.
std::optional<EventName> EventNameFromText(std::string_view text) {
    for (size_t i = 0; i < kEventNames.size(); ++i)
        if (kEventNames[i] == text) return static_cast<EventName>(i);
    return std::nullopt;
}

std::optional<ReportEventType> ReportEventTypeFromText(std::string_view text) {
    for (size_t i = 0; i < kReportEventTypeNames.size(); ++i)
        if (kReportEventTypeNames[i] == text) return static_cast<ReportEventType>(i);
    return std::nullopt;
}

// Has its own bounds check because the entries of kWays are pairs, not plain texts that Lookup
// could return.
std::string_view EnumName(WayType v) {
    const auto i = static_cast<size_t>(v);
    return i < kWays.size() ? kWays[i].name : std::string_view();
}

std::string_view DisplayText(WayType v) {
    const auto i = static_cast<size_t>(v);
    return i < kWays.size() ? kWays[i].text : std::string_view();
}

std::string_view WayText(WayType v) {
    // None has to be caught first. Its display text is empty, so the fallback below would
    // otherwise send the word "None".
    if (v == WayType::None) return {};
    const std::string_view text = DisplayText(v);
    // LoginSuccess gives "success" from its display text, while slot has none and gives its name,
    // "slot". A value outside the table is empty both ways.
    return text.empty() ? EnumName(v) : text;
}

WayType ShareWayType(ShareChannel channel) {
    switch (channel) {
        case ShareChannel::Facebook:
            return WayType::FB;
        case ShareChannel::Twitter:
            return WayType::Twitter;
        case ShareChannel::Messenger:
            return WayType::Messenger;
        // App and System have no way of their own and end up here together with Whatsapp.
        default:
            return WayType::Whatsapp;
    }
}

// Tries each type the value can hold in turn. An absent value matches none of them and leaves the
// output untouched. Doubles were already narrowed to float when the value was built, so they
// follow the float rules.
void ReportValue::AppendTo(std::string& out) const {
    if (const auto* i = std::get_if<int64_t>(&v_)) {
        out += std::to_string(*i);
    } else if (const auto* f = std::get_if<float>(&v_)) {
        AppendFloat(out, *f);
    } else if (const auto* s = std::get_if<std::string>(&v_)) {
        out += *s;
    }
}

// All four keys are written even when their values are empty. The kind value, the way
// LoginSuccess, the id 5 and no value give "type=value&way=success&id=5&value=".
std::string GeneralReportParams(ReportEventType type, WayType way, const ReportValue& id,
                                const ReportValue& value) {
    std::string out;
    // Only saves reallocations; longer texts still grow the string as needed.
    out.reserve(48);
    out += "type=";
    out += EnumName(type);
    out += "&way=";
    out += WayText(way);
    out += "&id=";
    id.AppendTo(out);
    out += "&value=";
    value.AppendTo(out);
    return out;
}

// Here the id comes before the way, unlike in the general report, and it is the ad's name as text.
// A None way still leaves "&way=" in place.
std::string AdReportParams(ReportEventType type, AttrType attr, std::string_view adName,
                           WayType way, std::string_view platform) {
    std::string out;
    out.reserve(64);
    out += "type=";
    out += EnumName(type);
    out += "&attr=";
    out += EnumName(attr);
    out += "&id=";
    out += adName;
    out += "&way=";
    out += WayText(way);
    out += "&platform=";
    out += platform;
    return out;
}

}  // namespace client
