#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

namespace engine {

class AudioBackend;

enum class AudioChannel { Music, Effects };

// What the silent backend was asked to play, in order.
struct AudioEvent {
    enum class Kind { MusicStarted, MusicStopped, EffectPlayed, EffectsStopped };
    Kind kind;
    std::string path;  // the clip; empty for the stops
};

// The game's sound: one looping music channel and one effects channel on which short clips
// overlap. Clips (WAV or OGG) are loaded by full path and cached, failures included: a clip that
// cannot be loaded plays nothing and is logged once. Effects sit above the music by default.
// Headless runs use a silent backend that checks the clips as the real one would and records every
// start and stop, so tests can see what would have been heard.
class Audio {
  public:
    static constexpr float kDefaultMusicVolume = 0.5f;
    static constexpr float kDefaultEffectsVolume = 1.0f;
    static constexpr size_t kHistoryLimit = 4096;  // oldest events are dropped beyond this

    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    static Audio& Instance();

    // Opens the sound device, or the silent backend when `silent` is set or no device opens.
    // Calling it again re-opens with the new choice. Before it, every call does nothing.
    void Init(bool silent);
    // Closes the device and frees the clips; call it before SDL is shut down.
    void Shutdown();
    bool IsOpen() const { return backend_ != nullptr; }
    bool IsSilent() const { return silent_; }

    // Loads the clip into the cache; false when it cannot be played on that channel.
    bool Load(AudioChannel channel, const std::string& path);

    // Starts the clip from its beginning, looping; false (music unchanged) when it cannot load.
    bool PlayMusic(const std::string& path);
    void StopMusic();
    bool IsMusicPlaying() const;
    const std::string& MusicPath() const { return musicPath_; }  // the last clip started

    // Plays the clip once on top of whatever else plays; false when it cannot load.
    bool PlayEffect(const std::string& path);
    void StopEffects();

    void SetVolume(AudioChannel channel, float volume);  // 0 silent .. 1 full
    float Volume(AudioChannel channel) const;

    const std::deque<AudioEvent>& History() const { return history_; }
    void ClearHistory() { history_.clear(); }

  private:
    void Record(AudioEvent::Kind kind, const std::string& path);

    std::unique_ptr<AudioBackend> backend_;
    bool silent_ = false;
    bool musicPlaying_ = false;
    std::string musicPath_;
    float musicVolume_ = kDefaultMusicVolume;
    float effectsVolume_ = kDefaultEffectsVolume;
    std::deque<AudioEvent> history_;
};

}  // namespace engine
