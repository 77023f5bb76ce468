// voxelwreck: the game in a window, or headless on the virtual clock.
#include "app/AppOptions.h"
#include "app/Launcher.h"

#include <CLI/CLI.hpp>

#include <cstdio>

// Binds each command-line option to a field of one options object, parses the arguments into it
// and hands it to the launcher, whose result becomes the exit code. CLI11 writes through
// references to those fields during parse, so the object must outlive the parser's use, and an
// option left out keeps its field's default.
int main(int argc, char** argv) {
    VoxelWreck::AppOptions o;
    CLI::App cli{"Voxel Wreck: blow voxelized vehicles apart."};
    cli.add_flag("--headless", o.headless, "Run without a window on the virtual clock");
    // Both bounds are inclusive: --frames 1 passes, while --frames 0 fails in parse and ends with
    // exit code 2.
    cli.add_option("--frames", o.frames, "Stop after N frames (headless default 600)")->check(CLI::Range(1, 100000000));
    cli.add_option("--script", o.script, "Play timed input from FILE (see README)");
    cli.add_option("--screenshot", o.screenshot, "Render the last frame to FILE.png");
    cli.add_option("--ui-tree", o.uiTree,
                   "After the last frame, write every active UI object (path, rect, interactable, text, type) "
                   "to FILE.json, one JSON object per line");
    cli.add_option("--save-dir", o.saveDir, "Folder of the save store (default: the user's data folder)");
    cli.add_option("--seed", o.seed, "Seed of the game's random numbers");
    cli.add_option("--ads", o.ads,
                   "How the local ad network answers: fill (every request), nofill (none), fail-open "
                   "(ads load but fail to open), slow (loads take 8 s); default as in Properties/Ads")
        ->check(CLI::IsMember({"fill", "nofill", "fail-open", "slow"}));
    cli.add_flag("--verbose", o.verbose, "Also print the log's information lines (what the ads service does, ...)");
    cli.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(64, 16384));
    cli.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(64, 16384));
    cli.add_flag("--gles", o.gles, "Draw on an OpenGL ES 3.0 context instead of desktop OpenGL 3.3");
    // Must come before parse, which recognises only the subcommands already registered.
    VoxelWreck::AddSubcommands(cli, o);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help requests derive from ParseError, so they are caught first; exit prints the help and
        // returns 0 instead of 2.
        return cli.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "voxelwreck: %s (see --help)\n", e.what());
        return 2;
    }
    return VoxelWreck::Launch(o);
}
