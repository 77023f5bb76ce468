// The audio layer with and without a device: every call valid when silent,
// real mixing through SDL's disk driver (which writes what it mixes to a
// file), positional fading, and what happens when every channel is busy.
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "tests/engine/save/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace Engine;

namespace {

// A mono 16-bit WAV of a sine tone.
std::string ToneWav(float seconds, float hz = 440.0f, int rate = 22050) {
    // Number of samples, each 2 bytes: 0.5 s at 22050 Hz gives 11025 samples and 22050 bytes of
    // sound.
    const int n = static_cast<int>(seconds * rate);
    std::string pcm;
    for (int i = 0; i < n; ++i) {
        // A peak of 12000 stays well inside the 16-bit limit of 32767, so the tone does not clip.
        const int16_t v = static_cast<int16_t>(std::sin(2 * M_PI * hz * i / rate) * 12000);
        pcm.append(reinterpret_cast<const char*>(&v), 2);
    }
    // Copies the bytes in the machine's own order. WAV fields are little-endian, so these helpers
    // and the samples above need a little-endian machine.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    // The size after RIFF leaves out the first 8 bytes of the file: 4 for WAVE, 24 for the format
    // chunk and 8 for the data header make 36, plus the samples. The byte rate is the sample rate
    // times 2, for one channel of 2 bytes.
    return "RIFF" + u32(36 + pcm.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) +
           u16(2) + u16(16) + "data" + u32(pcm.size()) + pcm;
}

std::shared_ptr<AudioClip> Tone(float seconds) {
    std::string error;
    auto clip = AudioClip::FromBytes(ToneWav(seconds), "tone", error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

// Playing on awake is switched off, so a source sounds when a test calls Play. The clip may be
// null, which stands for a source with nothing to play.
AudioSource* MakeSource(const std::shared_ptr<AudioClip>& clip, Vector3 at = Vector3(0), float spatial = 0) {
    auto* go = GameObject::Create("Source");
    go->GetTransform()->SetPosition(at);
    auto* s = go->AddComponent<AudioSource>();
    s->m_playOnAwake = false;
    s->m_spatialBlend = spatial;
    s->SetClip(clip);
    return s;
}

// RMS of the 16-bit stereo samples the disk driver wrote.
double Rms(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string b = ss.str();
    const size_t n = b.size() / 2;
    // A missing or empty file counts as silence, and the division below is spared a zero.
    if (n == 0) return 0;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        int16_t v;
        std::memcpy(&v, b.data() + 2 * i, 2);
        sum += static_cast<double>(v) * v;
    }
    // Scaled so that full level is 1. The tone at full volume would give about 12000 / 1.414 /
    // 32768 = 0.26.
    return std::sqrt(sum / n) / 32768.0;
}

struct Audio : ::testing::Test {
    LogCapture log;
    TempDir dir;
    // Clears the driver choice that an earlier test may have left in the environment. The runtime
    // is not a member, so each test can still pick a driver before building one.
    Audio() {
        RegisterAudioComponents();
        ::unsetenv("SDL_AUDIODRIVER");
    }
    // Must be called before the runtime is built, because SDL reads these variables when it starts
    // its audio.
    void UseDiskDriver(const std::string& file) {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    void OpenScene() {
        SceneManager::RegisterScene("Test", [](Scene&) {});
        SceneManager::LoadScene("Test");
    }
};

} // namespace

TEST_F(Audio, WithoutADeviceEveryCallIsValidAndPlayingFollowsTheClip) {
    Runtime runtime;
    OpenScene();
    auto clip = Tone(0.5f);
    EXPECT_NEAR(clip->Length(), 0.5f, 1e-3f);
    AudioSource* s = MakeSource(clip);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Info, "[Audio]"), 1);
    s->SetVolume(0.3f);
    // The doubled pitch does not shorten the playing time here: the source is still playing after
    // 29/60 = 0.483 s and stops one frame later, at 0.5 s.
    s->SetPitch(2.0f);
    runtime.RunFrames(30);  // the first frame lasts no time: 29/60 s
    EXPECT_TRUE(s->isPlaying());
    runtime.RunFrames(1);
    EXPECT_FALSE(s->isPlaying()) << "a 0.5 s clip ends after 0.5 s of game time";
    s->m_loop = true;
    s->Play();
    // Some 1.65 s, more than three lengths of the clip, so it is the loop that keeps it playing.
    runtime.RunFrames(100);
    EXPECT_TRUE(s->isPlaying());
    s->GetGameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying()) << "deactivating stops it";
    // Stopping a source that has already stopped must be a valid call too.
    s->Stop();
    AudioSource* none = MakeSource(nullptr);
    none->Play();
    EXPECT_FALSE(none->isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Info, "[Audio]"), 1) << "one line, once";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(Audio, TheDiskDriverMixesWhatIsHeardAndNothingBeyondHearing) {
    struct Case { const char* name; Vector3 at; float spatial; bool enabled; bool heard; };
    const Case cases[] = {
        {"near", {1, 0, 0}, 1.0f, true, true},
        {"beyond its maximum distance", {200, 0, 0}, 1.0f, true, false},
        {"switched off", {0, 0, 0}, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File(std::string(c.name) + ".raw");
        UseDiskDriver(file);
        {
            // Lives in its own block, so that it has shut down before the file is measured.
            Runtime runtime;
            OpenScene();
            AudioSource* s = MakeSource(Tone(1.0f), c.at, c.spatial);
            s->m_maxDistance = 50;
            // Also set for the disabled source, which must not start on its own either.
            s->m_playOnAwake = true;
            s->SetEnabled(c.enabled);
            if (c.enabled) s->Play();
            runtime.RunFrames(30);
            // Playing and being heard are separate: the source 200 away, with a maximum distance
            // of 50, still counts as playing although it adds nothing to the mix.
            EXPECT_EQ(s->isPlaying(), c.enabled) << "playing, heard or not, while enabled";
        }
        const double rms = Rms(file);
        if (c.heard) EXPECT_GT(rms, 0.02);
        else EXPECT_LT(rms, 1e-4);
    }
}

TEST_F(Audio, WhenChannelsRunOutTheQuietestSoundGoesAndMusicKeepsPlaying) {
    UseDiskDriver(dir.File("busy.raw"));
    Runtime runtime;
    OpenScene();
    auto clip = Tone(2.0f);
    AudioSource* music = MakeSource(clip);
    music->m_music = true;
    music->m_loop = true;
    music->Play();
    std::vector<AudioSource*> effects;
    for (int i = 0; i < 40; ++i) {
        AudioSource* s = MakeSource(clip);
        // 7 and 40 share no factor, so i * 7 % 40 takes each value from 0 to 39 once. The volumes
        // run from 0.20 to 0.98 without a tie, in the order 0.20, 0.34, 0.48 and so on.
        s->m_volume = 0.2f + 0.02f * static_cast<float>((i * 7) % 40);  // loudness in mixed order
        s->Play();
        effects.push_back(s);
    }
    runtime.Frame();
    EXPECT_TRUE(music->isPlaying()) << "a barrage never takes the music's channel";
    int playing = 0;
    // Start at the opposite extremes, so the first source in each group replaces them.
    float quietestPlaying = 1, loudestDropped = 0;
    for (AudioSource* s : effects) {
        if (s->isPlaying()) {
            ++playing;
            quietestPlaying = std::min(quietestPlaying, s->m_volume);
        } else {
            loudestDropped = std::max(loudestDropped, s->m_volume);
        }
    }
    // Of the 40 effects 10 give way. If those are the quietest, the loudest one dropped has volume
    // 0.38 and the quietest one left 0.40, so the strict comparison below can hold.
    EXPECT_EQ(playing, 30);
    EXPECT_GT(quietestPlaying, loudestDropped) << "the ones left out are the quietest";
}
