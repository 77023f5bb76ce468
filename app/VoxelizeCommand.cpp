/*
 * Runs the voxelizer on one OBJ file from the command line. RunVoxelize checks the options and the
 * mesh first, then starts a headless runtime, puts the mesh on a source object, and takes a
 * VoxelRun through its phases; the cells can then go to JSON and to a rendered picture, and a
 * summary goes to stdout. The voxelizer takes its input from static members of MeshVoxelizer, so
 * ApplySettings and sourceObject must be set before the run starts. AddVoxelizeCommand only stores
 * this job in the options for later.
 */
#include "app/VoxelizeCommand.h"

#include "app/ObjMaterial.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"
#include "voxels/MeshVoxelizer.h"
#include "voxels/VoxelRun.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <fstream>
#include <memory>
#include <sstream>

namespace VoxelWreck {

namespace {

using MVoxels::MeshVoxelizer;

// Returns the exit code as well as printing, so that a check can end the command with a single
// return statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "voxelwreck voxelize: %s\n", message.c_str());
    return 1;
}

nlohmann::ordered_json Vec(const Engine::Vector3& v) { return {v.x, v.y, v.z}; }

// Every setting the command does not choose goes back to its default, so a
// run is the same whatever ran before it in this process.
void ApplySettings(const VoxelizeOptions& o) {
    using namespace MVoxels;
    MeshVoxelizer::generationType = GenerationType::SingleMesh;
    MeshVoxelizer::voxelSizeType = VoxelSizeType::Subdivision;
    MeshVoxelizer::subdivisionLevel = o.level;
    MeshVoxelizer::absoluteVoxelSize = 10000.0f;
    // An unknown word would quietly become Standard here, and None for the fill below. RunVoxelize
    // refuses such words beforehand, so a new choice must be added in both places.
    MeshVoxelizer::precision = o.precision == "low"        ? Precision::Low
                               : o.precision == "high"     ? Precision::High
                               : o.precision == "veryhigh" ? Precision::VeryHigh
                                                           : Precision::Standard;
    MeshVoxelizer::uvConversion = UVConversion::SourceMesh;
    MeshVoxelizer::approximation = o.approximation == "on";
    MeshVoxelizer::ignoreScaling = false;
    MeshVoxelizer::alphaCutout = false;
    MeshVoxelizer::CutoffValue = 0.5f;
    MeshVoxelizer::modifyVoxel = false;
    MeshVoxelizer::voxelMesh = nullptr;
    MeshVoxelizer::voxelScale = 1.0f;
    MeshVoxelizer::fillCenter = o.fill == "x"   ? FillCenterMethod::ScanlineXAxis
                                : o.fill == "y" ? FillCenterMethod::ScanlineYAxis
                                : o.fill == "z" ? FillCenterMethod::ScanlineZAxis
                                                : FillCenterMethod::None;
    MeshVoxelizer::centerMaterial = nullptr;
}

// What a look at the file's lines tells before the OBJ reader runs. The
// reader takes a number it cannot parse ("nan", "inf") as 0, and a float
// overflow as infinity, so such files are refused here, before they turn
// into a wrong mesh or wrong texture coordinates.
struct ObjScan {
    int vertexLines = 0;
    int nonFiniteLine = 0;  // first v, vt or vn line with a NaN or out-of-range number; 0: none
};

// Reads the file once, counting v lines and noting the first bad number. It judges the numbers
// only; whether the lines form a usable mesh is left to the loader. A file that cannot be opened
// gives an empty scan.
ObjScan ScanObj(const std::string& file) {
    ObjScan scan;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Faces, groups and comments, most of a large file, need no closer look.
        const size_t first = line.find_first_not_of(" \t");
        // The first letter alone rules out most lines without the cost of a string stream; lines
        // such as "vp" pass here and are dropped by the word test below.
        if (first == std::string::npos || line[first] != 'v') continue;
        std::istringstream fields(line);
        std::string word, f;
        fields >> word;
        if (word != "v" && word != "vt" && word != "vn") continue;
        if (word == "v") ++scan.vertexLines;
        // At most three fields are looked at, so a vertex's further values, such as a weight or
        // colours, are not checked.
        for (int k = 0; k < 3 && fields >> f; ++k) {
            char* end = nullptr;
            const double d = std::strtod(f.c_str(), &end);
            // The comparison is negated so that NaN is caught too, since any comparison with NaN
            // is false. "1e39" is a valid double but above the float limit of about 3.4e38, so it
            // is flagged. Text that is no number at all leaves end at the start and is let through
            // to the loader.
            if (end != f.c_str() && !(std::fabs(d) <= std::numeric_limits<float>::max())) {
                // Keeps the first bad line for the message, while the loop goes on to count the
                // remaining vertex lines.
                if (!scan.nonFiniteLine) scan.nonFiniteLine = number;
                break;
            }
        }
    }
    return scan;
}

