#pragma once
#include "app/AppOptions.h"

namespace CLI { class App; }

namespace VoxelWreck {
// Adds the subcommands (voxelize, ...) to the command line.
void AddSubcommands(CLI::App& cli, AppOptions& options);
// Everything the game needs in the current runtime (save folder, seeds,
// registrations), then its start scene.
void StartGame(const AppOptions& options);
// Runs what the options ask for; returns the process exit code.
int Launch(const AppOptions& options);
}
