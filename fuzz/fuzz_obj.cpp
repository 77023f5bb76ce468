// The OBJ reader and the `voxelize` command on arbitrary files: the reader
// must refuse (with a reason) or give a mesh whose triangles name its own
// vertices; the command must end with an exit code, never a crash.
#include "FuzzKit.h"

#include "app/VoxelizeCommand.h"
#include "engine/render/Mesh.h"

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = Fuzz::ScratchDir() / "input.obj";
    Fuzz::WriteFile(file, data, size);

    std::string error;
    auto mesh = Engine::Mesh::LoadObj(file.string(), error);
    if (!mesh && error.empty()) std::abort();
    if (mesh) {
        const auto n = static_cast<int32_t>(mesh->Vertices().size());
        for (int32_t i : mesh->Triangles())
            if (i < 0 || i >= n) std::abort();
        if (mesh->Triangles().size() % 3) std::abort();
    }

    // The level and the fill vary with the input, so coarse and fine grids,
    // filled or not, all run; the level stays low so that one input keeps
    // well under the timeout.
    VoxelWreck::VoxelizeOptions o;
    o.mesh = file.string();
    o.level = 1 + static_cast<int>(size % 12);
    o.fill = size % 3 == 0 ? "x" : "none";
    const int code = VoxelWreck::RunVoxelize(o);
    if (code != 0 && code != 1) std::abort();
    return 0;
}