bool WriteCells(const std::string& path, MVoxels::VoxelRun& run, std::string& error) {
    const auto& v = run.vData;
    // One edge length stands for all three axes here and in RenderModel: cells are taken to be
    // cubes.
    const float edge = v.unitSize.x;
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    run.voxelDict.ForEach([&](const MVoxels::VoxelInt3& k, const MVoxels::VoxelData& d) {
        Engine::Vector2 uv = run.UVOf(d);
        cells.push_back({{"key", {k.x, k.y, k.z}}, {"center", Vec(d.center)}, {"uv", {uv.x, uv.y}},
                         {"subMesh", d.subMesh}, {"sampleCount", d.sampleCount}, {"forward", d.forward},
                         {"up", d.up}, {"back", d.back}, {"down", d.down}, {"left", d.left}, {"right", d.right}});
    });
    nlohmann::ordered_json centers = nlohmann::ordered_json::array();
    // With origin -1, edge 0.5 and a centre at 0.25 the quotient is 2.5, so the index is 2. The
    // half cell keeps the quotient well away from whole numbers, and a small rounding error cannot
    // shift the index to a neighbour.
    for (const auto& c : run.centerVoxels) {
        // Each centre is origin + edge × (index + 0.5): the index is the floor.
        auto index = [&](int a) { return static_cast<int>(std::floor((c[a] - v.origin[a]) / edge)); };
        centers.push_back({index(0), index(1), index(2)});
    }
    nlohmann::ordered_json doc = {{"totalUnit", {v.totalUnit.x, v.totalUnit.y, v.totalUnit.z}},
                          {"edge", edge},
                          {"origin", Vec(v.origin)},
                          {"cells", std::move(cells)},
                          {"centerCells", std::move(centers)}};
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = path + ": cannot write the file";
        return false;
    }
    out << doc.dump() << '\n';
    // Closed by hand so that errors from the final flush are seen by the next check; the
    // destructor would swallow them.
    out.close();
    if (!out) {
        error = path + ": writing failed";
        return false;
    }
    return true;
}

