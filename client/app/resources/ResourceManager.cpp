/*
 * Passes template requests to the engine and caches where sound clips are found. Failed lookups
 * are cached as well, so a clip added later is not noticed until ClearCaches.
 */
#include "client/app/resources/ResourceManager.h"

#include <map>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/Resources.h"

namespace client {

namespace {
// Sound clip path -> the clip's file, or nothing when it has none (remembered too).
std::map<std::string, std::optional<std::string>, std::less<>>& AudioDic() {
    static std::map<std::string, std::optional<std::string>, std::less<>> dic;
    return dic;
}
}  // namespace

std::unique_ptr<engine::Node> ResourceManager::Instantiate(std::string_view path) {
    return engine::Resources::Instance().Instantiate(path);
}

// The returned pointer refers into the map, whose entries do not move when others are added; it
// holds until ClearCaches.
const std::string* ResourceManager::GetAudio(std::string_view path) {
    auto& dic = AudioDic();
    auto it = dic.find(path);
    // An entry without a file still counts as found, which spares a repeated search.
    if (it == dic.end()) {
        std::optional<std::string> file =
            engine::Resources::Instance().Resolve(path, {".ogg", ".wav"});
        if (!file) engine::Log::WarnOnce("missing sound clip: " + std::string(path));
        it = dic.emplace(std::string(path), std::move(file)).first;
    }
    return it->second ? &*it->second : nullptr;
}

void ResourceManager::ClearCaches() {
    AudioDic().clear();
}

}  // namespace client
