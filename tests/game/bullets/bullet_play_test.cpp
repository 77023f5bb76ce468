// Bullets, mines and the shooter in a level-3 game on the shipped content:
// what each class does at its contact, the two releases, the mine's place,
// the light's fade, repeated and multi-finger fire, the mine and effect
// lists, closing the game, and look-ups that find nothing.
#include "tests/game/scene/GameSceneFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "framework/core/MObjectPool.h"
#include "game/control/BulletController.h"
#include "game/control/TouchController.h"
#include "game/control/UserControl.h"
#include "game/model/CameraController.h"
#include "game/model/ExplosionBullet.h"
#include "game/model/LightBullet.h"
#include "game/model/Mine.h"
#include "game/model/PlayerController.h"
#include "game/model/ShooterController.h"
#include "game/model/VoxelBullet.h"
#include "voxels/Voxel.h"
#include "voxels/VoxelGroup.h"

#include <glm/geometric.hpp>

#include <set>

using namespace Engine;
using namespace GameSceneTest;
using namespace Kelvo;
using Kelvo::Model::BlockController;
using Kelvo::Model::VoxelBullet;
using MT = Kelvo::Define::MissileType;
using CT = Kelvo::Define::ColorType;

namespace {

// Enters a level-3 game and gives the tests two ways to fire: Tap sends a touch through the real
// input and the shooter, while Shoot takes a bullet from the pool and aims it by hand. Results are
// read from the block controller's static lists of loose and painted voxels, from the shooter's
// containers, and from the pool's record of what is still spawned. The clock moves with the
// frames, so a test can stop on the very frame of a contact and measure before the voxels have
// travelled.
struct Play : GameRun<> {
    ViewModel::GameViewModel* vm = nullptr;
    Model::ShooterController* shooter = nullptr;
    // Shots fired in the same frame carry the same time, which the volley test uses to group them.
    std::vector<double> shots;  // time of every shot

    // The option is set before the game is entered, and the shot listener is added before the
    // wait, so shots are recorded from then on.
    void SetUp() override {
        Control::UserControl::MyOption().SoftCollision = false;
        Select({Define::CarType::Car1, CT::Red, 3, false, Define::MapType::Defalut});
        vm = EnterGame();
        ASSERT_NE(vm, nullptr);
        shooter = vm->ShooterCntr();
        shooter->Fired.Add([this](Vector3, Vector3) { shots.push_back(Time::GetTimeAsDouble()); });
        RunSeconds(1.5);  // the loading screen closes; touches reach the game
    }
    // The option lives outside the fixture, so it is put back even when the soft-collision test
    // stops at a failed assertion.
    void TearDown() override { Control::UserControl::MyOption().SoftCollision = false; }

