/*
 * Turns gesture callbacks and per-frame polling into lists of words, and sets up three gestures
 * with a log each. Callbacks add words as they come, while Run steps the current Runtime one frame
 * and then polls, so states passed through within a frame appear in events but not in polled. A
 * Runtime must be current for as long as a Rig is in use.
 */
#include "tests/engine/input/GestureLog.h"

#include "engine/core/GameObject.h"

namespace InputTest {

using namespace Engine;

void GestureLog::Watch(Gesture& g) {
    // The callback keeps a pointer to this log, so the log must stay in place for as long as the
    // gesture can report.
    g.StateChanged.Add([this](GestureState s, GestureState) { Add(EnumName(s)); });
}
void GestureLog::Watch(ScreenTransformGesture& g) {
    // The cast picks the base overload; without it the call would choose this same function and
    // never return.
    Watch(static_cast<Gesture&>(g));
    g.Transformed.Add([this, &g] {
        Add("T");
        scale *= g.DeltaScale();
    });
    g.TransformCompleted.Add([this] { Add("C"); });
}
void GestureLog::Watch(TapGesture& g) {
    Watch(static_cast<Gesture&>(g));
    g.Tapped.Add([this] { Add("Tap"); });
}
void GestureLog::Poll(const Gesture& g) {
    std::string s = EnumName(g.State());
    // An Idle seen before anything else is not recorded, so a gesture that never starts leaves the
    // list empty. After that a word is added only when it differs from the last.
    if (polled.empty() ? s != "Idle" : polled.back() != s) polled.push_back(s);
}
std::string GestureLog::Join(const std::vector<std::string>& w) {
    std::string out;
    for (auto& s : w) out += (out.empty() ? "" : " ") + s;
    return out;
}

Rig::Rig() {
    GameObject* go = object = GameObject::Create("Gestures");
    one = go->AddComponent<ScreenTransformGesture>();
    multi = go->AddComponent<ScreenTransformGesture>();
    multi->m_minPointers = 2;
    multi->m_maxPointers = 4;
    tap = go->AddComponent<TapGesture>();
    oneLog.Watch(*one);
    multiLog.Watch(*multi);
    tapLog.Watch(*tap);
}

// The body runs before the members are destroyed, so the logs still exist if the gestures report a
// last change.
Rig::~Rig() { DestroyImmediate(object); }

void Rig::Run(int frames) {
    for (int i = 0; i < frames; ++i) {
        Runtime::Current().Frame();
        oneLog.Poll(*one);
        multiLog.Poll(*multi);
        tapLog.Poll(*tap);
    }
}

} // namespace InputTest
