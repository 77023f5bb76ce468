/*
 * Steps a fresh runtime through three frames with no scene loaded.
 */
#include "engine/core/Runtime.h"
#include <gtest/gtest.h>
TEST(Smoke, Frame) { Engine::Runtime rt; rt.RunFrames(3); }
