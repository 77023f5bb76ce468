// The headless game on the virtual clock with the null render backend:
// main-thread milliseconds per frame, split into physics, framework code
// (routines, reactive streams, tweens, late updates), the rest of the game
// (input, updates, end of frame) and the render front end.
//
//   enter   from the play press (the additive game load) to the first frame
//           of play, for each vehicle at level 5, hollow and filled: the work
//           of all frames together and the slowest single frame
//   idle    play with the model at rest (level 5 filled, the bus): median
//           and 99th percentile per frame, and each part's median
//   barrage the vehicle with the most voxels at level 5 filled (the van, 3987), one tap every 0.1 s for 10 s on a
//           voxel still in place, cycling through the explosion kinds:
//           median and 99th percentile per frame of each part and of the
//           game's own code (everything but physics and the render front
//           end), awake bodies and solver contacts; at three moments the
//           same bodies are copied into a plain Bullet world and both step
//           72 frames' worth from there (bench_physics's comparison), each
//           split into the time inside Bullet's own step (its profiling
//           hooks) and the rest, the layer's own work, with the solver
//           contacts per step of each; the game goes on acting on its
//           bodies meanwhile, so beside the plain copy a second copy in a
//           world of the layer's own parts steps the same work (the two
//           must end every step in the same state); and
//           the allocations of a warm pool's spawn and recycle of a bullet
//           with its visuals, and of a whole shot (spawn, start, release)
//
// bench_game [enter|idle|barrage] (enter and idle by default) [--frames N]
//            (idle frames, 600) [--car N] (the vehicle by CarType number; idle:
//            7 = the bus, barrage: 5 = the van)
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/DynamicsWorld.h"
#include "engine/physics/detail/PairCache.h"
#include "engine/physics/detail/World.h"
#include "engine/render/Camera.h"
#include "framework/core/MObjectPool.h"
#include "game/control/BulletController.h"
#include "game/model/CameraController.h"
#include "game/model/PlayerController.h"
#include "game/model/ShooterController.h"
#include "game/model/VoxelBullet.h"
#include "voxels/Voxel.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialize.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/save/SaveStore.h"
#include "game/common/IViewModel.h"
#include "game/control/DataControl.h"
#include "game/control/DataStorageControl.h"
#include "game/control/SceneControl.h"
#include "game/manager/GameSetup.h"
#include "game/model/BlockController.h"
#include "game/view/LoadingUI.h"
#include "game/viewmodel/GameViewModel.h"
#include "voxels/VoxelGroup.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <LinearMath/btQuickprof.h>
#include <btBulletDynamicsCommon.h>

#include "bench/SolverContacts.h"

