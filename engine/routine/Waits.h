#pragma once
// Wait objects a routine can yield. They are plain values; the runner that
// steps the routine decides what "done" means for each.
#include <memory>

namespace Engine {

// Resume once this many seconds of scaled game time have passed.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};

// Resume at the end of the current frame, after rendering.
struct WaitForEndOfFrame {
    WaitForEndOfFrame() = default;
};

// Something a routine can wait on whose completion only it knows: tweens,
// and the framework's routine objects. The runner polls KeepWaiting() once
// per pass and resumes the routine on the first pass where it is false.
class Yieldable {
public:
    virtual ~Yieldable() = default;
    virtual bool KeepWaiting() = 0;
};

// A scene load in progress. isDone turns true on a frame after the request.
class AsyncOperation : public Yieldable {
public:
    bool IsDone() const { return m_done; }
    float Progress() const { return m_done ? 1.0f : m_progress; }
    bool KeepWaiting() override { return !m_done; }

    // Set by the scene manager.
    void MarkDone() { m_done = true; m_progress = 1.0f; }
    void SetProgress(float p) { m_progress = p; }

private:
    bool m_done = false;
    float m_progress = 0.0f;
};

} // namespace Engine
