/*
 * Builds resource paths by putting a fixed folder in front of a name. The results carry neither
 * the assets root nor a file extension; for sounds, ResourceManager supplies the candidate
 * extensions.
 */
#pragma once

#include <string>
#include <string_view>

namespace client {

// Resource paths: a folder under assets/ followed by the name.
struct AssetPathUtil {
    static constexpr std::string_view kUIFolder = "UI/";
    static constexpr std::string_view kConfigFolder = "Config/";
    static constexpr std::string_view kSoundFolder = "Sound/";
    static constexpr std::string_view kParticleFolder = "Particle/";

    static std::string GetUI(std::string_view name) { return Join(kUIFolder, name); }
    static std::string GetConfig(std::string_view name) { return Join(kConfigFolder, name); }
    static std::string GetSound(std::string_view name) { return Join(kSoundFolder, name); }
    static std::string GetParticle(std::string_view name) { return Join(kParticleFolder, name); }

  private:
    // Adds no separator, so folder constants must end in a slash: "UI/" and "AlertPanel" give the
    // 13 characters of "UI/AlertPanel".
    static std::string Join(std::string_view folder, std::string_view name) {
        std::string path;
        path.reserve(folder.size() + name.size());
        path.append(folder).append(name);
        return path;
    }
};

}  // namespace client
