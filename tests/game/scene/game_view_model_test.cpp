// The game view-model through the scene flow: the controllers start and
// close in their fixed orders, the main scene starts loading only after the
// last controller closed and a frame ended, a second game reuses the pooled
// view-model; the missile and colour arrows step within their lists.
#include "GameSceneFixture.h"

#include "engine/core/Serialize.h"
#include "engine/core/Transform.h"
#include "engine/input/ScreenTransformGesture.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/control/TouchController.h"
#include "game/control/UserControl.h"
#include "game/model/CameraController.h"
#include "game/model/PlayerController.h"
#include "game/model/ShooterController.h"

using namespace Engine;
using namespace GameSceneTest;
using namespace Kelvo;
using Kelvo::Control::SceneControl;
using Kelvo::Control::SceneType;
using Kelvo::ViewModel::GameViewModel;

namespace {

// Shared by the logged controllers and both the entry and exit checks. Entries pile up for the
// life of the process, so the test clears it before each stretch it wants to compare.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}
// Frame in which the touch controller's closing routine ran to its end, not the frame it began. It
// stays -1 until then, which the test uses to tell that closing never finished.
int touchClosedFrame = -1;

// Each controller as it is, noting when the view-model starts and closes it.
#define VW_LOGGED(Cls, Base, word)                                                 \
    class Cls : public Base {                                                      \
        VW_COMPONENT(Cls)                                                          \
    public:                                                                        \
        Routine IInit() override {                                                 \
            Log().push_back("+" word);                                             \
            co_yield Base::IInit();                                                \
        }                                                                          \
        Routine IDispose() override {                                              \
            Log().push_back("-" word);                                             \
            co_yield Base::IDispose();                                             \
            if (std::string(word) == "touch") touchClosedFrame = Time::FrameCount(); \
        }                                                                          \
    };
// The word must be a string literal, since the macro joins it to "+" or "-" at compile time. An
// entry is written before the base routine is yielded, so the log gives the order in which
// routines begin, even if one takes several frames.
VW_LOGGED(LoggedTouch, Control::TouchController, "touch")
VW_LOGGED(LoggedCamera, Model::CameraController, "camera")
VW_LOGGED(LoggedShooter, Model::ShooterController, "shooter")
VW_LOGGED(LoggedBlock, Model::BlockController, "block")
VW_LOGGED(LoggedPlayer, Model::PlayerController, "player")

// The scene each frame's late update saw.
class SceneProbe : public Behaviour {
    VW_COMPONENT(SceneProbe)
public:
    // Keyed by frame number. Looking up a frame that was never recorded with [] would insert a
    // zero scene value instead of failing, so the test first checks that its frame number is real.
    std::map<int, SceneType> seen;
protected:
    // Sampled late in the frame, so a scene switch made during that frame's updates would already
    // show here.
    void LateUpdate() override { seen[Time::FrameCount()] = SceneControl::CurrentScene(); }
};

// Entries are parted by single spaces with none in front, and an empty log gives an empty string,
// so one comparison checks both the order and the absence of extra entries.
std::string Joined() {
    std::string s;
    for (auto& w : Log()) s += (s.empty() ? "" : " ") + w;
    return s;
}

struct ViewModelFlow : GameRun<> {
    // The shipped template's layout, with the logged controllers.
    GameObject* MakeTemplate() {
        // The unary plus turns each captureless lambda into a plain function pointer. Without it
        // every lambda has its own type and the braced list could not be deduced.
        for (auto r : {+[] { ComponentRegistry::Register<LoggedTouch>(); }, +[] { ComponentRegistry::Register<LoggedCamera>(); },
                       +[] { ComponentRegistry::Register<LoggedShooter>(); }, +[] { ComponentRegistry::Register<LoggedBlock>(); },
                       +[] { ComponentRegistry::Register<LoggedPlayer>(); }, +[] { ComponentRegistry::Register<SceneProbe>(); }})
            r();
        // In the template store, like a loaded prefab: never active itself.
        Scene* store = runtime.TemplateScene();
        GameObject* root = GameObject::Create("GameViewModel", store);
        // Captures the two pointers by value and hangs each new object under the root, so the
        // controllers belong to one hierarchy that is copied and pooled as a unit.
        auto child = [root, store](const char* name) {
            GameObject* g = GameObject::Create(name, store);
            g->GetTransform()->SetParent(root->GetTransform());
            return g;
        };
        auto* vm = root->AddComponent<GameViewModel>();
        vm->m_touchCntr = child("Touch")->AddComponent<LoggedTouch>();
        vm->m_cameraCntr = child("Camera")->AddComponent<LoggedCamera>();
        vm->m_shooterCntr = child("Shooter")->AddComponent<LoggedShooter>();
        vm->m_blockCntr = child("Block")->AddComponent<LoggedBlock>();
        vm->m_playerCntr = child("Player")->AddComponent<LoggedPlayer>();
        vm->m_light = child("Light")->AddComponent<Light>();
        // The camera object sits under the pivot, so turning the pivot swings the camera around it
        // while the camera's own local position sets the distance.
        GameObject* pivot = child("Pivot");
        GameObject* cam = GameObject::Create("Cam", store);
        cam->GetTransform()->SetParent(pivot->GetTransform());
        // These writes go through the view-model's camera controller, so they must come after
        // m_cameraCntr has been assigned above.
        vm->m_cameraCntr->m_pivot = pivot->GetTransform();
        vm->m_cameraCntr->m_cam = cam->GetTransform();
        vm->m_cameraCntr->m_camera = cam->AddComponent<Camera>();
        return root;
    }
};

} // namespace