// Counts allocations while g_countAllocs is set (the barrage's pool figures).
// A whole replacement of the global new and delete on malloc and free: GCC
// sees malloc'd memory reach a delete and warns, wrongly here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
bool g_countAllocs = false;
long g_allocs = 0;
} // namespace
void* operator new(std::size_t n) {
    if (g_countAllocs) ++g_allocs;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace Engine;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Time marks inside the frame. The probe behaviour is made last, so its
// Update closes the update pass and its LateUpdate the late pass; its
// FixedUpdate opens each fixed step, and the probe subsystem (made after
// physics) closes it.
struct Marks {
    Clock::time_point fixedStart, updateEnd, lateEnd;
    double physics = 0;
    bool countContacts = false;  // after each step, outside its time
    long contacts = 0;
};
Marks g_marks;

class Probe : public Behaviour {
    VW_COMPONENT(Probe)
protected:
    void FixedUpdate() override { g_marks.fixedStart = Clock::now(); }
    void Update() override { g_marks.updateEnd = Clock::now(); }
    void LateUpdate() override { g_marks.lateEnd = Clock::now(); }
};

struct StepEnd : Subsystem {
    void FixedStep(float) override {
        g_marks.physics += Ms(g_marks.fixedStart, Clock::now());
        if (g_marks.countContacts) g_marks.contacts += SolverContacts(detail::World::Get().Dynamics());
    }
};

class MenuStandIn : public Behaviour, public Kelvo::Common::IViewModel {
    VW_COMPONENT(MenuStandIn)
public:
    Routine IInit() override { co_return; }
};

struct FrameTimes {
    double total = 0, physics = 0, framework = 0, game = 0, render = 0;
};

struct Game {
    std::filesystem::path saves;
    Runtime runtime;
    Probe* probe = nullptr;

    Game() {
        saves = std::filesystem::temp_directory_path() / ("vw-bench-game-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(saves);
        Kelvo::Manager::RegisterGame();
        ComponentRegistry::Register<Probe>();
        ComponentRegistry::Register<MenuStandIn>();
        SaveStore::SetFolder(saves.string());
        // The step's end mark must come after the physics step: the world
        // first, then the probe subsystem.
        detail::World::Get();
        runtime.System<StepEnd>();
        bool done = false;
        auto load = [](bool& flag) -> Routine {
            co_yield Kelvo::Control::DataControl::ILoadData();
            flag = true;
        };
        GameObject* host = GameObject::Create("host");
        DontDestroyOnLoad(host);
        probe = host->AddComponent<Probe>();
        probe->StartCoroutine(load(done));
        while (!done) runtime.Frame();
        // The main menu's view-model is another module's; the flow needs one.
        GameObject* menu = GameObject::Create("MainViewModel", runtime.TemplateScene());
        menu->AddComponent<MenuStandIn>();
        Kelvo::Control::SceneControl::m_mainViewModel = Ref<GameObject>(menu);
        SceneManager::LoadScene("MainScene");
        runtime.Frame();
    }
    ~Game() {
        Kelvo::Control::SceneControl::m_mainViewModel = nullptr;
        Kelvo::Control::SceneControl::m_gameViewModel = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(saves, ec);
    }
    FrameTimes Frame() {
        runtime.System<StepEnd>();
        g_marks.physics = 0;
        const auto a = Clock::now();
        g_marks.updateEnd = g_marks.lateEnd = a;
        runtime.Frame();
        const auto b = Clock::now();
        RenderSystem::Get().RenderFrame();
        const auto c = Clock::now();
        FrameTimes t;
        t.total = Ms(a, c);
        t.render = Ms(b, c);
        t.physics = g_marks.physics;
        t.framework = std::max(0.0, Ms(g_marks.updateEnd, g_marks.lateEnd));
        t.game = std::max(0.0, Ms(a, b) - t.physics - t.framework);
        return t;
    }
    static void Select(int car, bool fill) {
        auto& m = Kelvo::Control::DataStorageControl::MainRP().MutableValue();
        m.CarType = static_cast<Kelvo::Define::CarType>(car);
        m.CurrentCarIndex = car;
        m.ColorType = Kelvo::Define::ColorType::Red;
        m.VoxelLevel = 5;
        m.VoxelFill = fill;
        m.MapType = Kelvo::Define::MapType::Defalut;
    }
    // The play press to the first frame of play; the frames in between.
    std::vector<FrameTimes> Enter() {
        using Kelvo::Control::SceneControl;
        std::vector<FrameTimes> frames;
        const auto a = Clock::now();
        SceneControl::LoadingUI = Ref<Kelvo::View::LoadingUI>(Kelvo::View::LoadingUI::Instantiate());
        SceneControl::LoadAddtiveScene(Kelvo::Control::SceneType::GameScene);
        const double pressMs = Ms(a, Clock::now());
        for (int f = 0; f < 3000; ++f) {
            frames.push_back(Frame());
            if (f == 0) frames[0].total += pressMs, frames[0].game += pressMs;
            auto* vm = Kelvo::ViewModel::GameViewModel::Instance();
            if (vm && vm->IsRunning() && vm->GetGameObject()->ActiveInHierarchy()) break;
        }
        return frames;
    }
    void Leave() {
        Kelvo::ViewModel::GameViewModel::Instance()->Dispose();
        for (int f = 0; f < 240; ++f) Frame();
    }
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(std::min<double>(v.size() - 1, std::ceil(p * v.size()) - 1));
    return v[i];
}

const char* kCars[] = {"Car1", "Car2", "Car3", "Car4", "Car5", "Car6", "Policecar", "Bus", "Truck1", "Truck2"};

void Enter() {
    std::printf("enter (level 5): play press to the first frame of play, main-thread ms\n");
    std::printf("%-10s %-7s %7s %7s %6s %9s %9s %9s %9s %7s\n", "vehicle", "fill", "voxels", "frames", "total",
                "slowest", "physics", "framewk", "game", "render");
    Game g;
    for (int car = 0; car < 10; ++car)
        for (bool fill : {false, true}) {
            Game::Select(car, fill);
            auto frames = g.Enter();
            FrameTimes sum;
            double slowest = 0;
            for (auto& f : frames) {
                sum.total += f.total, sum.physics += f.physics, sum.framework += f.framework, sum.game += f.game,
                    sum.render += f.render;
                slowest = std::max(slowest, f.total);
            }
            auto* group = Kelvo::ViewModel::GameViewModel::Instance()->BlockCntr()->Group();
            size_t voxels = group ? group->voxels.size() : 0;
            if (group && group->centerVoxels) voxels += group->centerVoxels->size();
            std::printf("%-10s %-7s %7zu %7zu %6.1f %9.1f %9.1f %9.1f %9.1f %7.1f\n", kCars[car],
                        fill ? "filled" : "hollow", voxels, frames.size(), sum.total, slowest, sum.physics,
                        sum.framework, sum.game, sum.render);
            std::fflush(stdout);
            g.Leave();
        }
}

void Idle(int n, int car) {
    Game g;
    Game::Select(car, true);
    g.Enter();
    for (int f = 0; f < 180; ++f) g.Frame();  // the loading screen goes, the model rests
    std::vector<double> total, physics, framework, game, render;
    for (int f = 0; f < n; ++f) {
        FrameTimes t = g.Frame();
        total.push_back(t.total), physics.push_back(t.physics), framework.push_back(t.framework),
            game.push_back(t.game), render.push_back(t.render);
    }
    auto* group = Kelvo::ViewModel::GameViewModel::Instance()->BlockCntr()->Group();
    size_t voxels = group->voxels.size() + (group->centerVoxels ? group->centerVoxels->size() : 0);
    const RenderStats& s = RenderSystem::Get().LastStats();
    std::printf("idle (%s, level 5 filled, %zu voxels, %d frames; drawn %d, hidden %d, draw calls %d)\n", kCars[car], voxels, n,
                s.instances, s.enclosedSkipped, s.drawCalls);
    std::printf("  frame   median %.3f ms  p99 %.3f ms\n", Percentile(total, 0.5), Percentile(total, 0.99));
    std::printf("  physics median %.3f  framework %.3f  game %.3f  render front end %.3f (p99 %.3f)\n",
                Percentile(physics, 0.5), Percentile(framework, 0.5), Percentile(game, 0.5), Percentile(render, 0.5),
                Percentile(render, 0.99));
}


// Time inside Bullet's own step, read through its profiling hooks: the part
// of the game's physics that is Bullet's, and the same for the plain copy.
struct BulletStepClock {
    std::vector<Clock::time_point> open;
    std::vector<const char*> names;
    double ms = 0;
    static BulletStepClock& Get() {
        static BulletStepClock c;
        return c;
    }
    static void Enter(const char* name) {
        Get().open.push_back(Clock::now());
        Get().names.push_back(name);
    }
    static void Leave() {
        BulletStepClock& c = Get();
        if (c.open.empty()) return;
        if (!std::strcmp(c.names.back(), "internalSingleStepSimulation")) c.ms += Ms(c.open.back(), Clock::now());
        c.open.pop_back();
        c.names.pop_back();
    }
    static void Install() {
        btSetCustomEnterProfileZoneFunc(&Enter);
        btSetCustomLeaveProfileZoneFunc(&Leave);
    }
};

// A copy of the game's bodies (with their settings, shapes, poses,
// velocities, flags and the pair filter) in a fresh world: plain Bullet's,
// or one built from the layer's own world parts (its dispatcher, pair list
// and dynamics world). Both start alike (no contact caches, pairs from exact boxes) and
// take the bodies in the same order, so they step the same simulation and
// differ only in what each costs.
struct RawCopy {
    btDefaultCollisionConfiguration config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btOverlappingPairCache> pairs;  // the layer's; outlives the broadphase
    std::unique_ptr<btDbvtBroadphase> broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    RawCopy(btDiscreteDynamicsWorld& from, bool layers) {
        if (layers) {
            dispatcher = std::make_unique<detail::Dispatcher>(&config);
            pairs = std::make_unique<detail::PairCache>();
            broadphase = std::make_unique<btDbvtBroadphase>(pairs.get());
            world = std::make_unique<detail::DynamicsWorld>(dispatcher.get(), broadphase.get(), &solver, &config);
        } else {
            dispatcher = std::make_unique<btCollisionDispatcher>(&config);
            broadphase = std::make_unique<btDbvtBroadphase>();
            world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), &solver, &config);
        }
        broadphase->getOverlappingPairCache()->setOverlapFilterCallback(
            from.getPairCache()->getOverlapFilterCallback());
        world->setGravity(from.getGravity());
        detail::Tuning::ApplyTo(*world);
        auto& all = from.getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) {
            btCollisionObject* o = all[i];
            if (o->getInternalType() & btCollisionObject::CO_GHOST_OBJECT) continue;
            btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            const int group = proxy ? proxy->m_collisionFilterGroup : 1, mask = proxy ? proxy->m_collisionFilterMask : -1;
            if (btRigidBody* b = btRigidBody::upcast(o)) {
                const float invMass = b->getInvMass();
                const float mass = invMass > 0 ? 1.0f / invMass : 0.0f;
                btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, b->getCollisionShape(), btVector3(0, 0, 0));
                const btVector3 inv = b->getInvInertiaDiagLocal();
                ci.m_localInertia = btVector3(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                                              inv.z() > 0 ? 1 / inv.z() : 0);
                ci.m_startWorldTransform = b->getWorldTransform();
                ci.m_friction = b->getFriction();
                ci.m_restitution = b->getRestitution();
                ci.m_linearDamping = b->getLinearDamping();
                ci.m_angularDamping = b->getAngularDamping();
                ci.m_linearSleepingThreshold = b->getLinearSleepingThreshold();
                ci.m_angularSleepingThreshold = b->getAngularSleepingThreshold();
                auto c = std::make_unique<btRigidBody>(ci);
                c->setCollisionFlags(b->getCollisionFlags());
                c->setFlags(b->getFlags());
                c->setUserPointer(b->getUserPointer());
                c->setUserIndex(b->getUserIndex());
                c->setLinearFactor(b->getLinearFactor());
                c->setAngularFactor(b->getAngularFactor());
                c->setCcdMotionThreshold(b->getCcdMotionThreshold());
                c->setCcdSweptSphereRadius(b->getCcdSweptSphereRadius());
                world->addRigidBody(c.get(), group, mask);
                c->setGravity(b->getGravity());
                c->setLinearVelocity(b->getLinearVelocity());
                c->setAngularVelocity(b->getAngularVelocity());
                c->forceActivationState(b->getActivationState());
                c->setDeactivationTime(b->getDeactivationTime());
                objects.push_back(std::move(c));
            } else {
                auto c = std::make_unique<btCollisionObject>();
                c->setCollisionShape(o->getCollisionShape());
                c->setWorldTransform(o->getWorldTransform());
                c->setCollisionFlags(o->getCollisionFlags());
                c->setFriction(o->getFriction());
                c->setUserPointer(o->getUserPointer());
                c->setUserIndex(o->getUserIndex());
                world->addCollisionObject(c.get(), group, mask);
                objects.push_back(std::move(c));
            }
        }
    }
    ~RawCopy() {
        for (auto& o : objects) {
            if (btRigidBody* b = btRigidBody::upcast(o.get())) world->removeRigidBody(b);
            else world->removeCollisionObject(o.get());
        }
    }
    // Every body in the same place, turned the same way and moving alike,
    // to the bit: the two copies stepped alike.
    bool SameStateAs(const RawCopy& other) const {
        auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        for (size_t i = 0; i < objects.size(); ++i) {
            const btCollisionObject& a = *objects[i];
            const btCollisionObject& b = *other.objects[i];
            if (!same(a.getWorldTransform(), b.getWorldTransform())) return false;
            const btRigidBody* ra = btRigidBody::upcast(&a);
            const btRigidBody* rb = btRigidBody::upcast(&b);
            if (ra && (!same(ra->getLinearVelocity(), rb->getLinearVelocity()) ||
                       !same(ra->getAngularVelocity(), rb->getAngularVelocity())))
                return false;
        }
        return true;
    }
};


