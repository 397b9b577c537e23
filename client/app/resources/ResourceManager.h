#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Node;
}

namespace client {

// The game's door to loaded resources. Each path is loaded once and served from the cache for
// the rest of the run; a path that failed keeps answering nothing (and is logged once).
class ResourceManager {
  public:
    // A new copy of the template at `path` ("UI/AlertPanel"); nullptr when it is missing or bad.
    // The engine parses each template file once.
    static std::unique_ptr<engine::Node> Instantiate(std::string_view path);
    // The file of the sound clip at `path` ("Sound/BGM"), or nullptr when there is none.
    static const std::string* GetAudio(std::string_view path);
    // Forgets the cached clips (tests that switch asset roots).
    static void ClearCaches();
};

}  // namespace client
