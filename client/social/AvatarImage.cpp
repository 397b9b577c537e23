/*
 * Chooses and loads a player's portrait. Show puts up the default for the gender, then asks
 * DownloadAddress for a full address, which takes web addresses as they are and joins server
 * portrait paths to the host, and starts the load if there is one.
 */
#include "client/social/AvatarImage.h"

#include "client/app/util/CommonUtil.h"
#include "client/net/HttpManager.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"

namespace client {

const char* AvatarImage::DefaultName(int32_t gender) {
    return gender == 1 ? "defaultMalePlayerIcon" : "defaultFemalePlayerIcon";
}

bool AvatarImage::IsUsableAddress(const std::string& avatar) {
    const bool scheme = avatar.rfind("http://", 0) == 0 || avatar.rfind("https://", 0) == 0;
    if (!scheme) return false;
    const size_t hostStart = avatar.find("://") + 3;
    if (hostStart >= avatar.size()) return false;
    // Refuses spaces, control characters and DEL. The cast matters where char is signed: bytes of
    // 0x80 and up would be negative and be refused as well.
    for (const char c : avatar)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

namespace {

constexpr std::string_view kServerPortraits = "/avatar/";

// "/avatar/" and then one file name of letters, digits, "_", "-" and ".", never "..".
bool IsServerPortrait(std::string_view avatar) {
    if (avatar.substr(0, kServerPortraits.size()) != kServerPortraits) return false;
    const std::string_view file = avatar.substr(kServerPortraits.size());
    if (file.empty() || file.find("..") != std::string_view::npos) return false;
    for (const char c : file) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> AvatarImage::DownloadAddress(const std::string& avatar,
                                                        std::string_view serverHost) {
    if (IsUsableAddress(avatar)) return avatar;
    if (serverHost.empty() || !IsServerPortrait(avatar)) return std::nullopt;
    // The path brings its own leading slash, so a serverHost ending in one would give a double
    // slash.
    std::string url(serverHost);
    url += avatar;
    return url;
}

void AvatarImage::Show(engine::Node& image, const std::string& avatar, int32_t gender) {
    // Setting the default first means an early return below does not leave the picture of an
    // earlier call on a reused node.
    if (auto* picture = image.GetComponent<engine::Image>()) {
        if (auto path = CommonUtil::LoadImage(DefaultName(gender))) picture->picture = *path;
    }
    if (avatar.empty()) return;
    const std::optional<std::string> url = DownloadAddress(avatar, HttpManager::Instance().host());
    if (!url) {
        engine::Log::Warn(
            "AvatarImage: a picture address that cannot be fetched; the default "
            "portrait stays");
        return;
    }
    CommonUtil::LoadImage(*url, image, kSize, kSize);
}

}  // namespace client
