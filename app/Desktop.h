#pragma once
// What a desktop user expects of the game's window: F11 full screen, F12 a
// screenshot into the pictures folder with a notice, Escape backing out of
// the top popup (or opening the options), the game's title and icon.
#include <filesystem>
#include <string>

namespace Engine { class Window; }

namespace VoxelWreck {

// The user's pictures folder: XDG_PICTURES_DIR from the XDG user-dirs file
// ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs), else
// ~/Pictures. Not created here.
std::filesystem::path PicturesFolder();

// A new file name in the folder: "Voxel Wreck YYYY-MM-DD HH-MM-SS.png",
// with " (2)", " (3)", ... when taken.
std::filesystem::path NewScreenshotName(const std::filesystem::path& folder);

// Renders the current frame at the window's size into a new file of the
// pictures folder (created if missing); the file, or empty with the reason.
std::filesystem::path SaveScreenshotToPictures(int width, int height, std::string& error);

// A short line on top of everything for a few seconds (the screenshot's
// notice); a newer one replaces it.
void ShowNotice(const std::string& text, float seconds = 3.0f);

// Escape: the top popup of the UI manager backs out; with none open, the
// screen's options button is pressed (a scripted click, as a player's).
void BackOrOptions();

// Title, icon (UI/AppIcon from the resources) and the keys above.
void SetUpDesktopWindow(Engine::Window& window);
// Once a frame: takes the notice down when its time is up.
void TickDesktop();

} // namespace VoxelWreck
