// The game's music and interface sounds follow the options: in process
// (silent, no device) and as a player hears them (the game run headless
// mixing into SDL's disk driver, the samples measured).
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/save/SaveStore.h"
#include "engine/save/SaveValue.h"
#include "game/control/SceneControl.h"
#include "game/control/UserControl.h"
#include "game/manager/GameSetup.h"
#include "game/manager/SoundControl.h"
#include "tests/app/RunExe.h"
#include "tests/engine/save/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

using Kelvo::Control::UserControl;
using Kelvo::Manager::SoundControl;

namespace {

// RMS of the disk driver's 44.1 kHz stereo 16-bit samples from one second
// of the run to another (to the end when `toSecond` is negative).
double Rms(const std::string& file, double fromSecond = 0, double toSecond = -1) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string b = ss.str();
    const size_t from = std::min(b.size(), static_cast<size_t>(fromSecond * 44100) * 4);
    const size_t to = toSecond < 0 ? b.size() : std::min(b.size(), static_cast<size_t>(toSecond * 44100) * 4);
    const size_t n = to > from ? (to - from) / 2 : 0;
    if (n == 0) return 0;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        int16_t v;
        std::memcpy(&v, b.data() + from + 2 * i, 2);
        sum += static_cast<double>(v) * v;
    }
    return std::sqrt(sum / n) / 32768.0;
}

} // namespace

TEST(Sound, MusicStopsTheFrameBgmGoesOffAndClicksSoundOnlyWithVolumeOn) {
    TempDir dir;
    Engine::Runtime runtime;
    Engine::SaveStore::SetFolder(dir.path.string());
    Kelvo::Manager::RegisterGame();
    Engine::SceneManager::RegisterScene("Quiet", [](Engine::Scene&) {});
    Engine::SceneManager::LoadScene("Quiet");
    UserControl::Load();
    SoundControl* sound = SoundControl::instance();
    runtime.Frame();
    EXPECT_EQ(sound->PlayingMusic(), SoundControl::kMenuMusic);

    UserControl::SetBGM(false);
    runtime.Frame();
    EXPECT_EQ(sound->PlayingMusic(), "");
    for (auto* s : sound->GetGameObject()->GetComponents<Engine::AudioSource>()) EXPECT_FALSE(s->isPlaying());

    UserControl::SetBGM(true);
    runtime.Frame();
    EXPECT_EQ(sound->PlayingMusic(), SoundControl::kMenuMusic);

    auto uiPlaying = [&] {
        int n = 0;
        for (auto* s : sound->GetGameObject()->GetComponents<Engine::AudioSource>()) n += !s->m_music && s->isPlaying();
        return n;
    };
    UserControl::SetVolume(false);
    sound->PlayUI("Button");
    EXPECT_EQ(uiPlaying(), 0);
    UserControl::SetVolume(true);
    sound->PlayUI("Button");
    EXPECT_EQ(uiPlaying(), 1);
}

// The real game: with music on the player hears it from the first screen;
// with music off and sound effects off nothing at all is mixed.
TEST(Sound, TheHeadlessGameMixesTheMenuMusicIntoTheDiskDriverOnlyWhileBgmIsOn) {
    struct Case { bool bgm; bool heard; };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.bgm ? "music on" : "music off");
        TempDir dir;
        {
            Engine::Runtime runtime;
            Engine::SaveStore::SetFolder(dir.path.string());
            Engine::SaveValue(Engine::SaveStore::Current(), "option_bgm", c.bgm);
            Engine::SaveValue(Engine::SaveStore::Current(), "option_volume", c.bgm);
        }
        const std::string out = dir.File("mix.raw");
        auto r = AppTest::RunGame("--headless --frames 150 --save-dir '" + dir.path.string() + "'",
                                  "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + out + "'");
        ASSERT_EQ(r.code, 0) << r.output;
        const double rms = Rms(out, 1.5);  // from the menu music's start on
        if (c.heard) EXPECT_GT(rms, 0.02) << r.output;
        else EXPECT_LT(rms, 1e-4) << r.output;
    }
}

// A game entered through the menu and one tap on the model, with the music
// off: silence until the shot, then the missile and its hit are heard; with
// sound effects off too, nothing at all.
TEST(Sound, AShotIsHeardWhileItExplodesAndNothingWithTheSoundOptionOff) {
    for (const bool volume : {true, false}) {
        SCOPED_TRACE(volume ? "sound on" : "sound off");
        TempDir dir;
        {
            Engine::Runtime runtime;
            Engine::SaveStore::SetFolder(dir.path.string());
            Engine::SaveValue(Engine::SaveStore::Current(), "option_bgm", false);
            Engine::SaveValue(Engine::SaveStore::Current(), "option_volume", volume);
        }
        {
            std::ofstream(dir.File("play.txt")) << "3.0 click PlayButton\n7.0 tap 640 360\n";
        }
        const std::string out = dir.File("mix.raw");
        auto r = AppTest::RunGame("--headless --frames 540 --ads nofill --script '" + dir.File("play.txt") +
                                      "' --save-dir '" + dir.path.string() + "'",
                                  "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + out + "'");
        ASSERT_EQ(r.code, 0) << r.output;
        const double before = Rms(out, 4.0, 6.9), during = Rms(out, 7.0, 8.5), all = Rms(out);
        if (volume) {
            EXPECT_LT(before, 1e-4) << "in the game before the shot";
            EXPECT_GT(during, 0.01) << "the shot and its hit";
        } else {
            EXPECT_LT(all, 1e-4) << r.output;
        }
    }
}