    // Builds a fresh list of plain pointers on each call. They stay useful while the group keeps
    // its voxels.
    std::vector<MVoxels::Voxel*> Voxels() {
        std::vector<MVoxels::Voxel*> out;
        for (auto& v : vm->BlockCntr()->Group()->voxels) out.push_back(v.Get());
        return out;
    }
    // Centre of the box around the voxels' present positions, so the result shifts once voxels
    // have been blown about. With x running from -1 to 3, the middle is at x = 1.
    Vector3 Middle() {
        // The bounds start the wrong way round, so that the first voxel sets both of them.
        Vector3 lo(1e9f), hi(-1e9f);
        for (auto* v : Voxels()) {
            lo = glm::min(lo, v->GetTransform()->Position());
            hi = glm::max(hi, v->GetTransform()->Position());
        }
        return (lo + hi) * 0.5f;
    }
    // A point 4 m to the model's side (+x), level with its middle.
    Vector3 Side() { return Middle() + Vector3(4, 0, 0); }
    // The first voxel on the line from `from` toward `to`.
    MVoxels::Voxel* FirstOnLine(const Vector3& from, const Vector3& to) {
        RaycastHit hit;
        // Tests the voxel layer alone, within 100 units, so the ground or a bullet in the way is
        // ignored.
        if (!Physics::Raycast(from, to - from, hit, 100.0f, Define::CompareLayerVoxel())) return nullptr;
        return hit.collider->GetComponent<MVoxels::Voxel>();
    }
    // A bullet of the kind fired by hand from `from` toward `to`; released counts its callbacks.
    VoxelBullet* Shoot(MT kind, CT colour, const Vector3& from, const Vector3& to, int* released = nullptr) {
        // Null for a kind without a template, and then nothing is spawned.
        VoxelBullet* t = Control::BulletController::GetBullet(kind);
        if (!t) return nullptr;
        // The instance may have been used before. Its position is set before Init and Fire, so the
        // flight begins at the given point and not where the last one ended.
        VoxelBullet* b = MObjectPool::Spawn(t, nullptr);
        b->GetTransform()->SetPosition(from);
        // Disposing the bullet here is what sends it back to the pool. The counter is held by
        // address, so it must outlive the flight.
        b->Init(kind, colour, [released](VoxelBullet* done) {
            if (released) ++*released;
            done->Dispose();
        });
        // The two points must differ, since a zero vector has no direction to normalize.
        b->Fire(glm::normalize(to - from));
        return b;
    }
    // A copy of the list at this moment, kept as a set so that single voxels can be looked up and
    // later changes do not reach it.
    std::set<MVoxels::Voxel*> Loose() {
        std::set<MVoxels::Voxel*> out;
        for (auto& v : BlockController::ActiveVoxelList()) out.insert(v.Get());
        return out;
    }
    // Turns the world point into screen pixels with the camera as it stands now, then writes a
    // one-line finger script: start time, gesture, x, y. A hold also gets its length, 1.6 s.
    void Tap(const Vector3& world, const std::string& how = "tap") {
        Vector3 s = vm->CameraCntr()->Camera()->WorldToScreenPoint(world);
        Fingers("0 " + how + " " + std::to_string(s.x) + " " + std::to_string(s.y) + (how == "hold" ? " 1.6" : ""));
    }
};

} // namespace

// Covers the whole path from touch to blast. A bare majority of moving voxels is enough, since
// some may have come to rest against others.
TEST_F(Play, ATapOnTheModelsMiddleSetsVoxelsLooseAndMoving) {
    vm->PlayerCntr()->SelectMissile(MT::FatMissile);
    Tap(Middle());
    RunSeconds(0.5);
    ASSERT_EQ(shots.size(), 1u) << "a tap fires exactly one bullet";
    auto& loose = BlockController::ActiveVoxelList();
    ASSERT_GT(loose.size(), 20u) << "a wide blast sets many voxels loose";
    int moving = 0;
    for (auto& v : loose)
        if (v && glm::length(v->Body()->Velocity()) > 0.5f) ++moving;
    EXPECT_GT(moving, static_cast<int>(loose.size()) / 2);
    EXPECT_TRUE(BlockController::IsBlockChanged);
}

