#pragma once

// The vocabularies of analytics reports. Every value is sent as its text: the display text where
// the member has one, else its name (CommonUtil::ToDescription).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace client {

// The first argument of "reportEvent".
enum class Category {
    AppLaunch,
    AdModule,
    Taskpage,
    Picturepage,
    Leaderboardpage,
    Slotpage,
    Homepage,
    Login,
    Sharepage,
    SlotCoinpage,
    pushbar,
    Me,
    app_tallowmere,
    Landmark,
    Offline,
    Landmark_landlab,
    Ranking,
    Related_mayors,
    vist_page,
};

// The second argument of "reportEvent"; each name is sent exactly as written, misspellings
// included, because reports are matched on these texts.
enum class EventName {
    ga_ad,
    tm_appstart,
    tm_active,
    tm_app_first_load,
    tm_use_time,
    tm_pv,
    tm_load_time,
    tm_facebook_login_click,
    tm_facebook_login_result,
    tm_guest_login_skip,
    tm_quickbuy_click,
    tm_merge_click,
    tm_tab_click,
    tm_buildrain_click,
    tm_selfmerge_click,
    tm_delect_click,
    tm_messagebox_click,
    tm_coinamount_click,
    tm_heartamount_click,
    tm_avatar_click,
    tm_newbuildreward_click,
    tm_superupgrade_click,
    tm_rewardad_click,
    tm_spin_click,
    tm_boxgift_click,
    tm_clock_click,
    tm_slot_morecoin_click,
    tm_complete_workplan,
    tm_push_success,
    tm_push_click,
    tm_contact_us_click,
    tm_terms_click,
    tm_privacy_click,
    tm_login_click,
    tm_pushnotifications_clcik,
    tm_sound_click,
    tm_share_click,
    tm_bu_share_click,
    tm_landmarksale_click,
    tm_building_rain_popovers,
    tm_building_rain_popovers_click,
    tm_automerge_window_show,
    tm_automerge_window_click,
    tm_newbuildreward_show,
    tm_superupgrade_show,
    tm_boxgift_window_show,
    tm_boxgift_window_click,
    tm_pictureshow,
    tm_offline_window_show,
    tm_offline_window_click,
    tm_login_window_show,
    tm_login_window_click,
    tm_landmark_window_show,
    tm_landmark_window_click,
    tm_lockdland_show,
    tm_lockdland_click,
    tm_landmark_upgradefailed_pageshow,
    tm_landmark_upgradefailed_rewardclcik,
    tm_landmark_upgradefailed_energyclick,
    tm_landlab_pv,
    tm_landlab_upgrade,
    tm_landlab_upgrade_result,
    tm_ranking_visit,
    tm_related_mayors_vist,
    tm_related_mayors_share,
    tm_slot_steal,
    tm_slot_rob,
    tm_slot_defended,
    tm_slot_autospin,
    tm_slot_autospin_index,
    tm_visit_pv,
    tm_visit_clean,
    tm_visit_pollute,
    tm_visit_recover,
};
inline constexpr size_t kEventNameCount = 74;

enum class ReportEventType { general, value, pv, ad, tab, task };

// The way something was done. Several members share a text; the category and event name tell
// them apart.
enum class WayType {
    LoginSuccess,  // "success"
    LoginFailed,   // "failed"
    None,          // ""
    slot,
    leaderboard,
    workplan,
    picture,
    FB,
    Twitter,
    Messenger,
    Whatsapp,
    Snapchatt,
    BuyBuildCoin,             // "0"
    BuyBuildCoinNotEnoughAd,  // "1"
    BuyBuildLevelUpAd,        // "2"
    GiftRainAd,               // "0"
    GiftRainPower,            // "1"
};

// The step of an ad, in ad reports only.
enum class AttrType { request, fill, impression, click, show, fail, close, finish };

// Where a share goes; the number is what the host's "share" receives.
enum class ShareChannel {
    App = 0,
    Facebook = 1,
    Twitter = 2,
    Whatsapp = 3,
    Messenger = 4,
    System = 5
};

std::string_view EnumName(Category v);
std::string_view EnumName(EventName v);
std::string_view EnumName(ReportEventType v);
std::string_view EnumName(WayType v);
std::string_view EnumName(AttrType v);
std::string_view EnumName(ShareChannel v);
// The member whose text this is; nothing for an unknown text.
std::optional<EventName> EventNameFromText(std::string_view text);
std::optional<ReportEventType> ReportEventTypeFromText(std::string_view text);
// The display texts of the ways; "" for the members whose text is their name. `None` has an
// empty text too, so `WayText` is the way to get the sent text of a way.
std::string_view DisplayText(WayType v);
std::string_view WayText(WayType v);

// The way a share is reported: Facebook, Twitter and Messenger by name, every other channel as
// "Whatsapp".
WayType ShareWayType(ShareChannel channel);

// The optional id or value of a general report: nothing, an integer, a float or a text.
class ReportValue {
  public:
    ReportValue() = default;
    ReportValue(std::nullptr_t) {}
    template <typename I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
        ReportValue(I v)
        : v_(static_cast<int64_t>(v)) {}
    ReportValue(float v) : v_(v) {}
    ReportValue(double v) : v_(static_cast<float>(v)) {}
    ReportValue(const char* v) : v_(std::string(v != nullptr ? v : "")) {}
    ReportValue(std::string_view v) : v_(std::string(v)) {}
    ReportValue(std::string v) : v_(std::move(v)) {}

    bool HasValue() const { return !std::holds_alternative<std::monostate>(v_); }
    // Appends the value's text: an integer in decimal, a float in the general format with at
    // most seven significant digits (1.08E+07 from ten million up), a text as it is, nothing
    // for an absent value.
    void AppendTo(std::string& out) const;

  private:
    std::variant<std::monostate, int64_t, float, std::string> v_;
};

// "type=…&way=…&id=…&value=…": plain concatenation, no escaping.
std::string GeneralReportParams(ReportEventType type, WayType way, const ReportValue& id,
                                const ReportValue& value);
// "type=…&attr=…&id=<ad name>&way=…&platform=…".
std::string AdReportParams(ReportEventType type, AttrType attr, std::string_view adName,
                           WayType way, std::string_view platform);

}  // namespace client
