// A recorded run replays exactly on the virtual clock: the same state hash
// and the same picture as the run it was recorded from, replay after replay.
// Labelled gl: the screenshots need a GL context.
#include "tests/app/RunExe.h"
#include "tests/engine/save/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {
std::string Read(const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string HashIn(const std::string& output) {
    auto at = output.find("state hash: ");
    return at == std::string::npos ? "" : output.substr(at + 12, 16);
}

struct Outcome {
    std::string hash, picture, output;
};

Outcome Play(const TempDir& dir, const std::string& name, const std::string& script, const std::string& extra = "") {
    // Each run starts from a fresh save folder, as the recorded one did.
    std::string save = dir.File(name + "-save");
    AppTest::ExeResult r = AppTest::RunGame("--headless --seed 7 --state-hash --save-dir '" + save + "' --script '" +
                                            script + "' --screenshot '" + dir.File(name + ".png") + "' " + extra);
    EXPECT_EQ(r.code, 0) << name << ":\n" << r.output;
    return {HashIn(r.output), Read(dir.File(name + ".png")), r.output};
}
} // namespace

TEST(Replay, ARecordedRunReplaysToTheSameStateAndPicture) {
    TempDir dir;
    const std::string example = std::string(VW_TEST_DATA) + "/app/replay_example.txt";
    const std::string recording = dir.File("recorded.txt");
    Outcome original = Play(dir, "original", example, "--record '" + recording + "'");
    ASSERT_EQ(original.hash.size(), 16u) << original.output;
    ASSERT_FALSE(original.picture.empty());

    // The recording speaks the script format: clicks by the controls' paths,
    // fingers step by step, the wheel and the chord as such, and a quit.
    std::string rec = Read(recording);
    for (const char* line : {"3 click [M.MUIManager]/MUICanvas/MainUI/Select/CarSelect/CarRightButton\n",
                             "9.5 click AdsOverlay/InterstitialAd/CloseButton\n", "14 down 1 640 360\n",
                             "14.05 up 1\n", "16.5 wheel 900 500 2\n", "18.7 move 2 820 320\n",
                             "19.3 chord 640 360 0.4\n", "20 quit\n"})
        EXPECT_NE(rec.find(line), std::string::npos) << line << "in:\n" << rec;

    for (const char* name : {"replay1", "replay2"}) {
        Outcome replay = Play(dir, name, recording);
        EXPECT_EQ(replay.hash, original.hash) << name;
        EXPECT_TRUE(replay.picture == original.picture) << name << ": the picture differs";
    }

    // The hash tells states apart: the same run without the fill toggled.
    std::string other = Read(example);
    other.erase(other.find("3.6 click FillToggle\n"), 21);
    std::ofstream(dir.File("other.txt")) << other;
    EXPECT_NE(Play(dir, "other", dir.File("other.txt")).hash, original.hash);
}
