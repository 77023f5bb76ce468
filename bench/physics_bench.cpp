// A voxelized model of N cubes (edge 0.2, touching face to face) on a ground
// box, in three phases: at rest (weightless, asleep), one explosion setting
// loose the cubes within radius 1 of a point on its top, and the whole model
// loose with gravity. Each phase runs through our layer (Engine/<N>/<phase>)
// and on Bullet directly with the same settings (RawBullet/<N>/<phase>).
// Counters: ms_per_step; contacts: contact points per step that the solver
// works on (touching an awake dynamic body), counted between the timed steps,
// so that two runs whose piles came out differently can be compared per unit
// of work (us_per_contact); every loose cube asleep after settle_s simulated
// seconds (measured untimed after the phase's steps). A pile's settling time
// swings with small changes of the blast, so the explosion phase also reports
// settle_worst_s: the slowest of explosions of kSpreadPowers (untimed).
//
//   bench_physics --benchmark_counters_tabular=true --benchmark_repetitions=5
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
// (one command line); read the _min rows.
//
// GravitySwitch/<P>: 300 weightless voxels of a resting model get gravity
// (as a blast sets them loose) and then lose it again (as a reset puts them
// back), one call each, beside a sleeping pile of P loose cubes. Counters:
// ms_on, ms_off (the 300 calls of each kind), pairs (Bullet's pair list
// while the pile sleeps), us_query (one OverlapSphere of radius 1 at the
// model afterwards, mean of 100), ms_leave (the 300 voxels taken out of
// the world, as the pool takes a model back), ms_clear (the whole pile taken
// out, as clearing the loose voxels does). A switch, or a body leaving,
// should not cost more with a bigger pile.
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/World.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "bench/SolverContacts.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace {

constexpr float kEdge = 0.2f;
constexpr float kDt = 0.02f;
constexpr float kPower = 300.0f;  // explosion force, continuous mode
constexpr float kAngularDrag = 0.5f;  // the voxel template's: tumbling cubes come to rest sooner
constexpr int kRestSteps = 50, kBlastSteps = 150, kLooseSteps = 25;
constexpr float kSpreadPowers[] = {270, 285, 300, 315, 330};

enum Phase { Rest = 0, Blast = 1, Loose = 2 };
const char* kPhaseNames[] = {"rest", "explosion", "loose"};

// Cell centres of a block of about n cubes, bottom face on y = 0.
std::vector<Vector3> Cells(int n) {
    int side = static_cast<int>(std::round(std::cbrt(n / 2.0)));
    int nx = 2 * side, nz = side, ny = (n + nx * nz - 1) / (nx * nz);
    std::vector<Vector3> out;
    for (int y = 0; y < ny; ++y)
        for (int z = 0; z < nz; ++z)
            for (int x = 0; x < nx && static_cast<int>(out.size()) < n; ++x)
                out.emplace_back((x - nx / 2) * kEdge, kEdge * 0.5f + y * kEdge, (z - nz / 2) * kEdge);
    return out;
}
Vector3 BlastPoint(const std::vector<Vector3>& cells) {
    float top = 0;
    for (auto& c : cells) top = std::max(top, c.y);
    return Vector3(0, top + kEdge, 0);
}


double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// ------------------------------------------------------------------ our layer

// Figures are per physics step, next to Bullet's own steps, so each frame
// lasts exactly one fixed step (the game's 60 fps frames run five steps in
// six), and the first frame, which advances no time, runs before the model.
RuntimeConfig OneStepPerFrame() {
    RuntimeConfig config;
    config.frameDelta = config.fixedDelta;
    return config;
}

// A loaded scene with a square ground box of that width, its top at y = 0.
void GroundScene(float width) {
    RegisterPhysicsComponents();
    SceneManager::RegisterScene("Bench", [](Scene&) {});
    SceneManager::LoadScene("Bench");
    GameObject* ground = GameObject::Create("ground");
    ground->GetTransform()->SetPosition(Vector3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vector3(width, 1, width));
}

