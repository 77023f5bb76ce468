// The executable's exit codes and one-line errors.
#include "tests/app/RunExe.h"

#include <gtest/gtest.h>

using AppTest::ExeResult;
using AppTest::RunGame;

namespace {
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
    for (const char* args : {"--frames notanumber --headless", "--no-such-flag", "--headless --width -5"}) {
        ExeResult r = RunGame(args);
        EXPECT_NE(r.code, 0) << args;
        EXPECT_EQ(Lines(r.output), 1) << args << ":\n" << r.output;
    }
}

TEST(App, NoDisplayIsAClearErrorNotACrash) {
    ExeResult r = RunGame("--frames 5", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_EQ(Lines(r.output), 1) << r.output;
}
