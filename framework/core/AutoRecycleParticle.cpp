/*
 * Spawns particle effects from a pool, drives them with a small state machine and hands them back.
 * Create finds or loads the template, spawns a copy and passes it to SetData, which places it and
 * may call Play; from then on Update moves the state along. Awake has to run before SetData,
 * because it fills in _trans.
 */
#include "framework/core/AutoRecycleParticle.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "framework/core/MObjectPool.h"

#include <unordered_map>

using Engine::GameObject;

namespace {
// Templates by resource path. A template whose Runtime has gone tests
// empty and is loaded again.
std::unordered_map<std::string, Engine::Ref<GameObject>>& ParticleDic() {
    static std::unordered_map<std::string, Engine::Ref<GameObject>> dic;
    return dic;
}

// From the run's generator: a run with the same seed and input repeats.
uint32_t NextSeed() { return static_cast<uint32_t>(Engine::Random::Range(0, 2147483647)); }
} // namespace

AutoRecycleParticle* AutoRecycleParticle::Create(MODE mode, const std::string& path, GameObject* target, bool isPlay,
                                                 bool reSimulate) {
    GameObject* tmpl = nullptr;
    auto& dic = ParticleDic();
    if (auto it = dic.find(path); it != dic.end()) tmpl = it->second.Get();
    if (!tmpl) {
        tmpl = Engine::Resources::Load<GameObject>(path);
        if (!tmpl) {
            Engine::Log::Warning("[AutoRecycleParticle] Create() load fail : " + path);
            return nullptr;
        }
        // Added to the template and not to the copy, so that spawned copies bring the component
        // along for the GetComponent below.
        if (!tmpl->GetComponent<AutoRecycleParticle>()) tmpl->AddComponent<AutoRecycleParticle>();
        dic[path] = tmpl;
    }
    GameObject* copy = MObjectPool::Spawn(tmpl);
    auto* effect = copy->GetComponent<AutoRecycleParticle>();
    effect->SetData(mode, tmpl, target, isPlay, reSimulate);
    return effect;
}

void AutoRecycleParticle::Awake() {
    _trans = GetTransform();
    _particle = GetComponent<Engine::ParticleSystem>();
    _state = (_particle && _particle->m_playOnAwake) ? STATE::PLAY : STATE::READY;
}

void AutoRecycleParticle::SetData(MODE mode, GameObject* source, GameObject* target, bool isPlay, bool reSimulate) {
    _target = target;
    _mode = mode;
    if (target) {
        _targetTrans = target->GetTransform();
        // The template's own position serves as an offset: (0, 1, 0) with a target at (5, 0, 0)
        // gives (5, 1, 0). Without a target the position is left alone.
        Engine::Vector3 offset = source ? source->GetTransform()->Position() : Engine::Vector3(0);
        _trans->SetPosition(offset + target->GetTransform()->Position());
    } else {
        _targetTrans.Reset();
    }
    if (isPlay) Play(reSimulate);
}

void AutoRecycleParticle::Play(bool reSimulate) {
    if (_particle) {
        if (reSimulate) {
            // The seed goes in ahead of the restart so that the new run begins with it. Without
            // reSimulate no number is drawn from the run's generator.
            _particle->m_randomSeed = NextSeed();
            _particle->Simulate(0.0f, true);
        }
        _particle->Play();
    }
    // Set even without a particle system, so that Update can still bring a CREATE effect to its
    // recycling.
    _state = STATE::PLAY;
}

void AutoRecycleParticle::Stop() {
    if (_state != STATE::PLAY) return;
    if (_particle) _particle->Stop(false);
    _state = STATE::WAIT_FOR_RECYCLE;
}

void AutoRecycleParticle::AddRotation(const Engine::Vector3& euler) { _trans->Rotate(euler); }

void AutoRecycleParticle::AddPosition(const Engine::Vector3& position) {
    _trans->SetLocalPosition(_trans->LocalPosition() + position);
}

void AutoRecycleParticle::Update() {
    switch (_state) {
    case STATE::WAIT_FOR_RECYCLE:
        if (!_particle || !_particle->IsAlive()) {
            // READY is set before the hand-over, so a further Update falls through to default and
            // doesn't recycle again.
            _state = STATE::READY;
            RecycleSelf();
        }
        break;
    case STATE::PLAY:
        if (_mode == MODE::CREATE) {
            // The particle system isn't stopped here: it plays on while later Updates wait for
            // IsAlive to turn false.
            _state = STATE::WAIT_FOR_RECYCLE;
        } else if (_mode == MODE::FOLLOW) {
            GameObject* t = _target.Get();
            if (!t || !t->ActiveInHierarchy()) Stop();
            else if (Engine::Transform* tt = _targetTrans.Get()) _trans->SetPosition(tt->Position());
        }
        break;
    default: break;
    }
}

void AutoRecycleParticle::RecycleSelf() {
    // An effect placed by hand rather than spawned has no pool to go back to.
    if (MObjectPool::IsSpawned(GetGameObject())) MObjectPool::Recycle(GetGameObject());
    else Engine::Destroy(GetGameObject());
}