bool EndsWithPng(const std::string& file) {
    // Five characters are the least that leave a name before the extension, so a bare ".png" is
    // refused.
    if (file.size() < 5) return false;
    std::string ext = file.substr(file.size() - 4);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

// Used for the headless screen size, the offscreen window and the saved picture, which keeps the
// three in step.
constexpr int kShotWidth = 960, kShotHeight = 720;

// The voxel model as the game shows it: one cube per cell in the texel
// colour its cell sampled, centre cubes in the default material, on a
// neutral ground under a sun, seen from a three-quarter view.
bool RenderModel(MVoxels::VoxelRun& run, const std::shared_ptr<Engine::Texture2D>& texture,
                 const std::string& file, std::string& error) {
    const auto& v = run.vData;
    const float edge = v.unitSize.x;
    // Works on a clone, because the default mesh is shared and resizing it would change it for its
    // other users.
    auto cube = MeshVoxelizer::defaultVoxelMesh()->Clone();
    {
        std::vector<Engine::Vector3> verts = cube->Vertices();
        const Engine::Vector3 ext = cube->GetBounds().extents;
        // Extents are half the size, so dividing by twice the extents brings the mesh to unit
        // size, and the edge then scales it to one cell. With extents of 0.5 and an edge of 0.2, a
        // vertex at 0.5 moves to 0.1.
        for (auto& p : verts) p = p / (ext * 2.0f) * edge;
        cube->SetVertices(std::move(verts));
    }
    auto paint = std::make_shared<Engine::Material>();
    if (texture) paint->SetMainTexture(texture);
    else paint->SetColor({0.75f, 0.75f, 0.75f, 1});
    auto place = [](const std::shared_ptr<Engine::Mesh>& mesh, const std::shared_ptr<Engine::Material>& mat,
                    const Engine::Vector3& at) {
        auto* go = Engine::GameObject::Create("Voxel");
        go->GetTransform()->SetPosition(at);
        go->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
        go->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(mat);
    };
    run.voxelDict.ForEach([&](const MVoxels::VoxelInt3&, const MVoxels::VoxelData& d) {
        // Each cell needs its own mesh because its colour sits in the UVs: all its vertices get
        // the cell's one UV, so the whole cube shows a single texel. The centre cubes below have
        // no such difference and share one mesh.
        auto m = cube->Clone();
        m->SetUV(std::vector<Engine::Vector2>(m->Vertices().size(), run.UVOf(d)));
        place(m, paint, d.center);
    });
    for (const auto& c : run.centerVoxels) place(cube, MeshVoxelizer::defaultMaterial(), c);

    // The framing follows the voxel grid, not the source mesh. An edge of 0.5 and a grid of 4 x 2
    // x 2 give a size of (2, 1, 1), a centre 1, 0.5 and 0.5 from the origin, and a longest side of
    // 2.
    const Engine::Vector3 size(edge * v.totalUnit.x, edge * v.totalUnit.y, edge * v.totalUnit.z);
    const Engine::Vector3 centre = v.origin + size * 0.5f;
    const float longest = std::max({size.x, size.y, size.z});
    auto ground = std::make_shared<Engine::Material>();
    ground->SetColor({0.55f, 0.55f, 0.52f, 1});
    // The ground lies a hundredth of a cell below the grid, so that it does not share a plane with
    // the bottom faces of the lowest cubes and flicker against them.
    place(Engine::Mesh::CreatePlane(longest * 6.0f), ground, {centre.x, v.origin.y - edge * 0.01f, centre.z});

    // The game scene's light: a sun at (50, -30, 0) degrees, full intensity, soft shadows.
    auto* sun = Engine::GameObject::Create("Directional Light");
    sun->GetTransform()->SetEulerAngles(Engine::Vector3(50.0f, -30.0f, 0.0f));
    auto* light = sun->AddComponent<Engine::Light>();
    light->m_type = Engine::LightType::Directional;
    light->m_intensity = 1.0f;
    light->m_shadows = Engine::LightShadows::Soft;

    auto* eye = Engine::GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    // Distance and clip planes all scale with the longest side, so models of any size are framed
    // alike. For a longest side of 2 the camera stands 3.6 from the centre, with clip planes at
    // 0.02 and 40.
    eye->GetTransform()->SetPosition(centre + glm::normalize(Engine::Vector3(1.0f, 0.8f, -1.0f)) * (longest * 1.8f));
    eye->GetTransform()->LookAt(centre);
    auto* cam = eye->AddComponent<Engine::Camera>();
    cam->m_backgroundColor = {0.62f, 0.74f, 0.86f, 1};
    cam->m_nearClipPlane = longest * 0.01f;
    cam->m_farClipPlane = longest * 20.0f;

    // Runs after the whole scene is built and before the capture. Both steps rely on the runtime
    // and the offscreen window that RunVoxelize keeps alive during this call.
    Engine::Runtime::Current().Frame();
    return Engine::RenderSystem::Get().SaveScreenshot(file, kShotWidth, kShotHeight, error);
}

} // namespace

