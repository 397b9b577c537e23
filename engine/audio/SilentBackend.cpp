/*
 * Stands in for the sound device by checking files and remembering whether music was started,
 * without making a sound. Each path is judged once, by its first bytes, and the answer is cached
 * for both channels.
 */
#include <cstring>
#include <fstream>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The container's signature is enough to tell a clip the device could decode from anything else.
bool LooksLikeClip(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[12] = {};
    // A file that is missing or shorter than 12 bytes fails here.
    if (!in.read(head, sizeof head)) return false;
    // Bytes 4 to 7 are not compared, because a RIFF file holds its size there.
    const bool wav = std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    const bool ogg = std::memcmp(head, "OggS", 4) == 0;
    return wav || ogg;
}

class SilentBackend final : public AudioBackend {
  public:
    bool Load(AudioChannel, const std::string& path) override {
        auto it = clips_.find(path);
        if (it == clips_.end()) {
            it = clips_.emplace(path, LooksLikeClip(path)).first;
            if (!it->second) Log::WarnOnce("audio: cannot load clip " + path);
        }
        return it->second;
    }
    bool PlayMusic(const std::string& path) override {
        // A bad clip leaves the flag as it was, so music started earlier still counts as playing.
        if (!Load(AudioChannel::Music, path)) return false;
        musicPlaying_ = true;
        return true;
    }
    void StopMusic() override { musicPlaying_ = false; }
    bool IsMusicPlaying() const override { return musicPlaying_; }
    bool PlayEffect(const std::string& path) override { return Load(AudioChannel::Effects, path); }
    void StopEffects() override {}
    void SetVolume(AudioChannel, float) override {}

  private:
    std::unordered_map<std::string, bool> clips_;
    bool musicPlaying_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentBackend() {
    return std::make_unique<SilentBackend>();
}

}  // namespace engine
