// The executable's exit codes and one-line errors.
#include "tests/app/RunExe.h"

#include <gtest/gtest.h>

using AppTest::ExeResult;
using AppTest::RunGame;

namespace {
// Counts newline characters, so text after the last newline adds nothing: "a\nb" gives 1. An error
// message has to end in a newline to count as the one line the tests below expect.
int Lines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}
} // namespace

TEST(App, HeadlessRunsTheRequestedFramesAndExitsCleanly) {
    ExeResult r = RunGame("--headless --frames 120");
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(App, BadArgumentsGiveOneLineAndANonZeroExit) {
    for (const char* args : {"--frames notanumber --headless", "--no-such-flag", "--headless --width -5",
                             "--headless --ads sometimes"}) {
        ExeResult r = RunGame(args);
        EXPECT_NE(r.code, 0) << args;
        EXPECT_EQ(Lines(r.output), 1) << args << ":\n" << r.output;
    }
}

TEST(App, NoDisplayIsAClearErrorNotACrash) {
    // The second argument lands in front of the game's path, so env starts the game with both
    // display variables removed. SDL_VIDEODRIVER=x11 pins SDL to a driver that needs a display,
    // instead of letting it choose another.
    ExeResult r = RunGame("--frames 5", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_EQ(Lines(r.output), 1) << r.output;
}

TEST(App, TheAdsOptionSetsHowTheLocalAdNetworkAnswers) {
    struct Case {
        const char* args;
        const char* shows;
        const char* never;
    };
    // The nofill case runs without --verbose, so its error has to appear in the default output
    // too. The other two cases look for progress messages with --verbose on.
    const Case cases[] = {
        {"--ads fill --verbose", "Interstitial ad loaded with response : ", "ad failed to load"},
        {"--ads nofill", "error: interstitial ad failed to load an ad with error : No fill", "loaded with response"},
        {"--ads slow --verbose", "Loading the interstitial ad.", "loaded with response"},
    };
    for (const Case& c : cases) {
        ExeResult r = RunGame(std::string("--headless --frames 90 ") + c.args);
        EXPECT_EQ(r.code, 0) << c.args << ":\n" << r.output;
        EXPECT_NE(r.output.find(c.shows), std::string::npos) << c.args << ":\n" << r.output;
        EXPECT_EQ(r.output.find(c.never), std::string::npos) << c.args << ":\n" << r.output;
    }
    EXPECT_NE(RunGame("--help").output.find("--ads"), std::string::npos);
}
