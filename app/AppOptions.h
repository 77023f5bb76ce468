#pragma once
// What the command line asked for.
#include <cstdint>
#include <functional>
#include <string>

namespace VoxelWreck {

struct AppOptions {
    bool headless = false;
    int frames = 0;  // 0: until closed (window) or 600 (headless)
    std::string script;
    std::string screenshot;
    std::string uiTree;  // after the last frame: every active UI object, one JSON line each
    std::string saveDir;
    uint64_t seed = 0;
    bool verbose = false;  // information lines of the log too, not only warnings and errors
    std::string ads;  // the local ad network's fill: fill, nofill, fail-open, slow (empty: as configured)
    int width = 1280;
    int height = 720;
    // An OpenGL ES 3.0 context instead of desktop OpenGL 3.3 (always on Android).
#ifdef __ANDROID__
    bool gles = true;
#else
    bool gles = false;
#endif
    // Set by a subcommand: runs instead of the game and gives the exit code.
    std::function<int()> subcommand;
};

} // namespace VoxelWreck
