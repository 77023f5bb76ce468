// The desktop shell without a window: where screenshots go, and Escape.
#include "app/Desktop.h"
#include "engine/ui/Selectable.h"
#include "framework/ui/MUIManager.h"
#include "game/view/AdsPopupUI.h"
#include "game/view/OptionUI.h"
#include "tests/game/menu/MenuFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// HOME and XDG_CONFIG_HOME pointed at a folder of the test's own for its lifetime.
struct FakeHome {
    // The destructor body runs before members are destroyed, so HOME has already been pointed away
    // from this folder when the folder goes.
    TempDir dir;
    std::string oldHome, oldConfig;
    // Tells a variable that was not set from one set to an empty string, which oldConfig alone
    // cannot do.
    bool hadConfig;
    FakeHome() {
        // Copied into a string before the setenv below, because the pointer getenv returns may
        // stop being valid once the environment changes.
        oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        hadConfig = std::getenv("XDG_CONFIG_HOME") != nullptr;
        if (hadConfig) oldConfig = std::getenv("XDG_CONFIG_HOME");
        ::setenv("HOME", dir.path.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
    }
    ~FakeHome() {
        ::setenv("HOME", oldHome.c_str(), 1);
        if (hadConfig) ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    }
};
} // namespace

TEST(Desktop, ScreenshotsGoToThePicturesFolderTheUserDirsName) {
    struct Case {
        const char* what;
        const char* userDirs;  // null: no user-dirs file
        bool ownConfigHome;    // the file in $XDG_CONFIG_HOME rather than ~/.config
        const char* expect;    // under HOME, or absolute
    };
    const Case cases[] = {
        {"no user-dirs file", nullptr, false, "Pictures"},
        {"a folder under home", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", false, "Bilder"},
        {"from the config home", "XDG_PICTURES_DIR=\"$HOME/Images/Shots\"\n", true, "Images/Shots"},
        {"an absolute folder", "XDG_PICTURES_DIR=\"/srv/pics\"\n", false, "/srv/pics"},
        {"home itself means none of its own", "XDG_PICTURES_DIR=\"$HOME/\"\n", false, "Pictures"},
        {"comments and other keys only", "# XDG_PICTURES_DIR=\"$HOME/No\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n", false,
         "Pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, and before the setenv below: its constructor clears
        // XDG_CONFIG_HOME, so the other order would undo the case's own setting.
        FakeHome home;
        // With ownConfigHome the file exists only under cfg. A lookup that ignored XDG_CONFIG_HOME
        // would find nothing in .config and could not answer Images/Shots.
        fs::path config = home.dir.path / (c.ownConfigHome ? "cfg" : ".config");
        if (c.ownConfigHome) ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        if (c.userDirs) {
            fs::create_directories(config);
            std::ofstream(config / "user-dirs.dirs") << c.userDirs;
        }
        // "/srv/pics" is compared as it stands, while "Bilder" becomes the fake home plus /Bilder.
        // The test creates none of these folders, so the answer may not depend on the folder
        // existing.
        fs::path expect = c.expect[0] == '/' ? fs::path(c.expect) : home.dir.path / c.expect;
        EXPECT_EQ(VoxelWreck::PicturesFolder(), expect);
    }

    // A second screenshot in the same second gets a name of its own.
    TempDir folder;
    fs::path first = VoxelWreck::NewScreenshotName(folder.path);
    EXPECT_EQ(first.extension(), ".png");
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the name open.
    EXPECT_EQ(first.filename().string().rfind("Voxel Wreck ", 0), 0u) << first;
    // Writing the file takes the first name, which is what makes the next call number its own with
    // " (2)".
    std::ofstream(first) << "x";
    fs::path second = VoxelWreck::NewScreenshotName(folder.path);
    EXPECT_NE(second, first);
    EXPECT_NE(second.filename().string().find(" (2).png"), std::string::npos) << second;
}

struct Escape : MenuTest::Menu {};

// Escape closes the top popup through the UI manager; with none open it
// presses the screen's options button, which opens the options popup, and
// the next Escape closes that.
TEST_F(Escape, BacksOutOfThePopupOrPressesTheOptionsButton) {
    ASSERT_TRUE(Launch());
    Click("MapItem_Park");  // locked: the unlock prompt comes up
    auto* prompt = Engine::FindObjectOfType<Kelvo::View::AdsPopupUI>();
    ASSERT_TRUE(prompt && prompt->GetGameObject()->ActiveInHierarchy());
    // The prompt object is active right after the click, but the manager's current popup is read
    // only after these frames have run.
    Frames(30);
    ASSERT_TRUE(M::MUIManager::currentPopup());
    VoxelWreck::BackOrOptions();
    Frames(60);
    // The manager's record and the object's active state are checked separately, since a popup
    // could leave one and linger in the other.
    EXPECT_FALSE(M::MUIManager::currentPopup());
    EXPECT_FALSE(prompt->GetGameObject()->ActiveInHierarchy());

    auto* options = Engine::FindGameObject("OptionButton");
    ASSERT_TRUE(options);
    int pressed = 0;
    // A second listener beside the button's own. It shows that Escape goes through the button's
    // click event rather than opening the popup by another route.
    options->GetComponent<Engine::Button>()->OnClick().Add([&] { ++pressed; });
    VoxelWreck::BackOrOptions();
    Frames(40);
    VoxelWreck::TickDesktop();
    EXPECT_EQ(pressed, 1);
    auto* optionsPopup = Engine::FindObjectOfType<OptionUI>();
    ASSERT_TRUE(optionsPopup && optionsPopup->GetGameObject()->ActiveInHierarchy()) << "the options are up";
    EXPECT_EQ(M::MUIManager::currentPopup(), optionsPopup);
    VoxelWreck::BackOrOptions();
    Frames(60);
    EXPECT_FALSE(M::MUIManager::currentPopup());
    EXPECT_FALSE(optionsPopup->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(pressed, 1) << "backing out of the options presses nothing";
}

#include "app/ObjMaterial.h"

// voxelize colours its picture from the texture the OBJ's materials name.
TEST(ObjMaterial, TheDiffuseTextureIsFoundAsAViewerFindsIt) {
    struct Case {
        const char* what;
        const char* obj;
        const char* mtlFile;  // relative to the OBJ's folder
        const char* mtl;
        const char* expect;  // relative to the folder; "" none
        const char* note;    // part of the note; "" none
    };
    // In the second case Grey comes first and has a texture too, but usemtl names Paint, so
    // paint.png must win. In the third, -s takes three numbers and -clamp one word, which leaves
    // "my paint.png", looked up beside the library in materials rather than beside the OBJ.
    const Case cases[] = {
        {"no material library", "v 0 0 0\n", "", "", "", ""},
        {"the used material's texture", "mtllib box.mtl\nusemtl Paint\nf 1 2 3\n", "box.mtl",
         "newmtl Grey\nKd 0.5 0.5 0.5\nmap_Kd grey.png\nnewmtl Paint\nmap_Kd paint.png\n", "paint.png", ""},
        {"options before the name, spaces in it, and the library's own folder",
         "mtllib materials/box.mtl\nusemtl A\n", "materials/box.mtl", "newmtl A\nmap_Kd -s 1 1 1 -clamp on my paint.png\n",
         "materials/my paint.png", ""},
        {"no usemtl: the first material with a texture", "mtllib box.mtl\n", "box.mtl",
         "newmtl Plain\nKd 1 0 0\nnewmtl T\nmap_Kd t.png\n", "t.png", ""},
        {"a missing library", "mtllib gone.mtl\n", "", "", "", "gone.mtl' cannot be read"},
        {"a missing texture", "mtllib box.mtl\nusemtl A\n", "box.mtl", "newmtl A\nmap_Kd nowhere.png\n", "",
         "nowhere.png' of material 'A' cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::ofstream(dir.path / "box.obj") << c.obj;
        // Without a file name no library is written, which is how the gone.mtl case gets an OBJ
        // that points at nothing.
        if (*c.mtlFile) {
            fs::create_directories((dir.path / c.mtlFile).parent_path());
            std::ofstream(dir.path / c.mtlFile) << c.mtl;
        }
        // Only the expected texture is put on disk, so choosing another material's texture cannot
        // pass. Its content is the three letters "png" and no real image, so the search has to
        // succeed without decoding it.
        if (*c.expect) std::ofstream(dir.path / c.expect) << "png";
        std::string note;
        std::string found = VoxelWreck::MaterialTexture((dir.path / "box.obj").string(), note);
        EXPECT_EQ(found, *c.expect ? (dir.path / c.expect).string() : std::string());
        // An expected note is matched in part, but where none is expected it must be empty: an OBJ
        // that names no library is no cause for a message, while one that names a missing library
        // is.
        if (*c.note) EXPECT_NE(note.find(c.note), std::string::npos) << note;
        else EXPECT_EQ(note, "");
    }
}