// Bullet touches one voxel and moves only it; FatBullet sets loose every
// voxel of the layer "Voxel" within its reach of where it stopped.
TEST_F(Play, APlainBulletMovesOnlyTheVoxelItTouchedAndABlastEveryVoxelInItsReach) {
    VoxelBullet* b = Shoot(MT::Bullet, CT::Red, Side(), Middle());
    RunSeconds(0.3);
    ASSERT_TRUE(b->IsTriggered());
    auto loose = Loose();
    ASSERT_EQ(loose.size(), 1u);
    MVoxels::Voxel* hit = *loose.begin();
    // The touched voxel has moved by now, so its starting place is used. InitPosition is relative
    // to the group, hence the group's position is added before comparing with where the bullet
    // stopped.
    EXPECT_LT(glm::distance(hit->InitPosition() + vm->BlockCntr()->Group()->GetTransform()->Position(), b->GetTransform()->Position()), 0.5f);
    // A voxel counts as disturbed if its gravity is on or it moves at all noticeably. Either one
    // would mean the plain bullet reached beyond its target.
    int others = 0;
    for (auto* v : Voxels())
        if (v != hit && (v->Body()->UseGravity() || glm::length(v->Body()->Velocity()) > 1e-3f)) ++others;
    EXPECT_EQ(others, 0);

    // Drops the voxel loosened by the first bullet, so the list read later comes from the blast.
    BlockController::ActiveVoxelList().clear();
    VoxelBullet* fat = Shoot(MT::FatBullet, CT::Red, Middle() + Vector3(-4, 0, 0), Middle());
    std::set<MVoxels::Voxel*> inReach;
    bool seen = false;
    // Runs frame by frame, up to half a second, because the voxels in reach have to be gathered on
    // the frame of the contact, before the blast carries them away.
    for (int f = 0; f < 30 && !seen; ++f) {
        runtime.Frame();
        if (fat->IsTriggered()) {
            // The reach is shortened by 0.15 below, so a voxel right at the edge, which could fall
            // either way, is not demanded.
            seen = true;
            for (auto* v : Voxels())
                if (glm::distance(v->GetTransform()->Position(), fat->GetTransform()->Position()) < fat->m_radius() - 0.15f)
                    inReach.insert(v);
        }
    }
    ASSERT_TRUE(seen);
    auto blasted = Loose();
    // Without this the loop below could pass on an empty set.
    ASSERT_GT(inReach.size(), 10u);
    for (auto* v : inReach) EXPECT_TRUE(blasted.count(v)) << "a voxel in reach stayed";
    for (auto* v : blasted) EXPECT_TRUE(v->Body()->UseGravity());
}

