/*
 * Builds the host settings in layers: the struct's own initial values, then the asset defaults,
 * then the user's file. Both JSON texts take the same path through ApplyText and Apply, and a
 * value that is absent or rejected leaves what the layer below has set. Complaints are collected
 * in a list, which the caller may leave out by passing null.
 */
#include "host/Settings.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <utility>

#include "engine/resources/Files.h"
#include "engine/resources/Resources.h"

namespace host {

namespace {

using nlohmann::json;

// Writes to the output only when the key is present and its value acceptable. Messages name the
// key but never the value, which keeps the cipher key out of the problem list. The presence check
// must come first, since indexing a const json needs an existing key.
class Reader {
  public:
    explicit Reader(std::vector<std::string>* problems) : problems_(problems) {}

    void Text(const json& from, const char* key, std::string& out) {
        if (!from.contains(key)) return;
        if (from[key].is_string())
            out = from[key].get<std::string>();
        else
            Problem(std::string("\"") + key + "\" is not a text");
    }

    void Number(const json& from, const char* key, float lo, float hi, float& out) {
        if (!from.contains(key)) return;
        const json& v = from[key];
        if (!v.is_number()) return Problem(std::string("\"") + key + "\" is not a number");
        const double d = v.get<double>();
        // Both ends are allowed. The test runs on the double, before narrowing: 1.00000001 is
        // refused for a limit of 1, though as a float it would round to 1.
        if (!(d >= lo && d <= hi))
            return Problem(std::string("\"") + key + "\" is outside " + Range(lo, hi));
        out = static_cast<float>(d);
    }

    void Problem(std::string text) {
        if (problems_ != nullptr) problems_->push_back(std::move(text));
    }

  private:
    static std::string Range(float lo, float hi) {
        return json(lo).dump() + ".." + json(hi).dump();
    }
    std::vector<std::string>* problems_;
};

void Apply(const json& from, HostSettings& s, Reader& r) {
    r.Text(from, "cipher", s.cipher);
    r.Text(from, "cipher_key", s.cipherKey);
    r.Text(from, "ad_sdk_key", s.build.adSdkKey);
    r.Text(from, "rewarded_ad_unit_id", s.build.rewardedAdUnitId);
    r.Text(from, "ad_platform", s.build.adPlatform);
    r.Text(from, "crash_reporter_app_id", s.build.crashReporterAppId);
    r.Text(from, "store_link", s.build.storeLink);
    r.Text(from, "support_email", s.build.supportEmail);
    r.Text(from, "terms_url", s.build.termsUrl);
    r.Text(from, "privacy_url", s.build.privacyUrl);
    // Returns when there is no "ads" member, so a new top-level key has to be read above this
    // line.
    if (!from.contains("ads")) return;
    const json& ads = from["ads"];
    if (!ads.is_object()) return r.Problem("\"ads\" is not an object");
    r.Number(ads, "video_seconds", 0, 600, s.ads.videoSeconds);
    r.Number(ads, "fill_rate", 0, 1, s.ads.fillRate);
    r.Number(ads, "load_delay_seconds", 0, 60, s.ads.loadDelaySeconds);
    r.Number(ads, "interstitial_seconds", 0, 600, s.ads.interstitialSeconds);
    if (ads.contains("mode")) {
        // Read into a local text first. A value of the wrong type is reported by Text and leaves
        // this empty, and the check for empty below then avoids a second message.
        std::string mode;
        r.Text(ads, "mode", mode);
        if (auto m = ParseAdsMode(mode))
            s.ads.mode = *m;
        else if (!mode.empty())
            r.Problem("\"mode\" is not normal, instant or fail");
    }
}

void ApplyText(std::string_view text, const char* what, HostSettings& s, Reader& r) {
    // Parsing without exceptions turns malformed text into a discarded value, so it fails the same
    // check as a valid array or number.
    const json parsed = json::parse(text, nullptr, false);
    if (!parsed.is_object()) return r.Problem(std::string(what) + " is not a JSON object");
    Apply(parsed, s, r);
}

}  // namespace

// The match is exact and case-sensitive: "Normal" gives nothing.
std::optional<AdsMode> ParseAdsMode(std::string_view text) {
    if (text == "normal") return AdsMode::Normal;
    if (text == "instant") return AdsMode::Instant;
    if (text == "fail") return AdsMode::Fail;
    return std::nullopt;
}

HostSettings ParseHostSettings(std::string_view defaultsJson,
                               std::optional<std::string_view> userJson,
                               std::vector<std::string>* problems) {
    HostSettings s;
    Reader r(problems);
    // The order decides who wins. If the defaults set "fill_rate" to 0.5 and the user's "ads"
    // holds only "video_seconds", the 0.5 stays.
    ApplyText(defaultsJson, "the default settings", s, r);
    if (userJson) ApplyText(*userJson, "settings.json", s, r);
    return s;
}

HostSettings LoadHostSettings(const std::string& dataDir, std::vector<std::string>* problems) {
    const std::optional<std::string> defaults =
        engine::Resources::Instance().LoadText("settings.default");
    // Reported here once; the "{}" passed on below parses cleanly and leaves the struct's initial
    // values in place.
    if (!defaults && problems != nullptr)
        problems->push_back("no settings.default.json in the assets");
    std::optional<std::string> user;
    if (!dataDir.empty()) {
        const std::string path = (std::filesystem::path(dataDir) / "settings.json").string();
        // With an error code the existence check does not throw; a path that cannot be examined is
        // treated like a missing file.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            user = engine::ReadFileText(path);
            if (!user && problems != nullptr) problems->push_back("cannot read " + path);
        }
    }
    // The views point into local texts that live until the call returns, and the settings hold
    // their own copies.
    return ParseHostSettings(defaults.value_or("{}"),
                             user ? std::optional<std::string_view>(*user) : std::nullopt,
                             problems);
}

}  // namespace host
