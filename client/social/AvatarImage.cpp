#include "client/social/AvatarImage.h"

#include "client/app/util/CommonUtil.h"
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
    for (const char c : avatar)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

void AvatarImage::Show(engine::Node& image, const std::string& avatar, int32_t gender) {
    if (auto* picture = image.GetComponent<engine::Image>()) {
        if (auto path = CommonUtil::LoadImage(DefaultName(gender))) picture->picture = *path;
    }
    if (avatar.empty()) return;
    if (!IsUsableAddress(avatar)) {
        engine::Log::Warn(
            "AvatarImage: a picture address that cannot be fetched; the default "
            "portrait stays");
        return;
    }
    CommonUtil::LoadImage(avatar, image, kSize, kSize);
}

}  // namespace client
