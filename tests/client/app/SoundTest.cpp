/*
 * Drives SoundManager against the silent audio backend and compares the events that backend
 * recorded. SoundTest starts the shell, stops its music and empties the history, so each case
 * begins silent. Cases then alternate sound calls with Heard, which turns the history into short
 * strings and drains it, so each expectation covers only what happened since the previous one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "client/app/resources/ResourceManager.h"
#include "client/app/sound/SoundManager.h"
#include "client/app/sound/SoundName.h"
#include "client/prefs/PrefsManager.h"
#include "engine/audio/Audio.h"

namespace client::test {
namespace {

// What the silent backend heard since the last call, as "music BGM", "stop music", "effect merge".
class SoundTest : public ShellFixture {
  protected:
    // The order matters: the first frame and StopMusic may both leave events, so the history is
    // cleared last.
    void SetUp() override {
        ShellFixture::SetUp();
        Start();
        sound.StopMusic();
        engine::Audio::Instance().ClearHistory();
    }
    // Each path is cut to its bare clip name: "Sound/BGM.wav" becomes "BGM.wav" and then "BGM". A
    // path without a slash is used whole, since npos + 1 is 0.
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        for (const engine::AudioEvent& e : engine::Audio::Instance().History()) {
            const std::string clip = e.path.substr(e.path.find_last_of('/') + 1);
            const std::string name = clip.substr(0, clip.find('.'));
            switch (e.kind) {
                case engine::AudioEvent::Kind::MusicStarted:
                    out.push_back("music " + name);
                    break;
                case engine::AudioEvent::Kind::MusicStopped:
                    out.push_back("stop music");
                    break;
                case engine::AudioEvent::Kind::EffectPlayed:
                    out.push_back("effect " + name);
                    break;
                case engine::AudioEvent::Kind::EffectsStopped:
                    out.push_back("stop effects");
                    break;
            }
        }
        engine::Audio::Instance().ClearHistory();
        return out;
    }
    using V = std::vector<std::string>;
    SoundManager& sound = SoundManager::Instance();
};

// Kept apart from SoundTest, whose SetUp already runs the first frame, because this case has to
// read the volume before that.
class SoundStartTest : public ShellFixture {};

TEST_F(SoundStartTest, TheGameStartsMusicAndEffectsAtFullVolume) {
    engine::Audio& audio = engine::Audio::Instance();
    ASSERT_EQ(audio.Volume(engine::AudioChannel::Music), engine::Audio::kDefaultMusicVolume);
    Start();
    EXPECT_EQ(audio.Volume(engine::AudioChannel::Music), 1.0f);
    EXPECT_EQ(audio.Volume(engine::AudioChannel::Effects), 1.0f);
}

TEST_F(SoundTest, EveryNamedClipExists) {
    for (std::string_view name : SoundName::kAll)
        EXPECT_NE(ResourceManager::GetAudio("Sound/" + std::string(name)), nullptr) << name;
}

TEST_F(SoundTest, MusicPlaysOnceAndIsNotRestartedByAskingAgain) {
    ASSERT_TRUE(PrefsManager::Instance().IsSoundOn());
    sound.PlayMusic(SoundName::BG_MUSIC);
    sound.PlayMusic(SoundName::BG_MUSIC);
    EXPECT_EQ(Heard(), V{"music BGM"});
    EXPECT_TRUE(sound.IsPlayingMusic());
    sound.PlayMusic(SoundName::LAB_BGM);  // another clip replaces it
    EXPECT_EQ(Heard(), V{"music labBGM"});
    sound.PlayMusic("noSuchClip");  // missing: nothing changes
    EXPECT_EQ(Heard(), V{});
    EXPECT_TRUE(sound.IsPlayingMusic());

    sound.StopMusic();
    sound.PlayMusic();  // resumes the clip that was set
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    // The resumed clip is labBGM, so the missing clip did not replace it.
    EXPECT_EQ(Heard(), (V{"stop music", "music labBGM"}));
}

TEST_F(SoundTest, TheSoundSwitchSilencesMusicAndEffectsAndResumesTheMusic) {
    sound.PlayMusic(SoundName::BG_MUSIC);
    sound.PlaySound(SoundName::MERGE);
    sound.PlaySound(SoundName::MERGE);  // effects overlap
    EXPECT_EQ(Heard(), (V{"music BGM", "effect merge", "effect merge"}));

    // SetSoundEnabled takes no value and flips the stored switch: this call turns sound off and
    // the next one turns it on.
    sound.SetSoundEnabled();
    EXPECT_FALSE(PrefsManager::Instance().IsSoundOn());
    EXPECT_EQ(Heard(), V{"stop music"});
    sound.PlaySound(SoundName::BUY_BUILD);
    sound.PlayMusic(SoundName::LAB_BGM);  // remembered, not played
    sound.PlayMusic();
    EXPECT_EQ(Heard(), V{});
    EXPECT_FALSE(sound.IsPlayingMusic());

    sound.SetSoundEnabled();
    EXPECT_TRUE(PrefsManager::Instance().IsSoundOn());
    // The clip asked for while silent wins over BGM, which was playing when the switch went off.
    EXPECT_EQ(Heard(), V{"music labBGM"});
    sound.PlaySound("noSuchClip");
    sound.StopSounds();
    // The unknown effect leaves no event, so only the stop is heard.
    EXPECT_EQ(Heard(), V{"stop effects"});
}

}  // namespace
}  // namespace client::test