TEST_F(ViewModelFlow, StartsAndClosesInOrderLoadsTheMenuAfterTheLastAndIsReusedNextGame) {
    GameObject* t = MakeTemplate();
    // Must be set before the game is entered, so that the scene flow spawns its view-model from
    // this template and the logged controllers are the ones that run.
    SceneControl::m_gameViewModel = Ref<GameObject>(t);
    Select({});
    Log().clear();
    GameViewModel* vm = EnterGame();
    ASSERT_NE(vm, nullptr);
    EXPECT_EQ(Joined(), "+touch +camera +shooter +block +player");
    EXPECT_TRUE(vm->BlockCntr()->Group()) << "the model is built";

    // The light follows the option from the first frame on, whatever it had.
    Control::UserControl::MyOption().Shadow = true;
    // Soft acts as a marker: the option itself gives Hard or None here, so a light still Soft
    // after a frame shows that nothing was written to it.
    vm->m_light->m_shadows = LightShadows::Soft;
    runtime.Frame();
    EXPECT_EQ(vm->m_light->m_shadows, LightShadows::Soft) << "only changes of the option are applied";
    Control::UserControl::MyOption().Shadow = false;
    runtime.Frame();
    EXPECT_EQ(vm->m_light->m_shadows, LightShadows::None);
    Control::UserControl::MyOption().Shadow = true;
    runtime.Frame();
    EXPECT_EQ(vm->m_light->m_shadows, LightShadows::Hard);

    // Leaving: a fresh loading screen at once, the controllers a second later.
    GameObject* probeGO = GameObject::Create("probe");
    // The probe has to outlive the change to the main scene, or it could not record the frames
    // after the load.
    DontDestroyOnLoad(probeGO);
    auto* probe = probeGO->AddComponent<SceneProbe>();
    // Raised by hand so that finding it false after closing proves the flag was cleared on the way
    // out.
    Model::BlockController::IsBlockChanged = true;
    Log().clear();
    touchClosedFrame = -1;
    const int leaveFrame = Time::FrameCount();
    View::LoadingUI* before = SceneControl::LoadingUI.Get();
    vm->Dispose();
    EXPECT_FALSE(vm->IsRunning());
    runtime.Frame();
    vm->Dispose();  // a second press while closing: nothing more
    ASSERT_TRUE(SceneControl::LoadingUI);
    EXPECT_NE(SceneControl::LoadingUI.Get(), before);
    int firstClose = -1;
    // Runs at least 121 frames even if the main scene comes sooner, so that frames after the load
    // are recorded too, and gives up after 240 so a stuck close fails the checks below instead of
    // hanging.
    for (int f = 0; f < 240 && !(SceneControl::CurrentScene() == SceneType::MainScene && f > 120); ++f) {
        runtime.Frame();
        if (firstClose < 0 && !Log().empty()) firstClose = Time::FrameCount();
    }
    // Closing is not the reverse of starting: touch starts first and closes last, but the camera
    // closes before the shooter, and the player before the block.
    EXPECT_EQ(Joined(), "-camera -shooter -player -block -touch");
    // A second is 60 frames, with one frame of leeway: left at frame 100, the first entry may
    // appear at frame 159 but not at 158.
    EXPECT_GE(firstClose - leaveFrame, 59) << "the controllers close a second after the loading screen shows";
    ASSERT_GT(touchClosedFrame, 0);
    EXPECT_EQ(probe->seen[touchClosedFrame], SceneType::GameScene) << "no load before the frame has ended";
    // If touch finished closing in frame 170, the probe must have seen the game scene in 170 and
    // the main scene by 173.
    EXPECT_EQ(probe->seen[touchClosedFrame + 3], SceneType::MainScene) << "the load follows straight after";
    EXPECT_FALSE(Model::BlockController::IsBlockChanged) << "a new game starts without a reset button";
    EXPECT_FALSE(vm->GetGameObject()->ActiveSelf()) << "back in the pool";

    // A second game takes the same view-model from the pool.
    Log().clear();
    runtime.RunFrames(80);
    GameViewModel* again = EnterGame();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, vm);
    EXPECT_EQ(GameViewModel::Instance(), vm);
    // Counting spawned and pooled copies together makes the check independent of where the copy is
    // now. A second copy made for the second game would give 2.
    EXPECT_EQ(MObjectPool::CountSpawned(t) + MObjectPool::CountPooled(t), 1);
    EXPECT_EQ(Joined(), "+touch +camera +shooter +block +player");
}