// With soft collision on, an explosion bullet flies through soft voxels and
// goes off at the next one; paint and scale bullets stop at the first.
TEST_F(Play, SoftVoxelsLetExplosionBulletsThroughButStopPaintAndScaleBullets) {
    // Turned on after the game has started, so it has to take effect for bullets fired from here
    // on.
    Control::UserControl::MyOption().SoftCollision = true;
    const Vector3 from = Side(), to = Middle();
    MVoxels::Voxel* first = FirstOnLine(from, to);
    ASSERT_TRUE(first);
    const Vector3 p = first->GetTransform()->Position();
    for (auto* v : Voxels())
        if (glm::distance(v->GetTransform()->Position(), p) < 0.6f) {
            // Registering a voxel as active is what makes it soft. Those within 0.6 of the first
            // one are included, so the bullet meets a soft patch and not a single soft voxel.
            BlockController::RegisterActiveVoxel(v);
            ASSERT_TRUE(v->IsActive());
        }
    // Measured to the centre of the first voxel and not to its face. If that is 3 units away, a
    // bullet stopped at the face ends short of 3, while one that flew through must end beyond 3.3.
    const float surface = glm::distance(from, p);
    struct Case { MT kind; bool through; };
    for (Case c : {Case{MT::FatBullet, true}, Case{MT::DumDumBullet, false}, Case{MT::Frost, false}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        VoxelBullet* b = Shoot(c.kind, CT::Green, from, to);
        VoxelBullet* keep = b;
        // Ends on the frame of the contact, so the distance is read where the bullet stopped.
        for (int f = 0; f < 40 && !b->IsTriggered(); ++f) runtime.Frame();
        ASSERT_TRUE(keep->IsTriggered());
        const float went = glm::distance(from, keep->GetTransform()->Position());
        if (c.through) EXPECT_GT(went, surface + 0.3f);
        else EXPECT_LT(went, surface);
        // Released by hand, so that no bullet from this case is left in the path of the next.
        keep->Dispose();
    }
    EXPECT_GT(BlockController::ColorVoxelList().size(), 0u) << "the paint bullet painted the soft voxel";
}

TEST_F(Play, ASingularPaintBulletOnTheDefaultLayerPaintsNothingButStops) {
    // Far enough to the side to miss the car. The bullet starts 3 units above this point, level
    // with the model's middle, and falls straight down.
    const Vector3 ground = Middle() + Vector3(6, -3, 0);  // the parking lot beside the car
    VoxelBullet* b = Shoot(MT::DumDumBullet, CT::Yellow, ground + Vector3(0, 3, 0), ground);
    RunSeconds(0.5);
    ASSERT_TRUE(b->IsTriggered());
    EXPECT_TRUE(BlockController::ColorVoxelList().empty());
    // The contact swaps the visuals even when there was nothing to paint: the explosion is
    // switched on and the missile off.
    ASSERT_TRUE(b->ExplosionGO());
    EXPECT_TRUE(b->ExplosionGO()->ActiveSelf());
    EXPECT_FALSE(b->MissileGO()->ActiveSelf());
}

TEST_F(Play, ABulletThatTouchesNothingIsReleasedAt500UnitsAndNotAgainByItsLifetime) {
    int released = 0;
    // Starts above the model and flies straight up, so nothing stands in its way.
    const Vector3 from = Middle() + Vector3(0, 5, 0);
    VoxelBullet* b = Shoot(MT::Bullet, CT::Blue, from, from + Vector3(0, 1, 0), &released);
    double at = -1;
    // The limit is game time since the start, not since the shot, and keeps the test from running
    // on if the release never comes.
    while (Time::GetTimeAsDouble() < 20 && at < 0) {
        runtime.Frame();
        if (released) at = Time::GetTimeAsDouble();
    }
    ASSERT_EQ(released, 1);
    EXPECT_FALSE(MObjectPool::IsSpawned(b->GetGameObject()));
    // Leaves time for a lifetime timer to run out. A second callback would dispose a bullet that
    // is already back in the pool.
    RunSeconds(4);
    EXPECT_EQ(released, 1) << "the lifetime callback only follows a contact";
}

TEST_F(Play, AMineIsLaidOneUnitBackAlongTheFlightBehindAStartCloseToTheHit) {
    const Vector3 from = Side(), to = Middle();
    MVoxels::Voxel* first = FirstOnLine(from, to);
    ASSERT_TRUE(first);
    RaycastHit hit;
    // The same ray as above, cast again for the exact point on the surface, which the voxel alone
    // does not give.
    ASSERT_TRUE(Physics::Raycast(from, to - from, hit, 100.0f, Define::CompareLayerVoxel()));
    const Vector3 dir = glm::normalize(to - from);
    // The start lies 0.5 before the surface and the mine goes 1 unit back from the contact, so it
    // ends up roughly 0.5 behind the start.
    const Vector3 start = hit.point - dir * 0.5f;
    VoxelBullet* b = Shoot(MT::Cluster, CT::Purple, start, to);
    RunSeconds(0.3);
    ASSERT_TRUE(b->IsTriggered());
    ASSERT_EQ(shooter->SubBulletContainer().size(), 1u);
    const Vector3 c = b->GetTransform()->Position();
    const Vector3 mine = shooter->SubBulletContainer()[0]->GetTransform()->Position();
    EXPECT_NEAR(glm::distance(mine, c), 1.0f, 1e-4f);
    // The offset from the start is projected on the reversed flight direction, so a positive value
    // means behind.
    EXPECT_GT(glm::dot(mine - start, -dir), 0.0f) << "the mine lies behind the start point";
}

TEST_F(Play, ALightBulletsLightsFadeToNothingAt2Point5SecondsAndLeaveTheVoxels) {
    VoxelBullet* b = Shoot(MT::Sparkle, CT::Green, Side(), Middle());
    // Stops on the frame of the contact, so the waits below count from the flash: 1.0 s in it is
    // still lit, and at 2.55 s, just past 2.5, it must be dark.
    for (int f = 0; f < 40 && !b->IsTriggered(); ++f) runtime.Frame();
    ASSERT_TRUE(b->IsTriggered());
    auto* light = static_cast<Model::LightBullet*>(b)->m_light.at(0).Get();
    ASSERT_TRUE(light);
    RunSeconds(1.0);
    EXPECT_GT(light->Intensity(), 0.0f);
    EXPECT_EQ(light->m_color, Define::GetColorTypeToColor(CT::Green));
    RunSeconds(1.55);
    EXPECT_FLOAT_EQ(light->Intensity(), 0.0f);
    // A light bullet neither loosens nor paints, so both lists stay empty.
    EXPECT_TRUE(BlockController::ActiveVoxelList().empty());
    EXPECT_TRUE(BlockController::ColorVoxelList().empty());
    // The pooled bullet's next flash starts where the light sits in the
    // template, not where the spiral left it.
    const Vector3 spiralled = light->GetTransform()->LocalPosition();
    b->Dispose();
    VoxelBullet* again = Shoot(MT::Sparkle, CT::Green, Side(), Middle());
    // The check on the light's place means something only if this is the same instance, still
    // carrying what the first flight left.
    ASSERT_EQ(again, b) << "the pool hands the same bullet out again";
    for (int f = 0; f < 40 && !again->IsTriggered(); ++f) runtime.Frame();
    const Vector3 home = Control::BulletController::GetBullet(MT::Sparkle)->GetComponent<Model::LightBullet>()
                             ->m_light.at(0)->GetTransform()->LocalPosition();
    // Proves that the light had really wandered off. Otherwise the next check would pass without a
    // reset.
    EXPECT_GT(glm::distance(spiralled, home), 0.3f);
    // A small distance is allowed, since the light may already have begun to move on the frame of
    // the contact.
    EXPECT_LT(glm::distance(light->GetTransform()->LocalPosition(), home), 0.1f);
}

TEST_F(Play, HoldingFiresFirstAtAboutASecondHalfThenEveryIntervalExactly) {
    // 0.13 s is 7.8 frames at 60 a second, deliberately not a whole number. A timer restarted at
    // each shot would round up to 8 frames and drift by 0.0033 s a shot, which makes 0.02 s by the
    // seventh and exceeds the one-frame tolerance below.
    Control::UserControl::MyOption().BulletLoopInterval = 0.13f;
    const double t0 = Time::GetTimeAsDouble();
    // Aims 6 units above the middle, so the shots pass over the model.
    Tap(Middle() + Vector3(0, 6, 0), "hold");
    RunSeconds(1.6);
    ASSERT_GE(shots.size(), 6u);
    // The first shot waits about 0.6 s after the finger goes down. The later ones are measured
    // from that first shot, not from the one before, so errors add up and show.
    EXPECT_NEAR(shots[0] - t0, 0.6, 0.05);
    for (size_t i = 1; i < shots.size(); ++i)
        EXPECT_NEAR(shots[i] - shots[0], 0.13 * i, 1.0 / 60 + 1e-6) << "shot " << i;
}

TEST_F(Play, ThreeFingersFireThreeBulletsAVolley) {
    Control::UserControl::MyOption().BulletLoopInterval = 0.2f;
    Vector3 s = vm->CameraCntr()->Camera()->WorldToScreenPoint(Middle() + Vector3(0, 6, 0));
    auto at = [&](int dx) { return std::to_string(s.x + dx) + " " + std::to_string(s.y); };
    // One script line for each event: time, down or up, finger number, place. The second and third
    // fingers land at 0.8 s, 80 pixels to either side, and the three lift at 2 s.
    Fingers("0 down 1 " + at(0) + "\n0.8 down 2 " + at(80) + "\n0.8 down 3 " + at(-80) + "\n2 up 1\n2 up 2\n2 up 3");
    RunSeconds(0.9);
    // Taken at 0.9 s, when the three fingers are down. The counted second ends at 1.9 s, before
    // they lift, so incomplete volleys at either end stay out.
    const size_t before = shots.size();
    RunSeconds(1.0);
    // Exact times can serve as keys because shots of one frame read the same clock value. At 0.2 s
    // apart, a second holds about five volleys, and three are required.
    std::map<double, int> volleys;
    for (size_t i = before; i < shots.size(); ++i) ++volleys[shots[i]];
    ASSERT_GE(volleys.size(), 3u);
    for (auto& [t, n] : volleys) EXPECT_EQ(n, 3) << "at " << t;
}

TEST_F(Play, SettingTheMinesOffEmptiesTheListAtOnceAndTheyGoBackToThePool) {
    const Vector3 m = Middle();
    // Mines are laid straight through the shooter, without a bullet, 0.2 to either side of the
    // middle so that the model is within their blast.
    shooter->SubBullet(MT::Cluster, CT::Red, m + Vector3(0.2f, 0, 0));
    shooter->SubBullet(MT::Cluster, CT::Red, m - Vector3(0.2f, 0, 0));
    ASSERT_EQ(shooter->SubBulletContainer().size(), 2u);
    // The pointers are copied first because setting the mines off empties the container.
    std::vector<Model::VoxelSubBullet*> mines;
    for (auto& r : shooter->SubBulletContainer()) mines.push_back(r.Get());
    shooter->SubBulletFire();
    // No frame has run since the call, so the emptied list and the loosened voxels are its direct
    // result. The mines themselves stay spawned while their explosion is shown.
    EXPECT_TRUE(shooter->SubBulletContainer().empty());
    EXPECT_FALSE(shooter->IsSubBullet());
    EXPECT_GT(BlockController::ActiveVoxelList().size(), 10u);
    for (auto* mine : mines) EXPECT_TRUE(static_cast<Model::Mine*>(mine)->m_explosionGO->ActiveSelf());
    RunSeconds(1.2);
    for (auto* mine : mines) EXPECT_FALSE(MObjectPool::IsSpawned(mine->GetGameObject()));
}

TEST_F(Play, ClosingTheGameReleasesEveryBulletEffectAndMine) {
    vm->PlayerCntr()->SelectMissile(MT::Rocket);
    // Aimed above the model, so the rocket is still in flight when the game is closed.
    Tap(Middle() + Vector3(0, 6, 0));
    RunSeconds(0.2);
    shooter->EffectBullet(MT::FireballBig, CT::Red, Middle());
    shooter->SubBullet(MT::Cluster, CT::Blue, Middle());
    ASSERT_EQ(shooter->BulletContainer().size(), 1u);
    ASSERT_TRUE(shooter->IsEffectBullet());
    ASSERT_TRUE(shooter->IsSubBullet());
    // Kept as plain pointers because closing empties the containers, and the pool is asked about
    // these same objects afterwards.
    GameObject* bullet = shooter->BulletContainer()[0]->GetGameObject();
    GameObject* effect = shooter->EffectBulletContainer()[0].Get();
    GameObject* mine = shooter->SubBulletContainer()[0]->GetGameObject();
    EXPECT_EQ(effect->GetTransform()->LocalEulerAngles(), Vector3(270, 0, 0)) << "the burning patch lies flat";
    bool done = false;
    // The closing is a coroutine, so it needs a host object to run on. The flag is set when it has
    // finished, and the loop below allows it 300 frames, or 5 s.
    Engine::GameObject::Create("closer")->AddComponent<Host>()->StartCoroutine(Flagged(vm->IDispose(), done));
    for (int f = 0; f < 300 && !done; ++f) runtime.Frame();
    ASSERT_TRUE(done);
    EXPECT_TRUE(shooter->BulletContainer().empty());
    EXPECT_FALSE(shooter->IsEffectBullet());
    EXPECT_FALSE(shooter->IsSubBullet());
    for (GameObject* go : {bullet, effect, mine}) EXPECT_FALSE(MObjectPool::IsSpawned(go)) << go->Name();
}

// The tables always have a template and a visual; take them away and the
// look-ups give nothing: no bullet is fired and no visual shown.
TEST_F(Play, AKindWithoutATemplateFiresNothingAndAColourWithoutAVisualShowsNothing) {
    // References into the shared tables, so the cuts below act on the data the game itself reads.
    auto& prefabs = Control::DataControl::BulletPrefabsData()->m_bulletPrefabList;
    auto& visuals = Control::DataControl::BulletData()->m_bulletList;
    // Full copies, put back at the end. The checks in between are expectations and not assertions,
    // so a failed one still reaches the restoring lines.
    const auto keepPrefabs = prefabs;
    const auto keepVisuals = visuals;
    prefabs.erase(prefabs.begin());  // Acid
    auto& plasma = visuals[static_cast<int>(MT::Plasma)];
    // Removes just the red visuals by name. The kind and its other colours stay, so the look-up
    // fails on the colour alone.
    std::erase_if(plasma.m_MissileContainer, [](auto& go) { return go->Name().find("Red") != std::string::npos; });
    std::erase_if(plasma.m_ExplosionContainer, [](auto& go) { return go->Name().find("Red") != std::string::npos; });

    // A kind that works is chosen first, so that Acid has to clear the current bullet and cannot
    // merely find it empty.
    vm->PlayerCntr()->SelectMissile(MT::Plasma);
    vm->PlayerCntr()->SelectMissile(MT::Acid);
    EXPECT_EQ(shooter->CurrentBullet(), nullptr);
    Tap(Middle());
    RunSeconds(0.3);
    // The shot is still announced although no bullet leaves, so listeners cannot take a Fired
    // event as proof of a bullet.
    EXPECT_EQ(shots.size(), 1u);
    EXPECT_TRUE(shooter->BulletContainer().empty());

    VoxelBullet* b = Shoot(MT::Plasma, CT::Red, Side(), Middle());
    EXPECT_EQ(b->MissileGO(), nullptr);
    EXPECT_EQ(b->ExplosionGO(), nullptr);
    RunSeconds(0.3);
    EXPECT_TRUE(b->IsTriggered()) << "the bullet still flies and acts";
    prefabs = keepPrefabs;
    visuals = keepVisuals;
}

// What each explosion kind does to the voxels it sets loose, read shortly
// after the hit (loose voxels also knock into each other, so pushes are
// judged on the mean): the default push lifts what lies within reach of the
// point 1.5 below the blast and only drops the rest, Nuke lifts everything
// and draws it in, Rocket draws it in, the lightning kinds jolt, Storm
// carries the voxels off by the blast's position weightless, Symbol shakes
// them weightless.
TEST_F(Play, EachExplosionKindActsOnTheVoxelsInItsReachAsItsRowSays) {
    const MT kinds[] = {MT::FatBullet, MT::LightningBall, MT::Nuke, MT::Rocket, MT::Storm, MT::Symbol};
    for (MT kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Rebuilds the model before each kind, since the last blast left it scattered.
        vm->BlockCntr()->BlockReset();
        RunSeconds(0.1);
        VoxelBullet* b = Shoot(kind, CT::Blue, Side(), Middle());
        for (int f = 0; f < 40 && !b->IsTriggered(); ++f) runtime.Frame();
        ASSERT_TRUE(b->IsTriggered());
        // Centre, reach and starting positions are taken on the frame of the contact. The later
        // sums compare against these and not against where the voxels have gone.
        const Vector3 c = b->GetTransform()->Position();
        const float r = b->m_radius();
        std::vector<std::pair<MVoxels::Voxel*, Vector3>> hit;
        for (auto& v : BlockController::ActiveVoxelList()) hit.emplace_back(v.Get(), v->GetTransform()->Position());
        ASSERT_GT(hit.size(), 10u);
        const bool weightless = kind == MT::Storm || kind == MT::Symbol;
        // Storm is judged by the distance covered and needs a full second. The others are read
        // after two frames, before knocks between voxels blur the push.
        RunSeconds(kind == MT::Storm ? 1.0 : 2.0 / 60);
        double lift = 0, inward = 0, away = 0;
        int near = 0, far = 0, farUp = 0, shaking = 0, drifted = 0;
        const Vector3 low(c.x, c.y - Model::ExplosionBullet::BlastDepth, c.z);
        for (auto& [v, p] : hit) {
            EXPECT_EQ(v->Body()->UseGravity(), !weightless);
            const Vector3 vel = v->Body()->Velocity();
            const Vector3 in = glm::normalize(c - p);
            lift += vel.y;
            // Leaves out the vertical part, so that falling or lifting does not count as being
            // drawn in.
            inward += glm::dot(Vector3(vel.x, 0, vel.z), Vector3(in.x, 0, in.z));
            // Voxels within 0.2 of the edge of the reach, on either side, are counted neither as
            // near nor as far, because their outcome could go either way.
            if (glm::distance(p, low) < r - 0.2f) {
                ++near;
                away += glm::dot(vel, glm::normalize(p - low));
            } else if (glm::distance(p, low) > r + 0.2f) {
                ++far;
                if (vel.y > 0.5f) ++farUp;
            }
            // A running sequence on the voxel is taken as the sign of a shake, since its speed
            // alone would not show one.
            if (v->CurrentSequence()) ++shaking;
            // Compares the movement along c, taken as a vector from the world origin, with a
            // quarter of its length. For a c of length 4 the dot product must exceed 4, which is a
            // shift of more than 1 unit in that direction.
            if (glm::dot(v->GetTransform()->Position() - p, c) > 0.25f * glm::dot(c, c)) ++drifted;
        }
        const double n = static_cast<double>(hit.size());
        switch (kind) {
        case MT::FatBullet:
            ASSERT_GT(near, 0);
            EXPECT_GT(away / near, 0.5);
            ASSERT_GT(far, 0);
            // Allows for the few that are knocked upward. The division is in whole numbers: with
            // 57 far voxels the limit is 5, so at most 4 may rise.
            EXPECT_LT(farUp, far / 10) << "out of the push's reach, voxels only fall (unless knocked)";
            break;
        case MT::LightningBall: EXPECT_GT(shaking, n * 0.75); break;
        case MT::Nuke:
            EXPECT_GT(lift / n, 1.0);
            EXPECT_GT(inward / n, 0.0);
            break;
        case MT::Rocket: EXPECT_GT(inward / n, 0.2); break;
        case MT::Storm: EXPECT_GT(drifted, n * 0.75); break;
        case MT::Symbol: EXPECT_GT(shaking, n * 0.75); break;
        default: break;
        }
        b->Dispose();
    }
}

TEST_F(Play, TheSoundSourcesOfTheVisualsFollowTheSoundOptionAtEachShot) {
    // Off comes first and on second, so the second pass shows that the option is read again at
    // each shot and not once when the visuals are made.
    for (bool on : {false, true}) {
        Control::UserControl::MyOption().Volume = on;
        VoxelBullet* b = Shoot(MT::Fireball, CT::Red, Side(), Middle());
        ASSERT_TRUE(b->MissileGO() && b->ExplosionGO());
        // The argument true takes in inactive objects too, which matters because the explosion
        // visual is not shown before the contact.
        auto sources = b->MissileGO()->GetComponentsInChildren<AudioSource>(true);
        auto boom = b->ExplosionGO()->GetComponentsInChildren<AudioSource>(true);
        sources.insert(sources.end(), boom.begin(), boom.end());
        ASSERT_EQ(sources.size(), 2u);
        for (auto* a : sources) EXPECT_EQ(a->Enabled(), on);
        b->Dispose();
    }
    // The option outlives the test, so the sound is left switched on.
    Control::UserControl::MyOption().Volume = true;
}