void Barrage(int car) {
    using Kelvo::Define;
    const Define::MissileType kinds[] = {
        Define::MissileType::Acid, Define::MissileType::Bullet, Define::MissileType::FatBullet,
        Define::MissileType::FatMissile, Define::MissileType::Fireball, Define::MissileType::LaserBolt,
        Define::MissileType::LaserBoltBig, Define::MissileType::LightningBall, Define::MissileType::LightningBolt,
        Define::MissileType::Nuke, Define::MissileType::Plasma, Define::MissileType::Rocket,
        Define::MissileType::Storm, Define::MissileType::Symbol};
    Game g;
    Game::Select(car, true);
    g.Enter();
    for (int f = 0; f < 180; ++f) g.Frame();
    auto* vm = Kelvo::ViewModel::GameViewModel::Instance();
    auto* group = vm->BlockCntr()->Group();
    auto& dyn = detail::World::Get().Dynamics();
    std::mt19937 rng(7);
    std::vector<double> total, physics, framework, game, render, own, awake, contacts;
    struct Compared {
        double engineMs, rawMs;              // per step
        double engineBulletMs, rawBulletMs;  // of which inside Bullet's step
        long engineContacts, rawContacts;    // the solver's, per step
        // The same bodies in a fresh world of the layer's parts, stepped
        // beside the plain copy: the same work, so the cost of the parts.
        double partsMs, partsBulletMs;
        long partsContacts;
        bool alike;  // the two copies ended every step in the same state
    };
    std::vector<Compared> compare, compareWarm;  // the first and the second window at each moment
    BulletStepClock::Install();
    int shots = 0;
    const double start = Time::GetTimeAsDouble();
    double next = start;
    double paused = 0;
    for (int moment = 1; shots < 100 || Time::GetTimeAsDouble() < next - 1e-9;) {
        const double now = Time::GetTimeAsDouble();
        if (shots < 100 && now >= next - 1e-9) {
            vm->PlayerCntr()->SelectMissile(kinds[shots % std::size(kinds)]);
            // A voxel still in place, under a finger.
            MVoxels::Voxel* target = nullptr;
            for (int tries = 0; tries < 50 && !target; ++tries) {
                auto& v = group->voxels[std::uniform_int_distribution<size_t>(0, group->voxels.size() - 1)(rng)];
                if (v && !v->Body()->UseGravity()) target = v.Get();
            }
            if (target) {
                Vector3 s = vm->CameraCntr()->Camera()->WorldToScreenPoint(target->GetTransform()->Position());
                std::string error;
                auto tap = ScriptedInput::Parse(std::to_string(Time::UnscaledTimeAsDouble()) + " tap " +
                                                    std::to_string(s.x) + " " + std::to_string(s.y) + "\n",
                                                error);
                if (tap) InputSystem::Get().AddSource(std::move(tap));
            }
            ++shots;
            next += 0.1;
        }
        FrameTimes t = g.Frame();
        total.push_back(t.total), physics.push_back(t.physics), framework.push_back(t.framework),
            game.push_back(t.game), render.push_back(t.render), own.push_back(t.total - t.physics - t.render);
        long up = 0;
        for (auto& v : group->voxels)
            if (v && v->Body()->TakesPart() && !v->Body()->IsSleeping() && v->Body()->UseGravity()) ++up;
        awake.push_back(static_cast<double>(up));
        contacts.push_back(static_cast<double>(SolverContacts(dyn)));
        // At a third, two thirds and the end: the same bodies stepped by
        // both from here (the barrage waits meanwhile).
        if (Time::GetTimeAsDouble() - paused >= start + moment * 10.0 / 3 - 1e-9 && moment <= 3) {
            ++moment;
            // First every bullet in flight lands, so that no blast falls
            // into the compared steps (the copy has no bullets' contacts).
            const double w0 = Time::GetTimeAsDouble();
            auto flying = [&] {
                for (auto& b : vm->ShooterCntr()->BulletContainer())
                    if (b && !b->IsTriggered()) return true;
                return false;
            };
            for (int f = 0; f < 120 && flying(); ++f) g.Frame();
            next += Time::GetTimeAsDouble() - w0;
            paused += Time::GetTimeAsDouble() - w0;
            // 72 frames are 60 fixed steps (five in six frames). The copy
            // steps first: the game's frames may rebuild bodies and shapes.
            // Twice in a row: the copy starts fresh (empty contact caches,
            // pairs from exact boxes), so the second window, from the same
            // simulated moment on both sides, compares worlds that have both
            // been running.
            const int steps = 60;
            Compared half[2];
            {
                RawCopy raw(dyn, false), parts(dyn, true);
                for (Compared& h : half) {
                    h.rawMs = h.partsMs = h.rawBulletMs = h.partsBulletMs = 0;
                    h.rawContacts = h.partsContacts = 0;
                    h.alike = true;
                    // Step by step in turn, so the host's noise falls on both.
                    for (int i = 0; i < steps; ++i) {
                        for (RawCopy* c : {&raw, &parts}) {
                            const bool isRaw = c == &raw;
                            BulletStepClock::Get().ms = 0;
                            const auto a = Clock::now();
                            c->world->stepSimulation(Time::FixedDeltaTime(), 0, Time::FixedDeltaTime());
                            const double ms = Ms(a, Clock::now());
                            (isRaw ? h.rawMs : h.partsMs) += ms;
                            (isRaw ? h.rawBulletMs : h.partsBulletMs) += BulletStepClock::Get().ms;
                            (isRaw ? h.rawContacts : h.partsContacts) += SolverContacts(*c->world);
                        }
                        if (!raw.SameStateAs(parts)) h.alike = false;
                    }
                    h.rawMs /= steps, h.partsMs /= steps, h.rawBulletMs /= steps, h.partsBulletMs /= steps;
                    h.rawContacts /= steps, h.partsContacts /= steps;
                }
            }
            const double t0 = Time::GetTimeAsDouble();
            for (Compared& h : half) {
                const double h0 = Time::GetTimeAsDouble();
                h.engineMs = 0;
                g_marks.contacts = 0;
                g_marks.countContacts = true;
                BulletStepClock::Get().ms = 0;
                for (int f = 0; f < 72; ++f) h.engineMs += g.Frame().physics;
                g_marks.countContacts = false;
                const int engineSteps =
                    static_cast<int>(std::lround((Time::GetTimeAsDouble() - h0) / Time::FixedDeltaTime()));
                if (engineSteps != steps) std::printf("  (the game ran %d steps in 72 frames)\n", engineSteps);
                h.engineMs /= engineSteps;
                h.engineBulletMs = BulletStepClock::Get().ms / engineSteps;
                h.engineContacts = g_marks.contacts / engineSteps;
            }
            compare.push_back(half[0]);
            compareWarm.push_back(half[1]);
            next += Time::GetTimeAsDouble() - t0;
            paused += Time::GetTimeAsDouble() - t0;
        }
    }
    size_t voxels = group->voxels.size() + (group->centerVoxels ? group->centerVoxels->size() : 0);
    std::printf("barrage (%s, level 5 filled, %zu voxels, %d shots in 10 s, %zu frames; %zu set loose)\n", kCars[car],
                voxels, shots, total.size(), Kelvo::Model::BlockController::ActiveVoxelList().size());
    auto row = [](const char* name, const std::vector<double>& v) {
        std::printf("  %-16s median %8.3f  p99 %8.3f  max %8.3f\n", name, Percentile(v, 0.5), Percentile(v, 0.99),
                    Percentile(v, 1.0));
    };
    row("frame ms", total);
    row("physics ms", physics);
    row("framework ms", framework);
    row("game rest ms", game);
    row("game own ms", own);
    row("render front ms", render);
    row("awake bodies", awake);
    row("contacts", contacts);
    auto compared = [](const char* when, const Compared& c) {
        const double own = c.engineMs - c.engineBulletMs;
        std::printf("  %s: physics per step %.3f ms, plain Bullet %.3f ms, ratio %.2f (Bullet's step %.3f vs %.3f "
                    "ms, ratio %.2f; the layer's own %.3f ms; %ld vs %ld contacts)\n",
                    when, c.engineMs, c.rawMs, c.engineMs / c.rawMs, c.engineBulletMs, c.rawBulletMs,
                    c.engineBulletMs / c.rawBulletMs, own, c.engineContacts, c.rawContacts);
        std::printf("      same work: the layer's parts %.3f ms a step vs plain Bullet %.3f, ratio %.2f (%ld vs %ld "
                    "contacts, %s); with the layer's own work, %.2f\n",
                    c.partsMs, c.rawMs, c.partsMs / c.rawMs, c.partsContacts, c.rawContacts,
                    c.alike ? "the same states every step" : "states differ", (c.partsMs + own) / c.rawMs);
    };
    for (size_t i = 0; i < compare.size(); ++i) {
        char when[64];
        std::snprintf(when, sizeof when, "at %.1f s", (i + 1) * 10.0 / 3);
        compared(when, compare[i]);
        compared("  1 s later", compareWarm[i]);
    }

    // The pool once warm: a bullet of each kind with its visuals handed out
    // and taken back; and a whole shot's start and release.
    long poolAllocs = 0, shotAllocs = 0;
    int n = 0;
    for (auto kind : kinds) {
        auto* t = Kelvo::Control::BulletController::GetBullet(kind);
        Engine::GameObject* mv = Kelvo::Control::BulletController::GetMissileGO(kind, Define::ColorType::Red);
        Engine::GameObject* ev = Kelvo::Control::BulletController::GetExplosionGO(kind, Define::ColorType::Red);
        for (int round = 0; round < 3; ++round) {
            const bool count = round == 2;
            g_allocs = 0;
            g_countAllocs = count;
            auto* b = MObjectPool::Spawn(t, nullptr);
            auto* m = MObjectPool::Spawn(mv, b->GetTransform());
            auto* e = MObjectPool::Spawn(ev, b->GetTransform());
            MObjectPool::Recycle(m);
            MObjectPool::Recycle(e);
            MObjectPool::Recycle(b);
            g_countAllocs = false;
            if (count) poolAllocs += g_allocs, ++n;
            g_allocs = 0;
            g_countAllocs = count;
            b = MObjectPool::Spawn(t, nullptr);
            b->GetTransform()->SetPosition(Vector3(0, 50, 0));
            b->Init(kind, Define::ColorType::Red, [](Kelvo::Model::VoxelBullet* done) { done->Dispose(); });
            b->Dispose();
            g_countAllocs = false;
            if (count) shotAllocs += g_allocs;
        }
    }
    std::printf("  warm pool: %.1f allocations per bullet spawned and recycled with its two visuals; %.1f per shot "
                "started and released\n",
                static_cast<double>(poolAllocs) / n, static_cast<double>(shotAllocs) / n);
}

} // namespace

int main(int argc, char** argv) {
    bool enter = true, idle = true, barrage = false;
    int frames = 600, car = -1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "enter")) idle = false;
        else if (!std::strcmp(argv[i], "idle")) enter = false;
        else if (!std::strcmp(argv[i], "barrage")) enter = idle = false, barrage = true;
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--car") && i + 1 < argc) car = std::clamp(std::atoi(argv[++i]), 0, 9);
        else {
            std::fprintf(stderr, "usage: bench_game [enter|idle|barrage] [--frames N] [--car N]\n");
            return 2;
        }
    }
    if (enter) Enter();
    if (idle) Idle(frames, car < 0 ? 7 : car);
    if (barrage) Barrage(car < 0 ? 5 : car);
    return 0;
}