namespace {
using MT = Define::MissileType;
using CT = Define::ColorType;

struct ColourCase {
    const char* what;
    MT kind;
    bool unlocked;
    // May be a colour outside the kind's list, which is how the rows test the fallback to the
    // first entry.
    CT start;  // set before the step (ignored when locked)
    int dir;
    CT expect;
};
// The DumDumBullet rows imply a list that begins Blue, Green and ends with Yellow. Modular is not
// in it and counts as position 0, so +1 lands on Green and -1 is held at Blue. Frost has one
// entry, so a step from Blue also ends on OnlyOne.
const ColourCase kColourCases[] = {
    {"Purple +1 on DumDumBullet", MT::DumDumBullet, true, CT::Purple, +1, CT::Red},
    {"Blue -1 stays", MT::DumDumBullet, true, CT::Blue, -1, CT::Blue},
    {"Yellow +1 stays", MT::DumDumBullet, true, CT::Yellow, +1, CT::Yellow},
    {"a colour not in the list steps from the first: +1", MT::DumDumBullet, true, CT::Modular, +1, CT::Green},
    {"a colour not in the list steps from the first: -1", MT::DumDumBullet, true, CT::Modular, -1, CT::Blue},
    {"the one colour of Frost, +1", MT::Frost, true, CT::OnlyOne, +1, CT::OnlyOne},
    {"the one colour of Frost, -1", MT::Frost, true, CT::Blue, -1, CT::OnlyOne},
    {"Modular +1 on Plasma", MT::Plasma, true, CT::Modular, +1, CT::Purple},
    {"a locked kind keeps Blue", MT::Nuke, false, CT::Blue, +1, CT::Blue},
};
} // namespace

using GameArrows = GameRun<>;

TEST_F(GameArrows, MissileAndColourStepsClampToTheirLists) {
    Select({});
    GameViewModel* vm = EnterGame();
    ASSERT_NE(vm, nullptr) << "the shipped template starts a game";
    Model::PlayerController* player = vm->PlayerCntr();
    EXPECT_EQ(player->CurrentMissileType().Value(), MT::Acid) << "the first game of a run";

    vm->MissileSelect(-1);
    EXPECT_EQ(player->CurrentMissileType().Value(), MT::Acid);
    vm->MissileSelect(+1);
    EXPECT_EQ(player->CurrentMissileType().Value(), MT::Bullet);
    const auto& table = Control::DataControl::BulletData();
    // Treats missile types as numbered from 0 in list order, so a list of 12 has 11 as its last
    // type. Without a table, Symbol is taken as the last.
    const int last = table ? static_cast<int>(table->BulletList().size()) - 1 : static_cast<int>(MT::Symbol);
    player->SelectMissile(static_cast<MT>(last));
    vm->MissileSelect(+1);
    EXPECT_EQ(static_cast<int>(player->CurrentMissileType().Value()), last);

    for (const ColourCase& c : kColourCases) {
        SCOPED_TRACE(c.what);
        // A purchase carries over to later rows, so the locked row needs a kind that no earlier
        // row has bought.
        if (c.unlocked) Control::DataStorageControl::BuyMissileColor(c.kind);
        // Going through Acid makes each row a real change of missile, even when the row before
        // used the same kind.
        player->SelectMissile(MT::Acid);
        player->SelectMissile(c.kind);
        EXPECT_EQ(player->CurrentMissileColorOpen(), c.unlocked);
        if (c.unlocked) player->CurrentMissileColorType().SetValue(c.start);
        vm->ColorSelect(c.dir);
        EXPECT_EQ(player->CurrentMissileColorType().Value(), c.expect);
        // Indexing would add a missing entry, so the locked case asks for the count instead and
        // leaves the container as it was.
        auto& stored = Control::DataStorageControl::MissileColorContrainer();
        if (c.unlocked)
            EXPECT_EQ(stored[c.kind], c.expect) << "the step is stored";
        else
            EXPECT_EQ(stored.count(c.kind), 0u) << "a locked kind stores nothing";
    }
    // The shooter follows the player's choice for every new bullet.
    player->SelectMissile(MT::Plasma);
    // Plasma's colours are already open at this point, because its row in the table above bought
    // them.
    player->SelectColor(CT::Green);
    EXPECT_EQ(vm->ShooterCntr()->CurrentMissile(), MT::Plasma);
    EXPECT_EQ(vm->ShooterCntr()->CurrentColor(), CT::Green);
}
