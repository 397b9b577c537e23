/*
 * Forwards sound requests to one backend and keeps what must outlive it: the volumes, the last
 * music path and the event history. Init picks the backend; without one, play and load requests
 * answer false and stops do nothing. A start is recorded only once the backend has accepted it,
 * and only in silent mode.
 */
#include "engine/audio/Audio.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"

namespace engine {

Audio::Audio() = default;
Audio::~Audio() = default;

Audio& Audio::Instance() {
    static Audio audio;
    return audio;
}

void Audio::Init(bool silent) {
    // Closing first releases the old device before another is opened.
    Shutdown();
    if (!silent) backend_ = OpenMixerBackend();
    // True both for a requested silent run and for a device that failed to open, so the fallback
    // below covers the two cases.
    silent_ = backend_ == nullptr;
    if (silent_) backend_ = MakeSilentBackend();
    // A new backend knows nothing of volumes set earlier, so both are sent again.
    backend_->SetVolume(AudioChannel::Music, musicVolume_);
    backend_->SetVolume(AudioChannel::Effects, effectsVolume_);
}

void Audio::Shutdown() {
    backend_.reset();
    musicPlaying_ = false;
}

bool Audio::Load(AudioChannel channel, const std::string& path) {
    return backend_ != nullptr && backend_->Load(channel, path);
}

bool Audio::PlayMusic(const std::string& path) {
    if (backend_ == nullptr || !backend_->PlayMusic(path)) return false;
    musicPath_ = path;
    musicPlaying_ = true;
    Record(AudioEvent::Kind::MusicStarted, path);
    return true;
}

void Audio::StopMusic() {
    if (backend_ == nullptr) return;
    backend_->StopMusic();
    // Recorded only if music had been started, so repeated stops leave one event.
    if (musicPlaying_) Record(AudioEvent::Kind::MusicStopped, {});
    musicPlaying_ = false;
}

bool Audio::IsMusicPlaying() const {
    return backend_ != nullptr && backend_->IsMusicPlaying();
}

bool Audio::PlayEffect(const std::string& path) {
    if (backend_ == nullptr || !backend_->PlayEffect(path)) return false;
    Record(AudioEvent::Kind::EffectPlayed, path);
    return true;
}

void Audio::StopEffects() {
    if (backend_ == nullptr) return;
    backend_->StopEffects();
    Record(AudioEvent::Kind::EffectsStopped, {});
}

void Audio::SetVolume(AudioChannel channel, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    (channel == AudioChannel::Music ? musicVolume_ : effectsVolume_) = volume;
    if (backend_ != nullptr) backend_->SetVolume(channel, volume);
}

float Audio::Volume(AudioChannel channel) const {
    return channel == AudioChannel::Music ? musicVolume_ : effectsVolume_;
}

void Audio::Record(AudioEvent::Kind kind, const std::string& path) {
    if (!silent_) return;
    if (history_.size() >= kHistoryLimit) history_.pop_front();
    history_.push_back({kind, path});
}

}  // namespace engine