// The order runs from cheap to costly: option words, file checks, mesh checks, and only then the
// runtime and the voxelizer. A bad command line therefore fails before anything is loaded or
// written.
int RunVoxelize(const VoxelizeOptions& o) {
    if (o.fill != "none" && o.fill != "x" && o.fill != "y" && o.fill != "z")
        return Fail("--fill must be none, x, y or z, not \"" + o.fill + "\"");
    if (o.approximation != "on" && o.approximation != "off")
        return Fail("--approximation must be on or off, not \"" + o.approximation + "\"");
    if (o.precision != "low" && o.precision != "standard" && o.precision != "high" && o.precision != "veryhigh")
        return Fail("--precision must be low, standard, high or veryhigh, not \"" + o.precision + "\"");

    if (!o.screenshot.empty() && !EndsWithPng(o.screenshot))
        return Fail("--screenshot needs a file name ending in .png: " + o.screenshot);
    if (!o.texture.empty() && o.screenshot.empty()) return Fail("--texture colours a --screenshot; give one");

    // Passing an error code selects the filesystem calls that do not throw; a path that cannot be
    // examined simply counts as no regular file.
    std::error_code ec;
    if (std::filesystem::is_directory(o.mesh, ec)) return Fail(o.mesh + ": a folder, not a mesh file");
    if (!std::filesystem::is_regular_file(o.mesh, ec)) return Fail(o.mesh + ": no such file");
    const ObjScan scan = ScanObj(o.mesh);
    if (scan.nonFiniteLine)
        return Fail(o.mesh + ":" + std::to_string(scan.nonFiniteLine) + ": a NaN or infinite coordinate");
    std::string error;
    std::shared_ptr<Engine::Mesh> mesh = Engine::Mesh::LoadObj(o.mesh, error);
    // The scan's count tells a file of some other kind from an OBJ that the loader refused, for
    // which the loader's own message is more useful.
    if (!mesh && scan.vertexLines == 0) return Fail(o.mesh + ": not an OBJ mesh (it has no vertex lines)");
    if (!mesh) return Fail(error.empty() ? o.mesh + ": not a mesh" : error);
    if (mesh->Triangles().empty()) return Fail(o.mesh + ": the mesh has no triangles");
    for (const auto& p : mesh->Vertices())
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return Fail(o.mesh + ": the mesh has a NaN or infinite vertex coordinate");
    {
        // Coordinates near the float limit can still span more than a float
        // holds; and the voxelizer measures edges, whose squared length must
        // fit too (an infinite edge would be sampled without end).
        const Engine::Vector3 size = mesh->GetBounds().Size();
        // Finite corners at -3e38 and 3e38 are 6e38 apart, beyond the float limit. A side of 1e20
        // is finite itself, but its square of 1e40 is not, which is what the length test catches.
        if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(size.z) ||
            !std::isfinite(glm::length(size)))
            return Fail(o.mesh + ": the mesh is too large: its extent overflows single precision");
    }

    std::shared_ptr<Engine::Texture2D> texture;
    if (!o.texture.empty()) {
        texture = Engine::Texture2D::LoadPng(o.texture, error);
        if (!texture) return Fail(error.empty() ? o.texture + ": not a PNG image" : error);
    } else if (!o.screenshot.empty()) {
        // As any OBJ viewer: the diffuse texture its material library names.
        // A missing or unreadable one leaves the model grey, with a warning.
        std::string note;
        // The note can come back filled together with a name, when one library was missing and
        // another had the texture. The warning below is therefore printed only if no texture was
        // loaded.
        const std::string named = MaterialTexture(o.mesh, note);
        if (!named.empty()) {
            std::string bytes;
            // The 1 x 1 size is only a placeholder for LoadImage to replace. The result is handed
            // to texture only on success, so a failed decode never reaches the renderer.
            auto t = std::make_shared<Engine::Texture2D>(1, 1);
            if (Engine::Resources::ReadFile(named, bytes) &&
                t->LoadImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), note))
                texture = t;
            else
                note = named + ": " + (note.empty() ? "cannot be read" : note);
        }
        if (!texture && !note.empty()) std::fprintf(stderr, "voxelwreck: warning: %s; the model stays grey\n", note.c_str());
    }

    Engine::RuntimeConfig config;
    config.headless = true;
    // Declared before the window and the voxel run, so it is destroyed after both: locals go in
    // reverse order.
    Engine::Runtime runtime(config);
    Engine::RegisterRenderComponents();
    // A screenshot needs a GL context, on SDL's offscreen driver (no display).
    std::unique_ptr<Engine::Window> offscreen;
    if (!o.screenshot.empty()) {
        Engine::Screen::SetHeadlessSize(kShotWidth, kShotHeight);
        Engine::Window::Options wo;
        wo.width = kShotWidth;
        wo.height = kShotHeight;
        wo.offscreen = true;
        offscreen = Engine::Window::Open(wo, error);
        if (!offscreen) return Fail("cannot take a screenshot without a GL context: " + error);
        Engine::RenderSystem::Get();
    }
    // The scene builder is empty; the scene merely has to be loaded before the source object and,
    // later, the picture's objects are created.
    Engine::SceneManager::RegisterScene("Voxelize", [](Engine::Scene&) {});
    Engine::SceneManager::LoadScene("Voxelize");

    Engine::GameObject* source = Engine::GameObject::Create(std::filesystem::path(o.mesh).stem().string());
    source->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
    // One material per submesh, and at least one even if the mesh reports no submeshes.
    source->AddComponent<Engine::MeshRenderer>()->SetSharedMaterials(
        std::vector<std::shared_ptr<Engine::Material>>(static_cast<size_t>(std::max(1, mesh->SubMeshCount())),
                                                       MeshVoxelizer::defaultMaterial()));
    ApplySettings(o);
    MeshVoxelizer::sourceObject = source;

    MVoxels::VoxelRun run;
    // The analysis is skipped when the initialization fails, and run.Error() then gives the reason
    // in either case.
    bool ok = run.Initialization() && run.AnalyzeMesh();
    // Cleared before the failure return, so that on both paths the static member does not keep
    // pointing at an object whose runtime ends with this function.
    MeshVoxelizer::sourceObject = nullptr;
    if (!ok) return Fail(run.Error());
    run.ProcessVoxelData();
    // Called for every fill setting, "none" included; the choice itself was made in ApplySettings.
    run.FillCenterSpace();

    // The JSON is written before the picture, so a failed screenshot still leaves the cell file on
    // disk.
    if (!o.out.empty() && !WriteCells(o.out, run, error)) return Fail(error);
    if (!o.screenshot.empty() && !RenderModel(run, texture, o.screenshot, error))
        return Fail("cannot write the screenshot: " + error);

    const auto& ms = run.PhaseMilliseconds();
    const auto& t = run.vData.totalUnit;
    // Reached only when all requested output has been written. The grid and the edge come from the
    // run and not from the options, so they show the values in use after clamping.
    std::printf("cells %zu, centre cells %zu, grid %d x %d x %d, cell edge %.6g, samples %lld, "
                "ms: initialization %.3f, analysis %.3f, processing %.3f, fill %.3f\n",
                run.voxelDict.Size(), run.centerVoxels.size(), t.x, t.y, t.z, run.vData.unitSize.x,
                static_cast<long long>(run.Samples()), ms[MVoxels::VoxelRun::kInitialization],
                ms[MVoxels::VoxelRun::kAnalysis], ms[MVoxels::VoxelRun::kProcessing], ms[MVoxels::VoxelRun::kFill]);
    return 0;
}

