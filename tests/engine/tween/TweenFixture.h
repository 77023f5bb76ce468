#pragma once
// A runtime on the virtual clock (1/60 s frames) that has run its first
// frame, so every frame after it advances the clock by one delta.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

#include <cmath>

struct TweenFixture : ::testing::Test {
    Engine::Runtime runtime;
    Engine::Transform* tr;
    TweenFixture() {
        runtime.Frame();
        tr = Engine::GameObject::Create("target")->GetTransform();
    }
    // Frames for a span of seconds at 60 fps.
    static int Frames(double seconds) { return static_cast<int>(std::lround(seconds * 60.0)); }
};

inline void ExpectNear(const Engine::Vector3& a, const Engine::Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

inline void ExpectSameRotation(const Engine::Quaternion& a, const Engine::Quaternion& b, float eps = 1e-4f) {
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, eps);
}
