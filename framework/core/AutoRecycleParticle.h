#pragma once
// AutoRecycleParticle: a pooled particle effect that goes back to the object
// pool by itself once it has stopped and its last particle has died.
//
//   AutoRecycleParticle::Create(AutoRecycleParticle::MODE::FOLLOW, "Effects/Smoke", carObject, true, true);
//
// MODE: NONE plays until Stop(); FOLLOW sticks to its target's position and
// stops when the target is gone or inactive; CREATE plays its cycle once.
// STATE: PLAY -> WAIT_FOR_RECYCLE (Stop, or at once for CREATE) -> READY
// (recycled, in the frame its particles are all gone). An effect that the
// pool did not hand out is destroyed instead of recycled.
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

#include <string>

class AutoRecycleParticle : public Engine::Behaviour {
    VW_COMPONENT(AutoRecycleParticle)
public:
    enum class MODE : int32_t { NONE = 0, FOLLOW = 1, CREATE = 2 };
    enum class STATE : int32_t { NONE = 0, PLAY = 1, WAIT_FOR_RECYCLE = 2, READY = 3 };

    // Spawns the effect template at the resource path from the pool and sets
    // it up; nothing (and a warning) when the path does not load.
    static AutoRecycleParticle* Create(MODE mode, const std::string& path, Engine::GameObject* target,
                                       bool isPlay = true, bool reSimulate = true);

    // Placed at the source template's position plus the target's (when the
    // target is alive); played when isPlay.
    void SetData(MODE mode, Engine::GameObject* source, Engine::GameObject* target, bool isPlay, bool reSimulate);
    // reSimulate: a fresh random seed and a restart from time 0 first.
    void Play(bool reSimulate);
    // Only while playing: stops emitting and waits for the particles to die.
    void Stop();
    void AddRotation(const Engine::Vector3& euler);
    void AddPosition(const Engine::Vector3& position);

    Engine::GameObject* target() const { return _target.Get(); }
    MODE mode() const { return _mode; }
    STATE state() const { return _state; }

protected:
    void Awake() override;
    void Update() override;

private:
    void RecycleSelf();

    MODE _mode = MODE::NONE;
    STATE _state = STATE::NONE;
    Engine::ParticleSystem* _particle = nullptr;
    Engine::Transform* _trans = nullptr;
    Engine::Ref<Engine::Transform> _targetTrans;
    Engine::Ref<Engine::GameObject> _target;
};

VW_ENUM_NAMES(AutoRecycleParticle::MODE, {AutoRecycleParticle::MODE::NONE, "NONE"},
              {AutoRecycleParticle::MODE::FOLLOW, "FOLLOW"}, {AutoRecycleParticle::MODE::CREATE, "CREATE"});
VW_ENUM_NAMES(AutoRecycleParticle::STATE, {AutoRecycleParticle::STATE::NONE, "NONE"},
              {AutoRecycleParticle::STATE::PLAY, "PLAY"},
              {AutoRecycleParticle::STATE::WAIT_FOR_RECYCLE, "WAIT_FOR_RECYCLE"},
              {AutoRecycleParticle::STATE::READY, "READY"});