struct EngineScene {
    Runtime runtime{OneStepPerFrame()};
    std::vector<Rigidbody*> cubes;
    explicit EngineScene(const std::vector<Vector3>& cells) {
        runtime.Frame();
        GroundScene(100);
        GameObject* root = GameObject::Create("model");
        for (const Vector3& c : cells) {
            GameObject* go = GameObject::Create("Voxel");
            go->GetTransform()->SetParent(root->GetTransform(), false);
            go->GetTransform()->SetLocalPosition(c);
            go->AddComponent<BoxCollider>()->SetSize(Vector3(kEdge));
            auto* rb = go->AddComponent<Rigidbody>();
            rb->SetUseGravity(false);
            rb->SetAngularDrag(kAngularDrag);
            cubes.push_back(rb);
        }
    }
    void Step() { runtime.Frame(); }
    long Contacts() { return SolverContacts(detail::World::Get().Dynamics()); }
    void Explode(const Vector3& c, std::vector<Rigidbody*>& loose, float power = kPower) {
        for (Collider* col : Physics::OverlapSphere(c, 1.0f)) {
            Rigidbody* rb = col->AttachedRigidbody();
            if (!rb) continue;
            rb->SetUseGravity(true);
            rb->AddExplosionForce(power, c, 1.0f, 0, ForceMode::Force);
            loose.push_back(rb);
        }
    }
    void AllLoose(std::vector<Rigidbody*>& loose) {
        for (Rigidbody* rb : cubes) {
            rb->SetUseGravity(true);
            loose.push_back(rb);
        }
    }
    static bool Asleep(Rigidbody* rb) { return rb->IsSleeping(); }
};

// ---------------------------------------------------------- Bullet directly

