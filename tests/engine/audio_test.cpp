/*
 * Plays small generated sound files through Audio and checks what it reports, records and logs.
 * Each test gets a fresh directory with two valid WAV files and one broken clip, and a log sink
 * that collects lines in memory. Most tests use the silent backend, whose history shows what would
 * have been heard; one opens SDL's dummy device to load clips for real. Audio must be initialised
 * before it plays anything, so each test makes that call itself.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;
using engine::Audio;
using engine::AudioChannel;
using engine::AudioEvent;
using Kind = engine::AudioEvent::Kind;

namespace {

// CaptureLog is a free function with no object to write into, so the lines live in a function
// static, shared by all tests and emptied in SetUp.
std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

void CaptureLog(engine::Log::Level, std::string_view line) {
    // Stored as a string of its own, since the view need not outlive the call.
    LogLines().emplace_back(line);
}

// A short mono 16-bit PCM tone.
void WriteWav(const fs::path& path, int samples) {
    // WAV numbers are little-endian, so the lowest byte goes first whatever the host's order:
    // 22050 is 0x5622 and is written as 22 56 00 00.
    auto put32 = [](std::ofstream& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto put16 = [](std::ofstream& out, uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    const uint32_t rate = 22050;
    const uint32_t dataBytes = static_cast<uint32_t>(samples) * 2;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36, plus the
    // samples. The 2205 samples of coin.wav take 4410 bytes, which gives 4446.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, rate);
    // Bytes per second, then bytes per sample frame, then bits per sample; all three must agree
    // with mono 16-bit.
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (int i = 0; i < samples; ++i) {
        // The cast goes through int16_t because converting a negative double directly to an
        // unsigned type is undefined. The peak of 8000 fits easily.
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05))));
    }
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // files.
        dir_ = fs::path(testing::TempDir()) /
               ("brassmoor-audio-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteWav(dir_ / "music.wav", 22050);
        WriteWav(dir_ / "coin.wav", 2205);
        std::ofstream(dir_ / "broken.ogg", std::ios::binary) << "not a sound at all";
        LogLines().clear();
        engine::Log::SetSink(&CaptureLog);
    }
    void TearDown() override {
        // Shut down first, so that no clip is still in use when its file is deleted. This also
        // runs after tests that never called Init.
        audio_.Shutdown();
        engine::Log::SetSink(nullptr);
        fs::remove_all(dir_);
    }
    std::string Clip(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
    Audio audio_;
};

TEST_F(AudioTest, SilentBackendRecordsWhatWouldHavePlayed) {
    audio_.Init(true);
    ASSERT_TRUE(audio_.IsSilent());
    EXPECT_TRUE(audio_.PlayMusic(Clip("music.wav")));
    EXPECT_TRUE(audio_.PlayEffect(Clip("coin.wav")));
    EXPECT_TRUE(audio_.PlayEffect(Clip("coin.wav")));  // effects overlap
    EXPECT_TRUE(audio_.IsMusicPlaying());
    EXPECT_EQ(audio_.MusicPath(), Clip("music.wav"));
    audio_.StopEffects();
    audio_.StopMusic();
    audio_.StopMusic();  // nothing left to stop: not recorded twice
    EXPECT_FALSE(audio_.IsMusicPlaying());

    const std::vector<AudioEvent> expected = {
        {Kind::MusicStarted, Clip("music.wav")},
        {Kind::EffectPlayed, Clip("coin.wav")},
        {Kind::EffectPlayed, Clip("coin.wav")},
        {Kind::EffectsStopped, ""},
        {Kind::MusicStopped, ""},
    };
    // Must stop the test on a mismatch, because the loop indexes both lists by the expected size.
    ASSERT_EQ(audio_.History().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(audio_.History()[i].kind, expected[i].kind) << i;
        EXPECT_EQ(audio_.History()[i].path, expected[i].path) << i;
    }
}

TEST_F(AudioTest, MissingOrBrokenClipPlaysNothingAndIsLoggedOnce) {
    audio_.Init(true);
    ASSERT_TRUE(audio_.PlayMusic(Clip("music.wav")));
    // Drops the record of the music start, so an empty history at the end proves that none of the
    // calls below added to it.
    audio_.ClearHistory();
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(audio_.PlayEffect(Clip("missing.wav")));
        EXPECT_FALSE(audio_.PlayEffect(Clip("broken.ogg")));
        EXPECT_FALSE(audio_.PlayMusic(Clip("broken.ogg")));
    }
    // Loading follows the same rules as playing for a missing file, and a successful load leaves
    // no entry in the history.
    EXPECT_FALSE(audio_.Load(AudioChannel::Effects, Clip("missing.wav")));
    EXPECT_TRUE(audio_.Load(AudioChannel::Music, Clip("music.wav")));
    EXPECT_TRUE(audio_.History().empty());
    EXPECT_EQ(audio_.MusicPath(), Clip("music.wav"));  // the music before keeps playing
    EXPECT_TRUE(audio_.IsMusicPlaying());
    // Seven calls fail but only two files are at fault. Each path is logged once, even when
    // broken.ogg is tried both as an effect and as music.
    EXPECT_EQ(LogLines().size(), 2u);
}

TEST_F(AudioTest, EffectsSitAboveTheMusicAndVolumesStayInRange) {
    EXPECT_GT(audio_.Volume(AudioChannel::Effects), audio_.Volume(AudioChannel::Music));
    // Volumes are clamped to 0..1 and can be set before Init.
    audio_.SetVolume(AudioChannel::Music, 1.5f);
    audio_.SetVolume(AudioChannel::Effects, -1.0f);
    EXPECT_EQ(audio_.Volume(AudioChannel::Music), 1.0f);
    EXPECT_EQ(audio_.Volume(AudioChannel::Effects), 0.0f);
}

TEST_F(AudioTest, NothingPlaysBeforeInit) {
    EXPECT_FALSE(audio_.IsOpen());
    EXPECT_FALSE(audio_.PlayMusic(Clip("music.wav")));
    EXPECT_FALSE(audio_.PlayEffect(Clip("coin.wav")));
    audio_.StopMusic();
    EXPECT_FALSE(audio_.IsMusicPlaying());
    EXPECT_TRUE(audio_.History().empty());
}

TEST_F(AudioTest, DeviceBackendLoadsAndLoopsRealClips) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied because the pointer from getenv may become invalid once setenv changes the variable.
    const std::string saved = before != nullptr ? before : "";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // a device that needs no sound card
    audio_.Init(false);
    // Put back before the skip below can leave the test, so later tests see the old environment. A
    // variable that was not set is removed, not left empty.
    if (before != nullptr) {
        ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        ::unsetenv("SDL_AUDIODRIVER");
    }
    // Init falls back to the silent backend when no device opens. That one keeps a history, so the
    // last check could not hold.
    if (audio_.IsSilent()) GTEST_SKIP() << "no sound device could be opened";
    EXPECT_TRUE(audio_.PlayMusic(Clip("music.wav")));
    EXPECT_TRUE(audio_.IsMusicPlaying());
    EXPECT_TRUE(audio_.PlayEffect(Clip("coin.wav")));
    EXPECT_FALSE(audio_.PlayEffect(Clip("broken.ogg")));
    EXPECT_FALSE(audio_.PlayMusic(Clip("missing.wav")));
    audio_.StopMusic();
    EXPECT_FALSE(audio_.IsMusicPlaying());
    EXPECT_TRUE(audio_.History().empty());  // only the silent backend keeps a record
}

}  // namespace
