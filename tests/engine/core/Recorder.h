#pragma once
// A behaviour that writes every hook it receives, as "<object>:<hook>", into
// the journal of the current test, so tests can compare the exact order of
// calls across objects (copies made by Instantiate record too).
#include "engine/core/GameObject.h"

#include <string>
#include <vector>

namespace CoreTest {

using Journal = std::vector<std::string>;

inline Journal*& ActiveJournal() {
    static Journal* j = nullptr;
    return j;
}

// Declare after the Runtime so that teardown hooks are not recorded.
struct JournalScope {
    Journal lines;
    JournalScope() { ActiveJournal() = &lines; }
    ~JournalScope() { ActiveJournal() = nullptr; }
    Journal Take() { return std::exchange(lines, {}); }
};

class Recorder : public Engine::Behaviour {
    VW_COMPONENT(Recorder)
public:
    // Editor fields, for the prefab and copy tests.
    float m_speed = 0;
    int m_count = 0;
    std::string m_title;
    Engine::Ref<Engine::GameObject> m_target;
    Engine::Ref<Recorder> m_peer;
    std::vector<Engine::Ref<Engine::Transform>> m_points;

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_speed", m_speed);
        v("m_count", m_count);
        v("m_title", m_title);
        v("m_target", m_target);
        v("m_peer", m_peer);
        v("m_points", m_points);
    }

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) {
        if (Journal* j = ActiveJournal()) j->push_back(GetGameObject()->Name() + ":" + hook);
    }
};

// Registers the test components once (the registry outlives runtimes).
void RegisterTestComponents();

} // namespace CoreTest