struct RawScene {
    struct Info { bool weightless = true, dynamic = true; };
    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            auto* ia = static_cast<Info*>(static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer());
            auto* ib = static_cast<Info*>(static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer());
            if (!ia->dynamic && !ib->dynamic) return false;
            if (ia->weightless && ib->weightless) return false;
            // Held (weightless at rest) cubes meet only moving bodies with gravity.
            return !((ia->weightless && !ib->dynamic) || (ib->weightless && !ia->dynamic));
        }
    };
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
    btBoxShape groundShape{btVector3(50, 0.5f, 50)};
    btBoxShape cubeShape{btVector3(kEdge / 2, kEdge / 2, kEdge / 2)};
    btCollisionObject ground;
    Info groundInfo{false, false};
    std::vector<std::unique_ptr<btRigidBody>> cubes;
    std::vector<Info> infos;

    explicit RawScene(const std::vector<Vector3>& cells) : infos(cells.size()) {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, -9.81f, 0));
        detail::Tuning::ApplyTo(world);
        cubeShape.setMargin(std::min(detail::Tuning::kMargin, kEdge * 0.5f * 0.2f));
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground.setFriction(detail::Tuning::kFriction);
        ground.setUserPointer(&groundInfo);
        world.addCollisionObject(&ground);
        btVector3 inertia;
        cubeShape.calculateLocalInertia(1, inertia);
        for (size_t i = 0; i < cells.size(); ++i) {
            btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &cubeShape, inertia);
            ci.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), detail::ToBt(cells[i]));
            ci.m_friction = detail::Tuning::kFriction;
            ci.m_angularDamping = 1.0f - std::pow(1.0f / (1.0f + kAngularDrag * kDt), 1.0f / kDt);
            ci.m_linearSleepingThreshold = detail::Tuning::kLinearSleep;
            ci.m_angularSleepingThreshold = detail::Tuning::kAngularSleep;
            auto b = std::make_unique<btRigidBody>(ci);
            b->setUserPointer(&infos[i]);
            b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b->setCcdMotionThreshold(kEdge * 0.5f);
            b->setCcdSweptSphereRadius(kEdge * 0.4f);
            world.addRigidBody(b.get());
            b->setGravity(btVector3(0, 0, 0));
            // Weightless at rest holds its place (Rigidbody.h): a resting kinematic body.
            b->setLinearFactor(btVector3(0, 0, 0));
            b->setAngularFactor(btVector3(0, 0, 0));
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            world.refreshBroadphaseProxy(b.get());
            cubes.push_back(std::move(b));
        }
    }
    ~RawScene() {
        for (auto& b : cubes) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
    void Step() { world.stepSimulation(kDt, 0, kDt); }
    long Contacts() { return SolverContacts(world); }
    void Loosen(size_t i) {
        infos[i].weightless = false;
        cubes[i]->setLinearFactor(btVector3(1, 1, 1));
        cubes[i]->setAngularFactor(btVector3(1, 1, 1));
        cubes[i]->setCollisionFlags(cubes[i]->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        cubes[i]->setGravity(world.getGravity());
        world.refreshBroadphaseProxy(cubes[i].get());
        cubes[i]->activate(true);
    }
    void Explode(const Vector3& c, std::vector<btRigidBody*>& loose, float power = kPower) {
        btVector3 bc = detail::ToBt(c);
        for (size_t i = 0; i < cubes.size(); ++i) {
            btRigidBody& b = *cubes[i];
            btVector3 p = b.getCenterOfMassPosition();
            // Nearest point of the axis-aligned cube to the centre.
            btVector3 q(std::clamp(bc.x(), p.x() - kEdge / 2, p.x() + kEdge / 2),
                        std::clamp(bc.y(), p.y() - kEdge / 2, p.y() + kEdge / 2),
                        std::clamp(bc.z(), p.z() - kEdge / 2, p.z() + kEdge / 2));
            float d = (q - bc).length();
            if (d > 1.0f) continue;
            Loosen(i);
            btVector3 dir = q - bc;
            dir = dir.length2() > 1e-12f ? dir.normalized() : btVector3(0, 1, 0);
            b.applyForce(dir * power * (1 - d), q - p);
            loose.push_back(&b);
        }
    }
    void AllLoose(std::vector<btRigidBody*>& loose) {
        for (size_t i = 0; i < cubes.size(); ++i) {
            Loosen(i);
            loose.push_back(cubes[i].get());
        }
    }
    static bool Asleep(btRigidBody* b) { return b->getActivationState() == ISLAND_SLEEPING; }
};

// Simulated seconds until every cube an explosion of this power sets loose
// sleeps; -1: still moving after 10 s.
template <class SceneT, class BodyT>
double BlastSettle(const std::vector<Vector3>& cells, float power) {
    auto scene = std::make_unique<SceneT>(cells);
    for (int i = 0; i < 110; ++i) scene->Step();
    std::vector<BodyT*> loose;
    scene->Explode(BlastPoint(cells), loose, power);
    for (int i = 1; i <= 500; ++i) {
        scene->Step();
        if (std::all_of(loose.begin(), loose.end(), [](BodyT* b) { return SceneT::Asleep(b); })) return i * kDt;
    }
    return -1;
}

template <class SceneT, class BodyT>
void RunPhase(benchmark::State& state, int n, Phase phase) {
    std::vector<Vector3> cells = Cells(n);
    double ms = 0, settle = 0, contacts = 0, worst = 0;  // of the last iteration
    int loosened = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<SceneT>(cells);
        for (int i = 0; i < 110; ++i) scene->Step();  // the model falls asleep
        state.ResumeTiming();

        std::vector<BodyT*> loose;
        int steps = phase == Rest ? kRestSteps : phase == Blast ? kBlastSteps : kLooseSteps;
        auto allAsleep = [&] {
            for (BodyT* b : loose)
                if (!SceneT::Asleep(b)) return false;
            return true;
        };
        int settledAt = -1;
        long contactSum = 0;
        double t0 = Now();
        if (phase == Blast) scene->Explode(BlastPoint(cells), loose);
        if (phase == Loose) scene->AllLoose(loose);
        double busy = 0;  // seconds in the steps (and the blast), not in the counting
        for (int i = 1; i <= steps; ++i) {
            scene->Step();
            busy += Now() - t0;
            contactSum += scene->Contacts();
            if (phase != Rest && settledAt < 0 && allAsleep()) settledAt = i;
            t0 = Now();
        }
        ms = busy * 1000.0 / steps;
        contacts = static_cast<double>(contactSum) / steps;

        state.PauseTiming();
        loosened = static_cast<int>(loose.size());
        if (phase != Rest) {
            // Untimed: how long the loose cubes take to come to rest.
            const int limit = phase == Blast ? 500 : 150;
            for (int i = steps + 1; settledAt < 0 && i <= limit; ++i) {
                scene->Step();
                if (allAsleep()) settledAt = i;
            }
            settle = settledAt < 0 ? -1 : settledAt * kDt;  // -1: still moving after 10 s (3 s when all loose)
        }
        if (phase == Blast) {
            worst = 0;
            for (float power : kSpreadPowers) {
                double s = BlastSettle<SceneT, BodyT>(cells, power);
                worst = (s < 0 || worst < 0) ? -1 : std::max(worst, s);
            }
        }
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["ms_per_step"] = ms;
    state.counters["loose"] = loosened;
    state.counters["contacts"] = contacts;
    if (contacts > 0) state.counters["us_per_contact"] = ms * 1000.0 / contacts;
    if (phase != Rest) state.counters["settle_s"] = settle;
    if (phase == Blast) state.counters["settle_worst_s"] = worst;
}

// ------------------------------------------------------------ gravity switches

constexpr int kSwitches = 300;
constexpr int kQueries = 100;

// A sleeping pile of loose cubes in layers on the ground, and beside it a
// resting model of kSwitches weightless voxels.
struct SwitchScene {
    Runtime runtime{OneStepPerFrame()};
    std::vector<Rigidbody*> pile, model;
    explicit SwitchScene(int pileSize) {
        runtime.Frame();
        GroundScene(200);
        auto cube = [](const Vector3& at, bool gravity) {
            GameObject* go = GameObject::Create("Voxel");
            go->GetTransform()->SetPosition(at);
            go->AddComponent<BoxCollider>()->SetSize(Vector3(kEdge));
            auto* rb = go->AddComponent<Rigidbody>();
            rb->SetUseGravity(gravity);
            rb->SetAngularDrag(kAngularDrag);
            return rb;
        };
        if (pileSize > 0)
            for (const Vector3& c : Cells(pileSize)) pile.push_back(cube(c, true));
        std::vector<Vector3> cells = Cells(kSwitches);
        for (const Vector3& c : cells) model.push_back(cube(c + Vector3(30, 0, 0), false));
        // A few steps so the pile's contacts exist, then it sleeps as a
        // settled pile does; the model parks.
        for (int i = 0; i < 3; ++i) runtime.Frame();
        for (Rigidbody* rb : pile) rb->Sleep();
        for (int i = 0; i < 60; ++i) runtime.Frame();
    }
    int Pairs() {
        return detail::World::Get().Dynamics().getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs();
    }
};

void RunGravitySwitch(benchmark::State& state, int pileSize) {
    double on = 0, off = 0, query = 0, leave = 0, clear = 0;
    int pairs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<SwitchScene>(pileSize);
        pairs = scene->Pairs();
        state.ResumeTiming();
        double t0 = Now();
        for (Rigidbody* rb : scene->model) rb->SetUseGravity(true);
        double t1 = Now();
        for (Rigidbody* rb : scene->model) rb->SetUseGravity(false);
        double t2 = Now();
        on = (t1 - t0) * 1000.0;
        off = (t2 - t1) * 1000.0;
        // A blast's area search beside the pile, at rest.
        const Vector3 at = scene->model.front()->GetTransform()->Position();
        size_t found = 0;
        double q0 = Now();
        for (int i = 0; i < kQueries; ++i) found += Physics::OverlapSphere(at, 1.0f).size();
        query = (Now() - q0) * 1e6 / kQueries;
        benchmark::DoNotOptimize(found);
        // The model taken back (as the pool takes a model), then the pile
        // cleared away (as the clear-loose button does).
        // Bodies leave the world when it next looks (a query here).
        const Vector3 away(0, -50, 0);
        double l0 = Now();
        for (Rigidbody* rb : scene->model) rb->GetGameObject()->SetActive(false);
        found += Physics::OverlapSphere(away, 0.1f).size();
        double l1 = Now();
        for (Rigidbody* rb : scene->pile) rb->GetGameObject()->SetActive(false);
        found += Physics::OverlapSphere(away, 0.1f).size();
        double l2 = Now();
        benchmark::DoNotOptimize(found);
        leave = (l1 - l0) * 1000.0;
        clear = (l2 - l1) * 1000.0;
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["ms_on"] = on;
    state.counters["ms_off"] = off;
    state.counters["pairs"] = pairs;
    state.counters["us_query"] = query;
    state.counters["ms_leave"] = leave;
    state.counters["ms_clear"] = clear;
}

// On a shared machine the fastest of several runs is the one least disturbed.
double Min(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

void Register() {
    for (int n : {1000, 3000, 6000})
        for (Phase p : {Rest, Blast, Loose}) {
            std::string suffix = "/" + std::to_string(n) + "/" + kPhaseNames[p];
            benchmark::RegisterBenchmark(("Engine" + suffix).c_str(), [n, p](benchmark::State& s) {
                RunPhase<EngineScene, Rigidbody>(s, n, p);
            })->Iterations(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
            benchmark::RegisterBenchmark(("RawBullet" + suffix).c_str(), [n, p](benchmark::State& s) {
                RunPhase<RawScene, btRigidBody>(s, n, p);
            })->Iterations(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
        }
    for (int pile : {0, 3000, 6000})
        benchmark::RegisterBenchmark(("GravitySwitch/" + std::to_string(pile)).c_str(), [pile](benchmark::State& s) {
            RunGravitySwitch(s, pile);
        })->Iterations(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
}

} // namespace

int main(int argc, char** argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