void AddVoxelizeCommand(CLI::App& cli, AppOptions& options) {
    // The options registered below keep references to these fields and fill them during parsing,
    // after this function has returned. The callback holds a shared pointer, which keeps them
    // alive until the stored job has run.
    auto vo = std::make_shared<VoxelizeOptions>();
    CLI::App* sub = cli.add_subcommand("voxelize", "Voxelize an OBJ mesh and print the cells and phase timings");
    sub->add_option("mesh", vo->mesh, "The OBJ file (read at scale 1)")->required();
    sub->add_option("--level", vo->level,
                    "Cells along the longest side (clamped to 1..500 as the voxelizer clamps it)")
        ->required();
    sub->add_option("--fill", vo->fill, "Interior fill along an axis: none, x, y or z (default none)");
    sub->add_option("--approximation", vo->approximation, "Drop cells the surface only grazes: on or off (default on)");
    sub->add_option("--precision", vo->precision, "Sampling step: low, standard, high or veryhigh (default standard)");
    sub->add_option("--out", vo->out, "Write the cells as JSON: totalUnit, edge, origin, cells in map order, "
                                      "centerCells as cell indices in fill order");
    sub->add_option("--screenshot", vo->screenshot,
                    "Also render the voxel model (three-quarter view, on a ground, lit) to FILE.png");
    sub->add_option("--texture", vo->texture,
                    "With --screenshot: the PNG whose texels colour the voxels (default: the map_Kd texture of "
                    "the OBJ's material library, else plain grey)");
    // Parsing only stores the job; nothing is voxelized yet. AppOptions is captured by reference,
    // so it must outlive the parsing, while the job itself holds its own pointer to the voxelize
    // options.
    sub->callback([&options, vo] { options.subcommand = [vo] { return RunVoxelize(*vo); }; });
}

} // namespace VoxelWreck
