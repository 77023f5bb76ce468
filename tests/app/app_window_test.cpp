// Labelled gl: needs a display (the test command starts a virtual one).
#include "tests/app/RunExe.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST(AppWindow, OpensAWindowAndClosesCleanly) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    AppTest::ExeResult r = AppTest::RunGame("--frames 30 --width 320 --height 200");
    EXPECT_EQ(r.code, 0) << r.output;
}
