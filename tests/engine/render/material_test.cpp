/*
 * Tests materials, textures, shader globals and prefabs from file or call through to the values
 * the engine reports. The file-based tests write assets into a temporary folder, point a Runtime
 * at it, register the render components, clear the resource cache, and only then load by path
 * without extension. Broken assets must load as null and leave a telling message in the log, which
 * LogCapture collects. The texture tests build their pixels in code instead.
 */
#include "RenderFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace Engine;

namespace {
// Writes files under a fresh assets folder and points a Runtime at it.
struct AssetDir {
    // The folder lives as long as this object, so it is declared before the Runtime that reads
    // from it and is removed after that Runtime is gone.
    std::filesystem::path root;
    AssetDir() {
        root = std::filesystem::temp_directory_path() / ("vw_render_" + std::to_string(::getpid()));
        // The process id keeps parallel runs apart, but ids are reused, so whatever an earlier run
        // left under this name is deleted first.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Resources" / "Mats");
    }
    ~AssetDir() { std::filesystem::remove_all(root); }
    // The temporary stream closes at the end of the statement, so the text is on disk before any
    // load. A stream does not create folders: the parent of rel must already exist.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(root / "Resources" / rel) << text;
    }
};
} // namespace

TEST(MaterialFile, ReadsShaderColourTextureAndQueue) {
    AssetDir dir;
    {
        Texture2D t(2, 1);
        t.SetPixel(0, 0, {1, 0, 0, 1});
        // Stored as bytes, alpha 0.5 becomes 127.5 and rounds to 128, the value expected from the
        // loaded texture below.
        t.SetPixel(1, 0, {0, 0, 1, 0.5f});
        std::string e;
        ASSERT_TRUE(t.SavePng((dir.root / "Resources" / "Mats" / "Palette.png").string(), e)) << e;
    }
    dir.Write("Mats/Glass.mat", R"({"shader": "transparent", "color": [0.2, 0.4, 0.6, 0.5], "mainTexture": "Mats/Palette", "renderQueue": 3100})");
    dir.Write("Mats/Plain.mat", R"({"shader": "unlit"})");
    dir.Write("Mats/BadShader.mat", R"({"shader": "shiny"})");
    dir.Write("Mats/Typo.mat", R"({"shader": "lit", "colour": [1, 1, 1]})");
    dir.Write("Mats/NoTexture.mat", R"({"shader": "lit", "mainTexture": "Mats/Nowhere"})");
    dir.Write("Mats/NotJson.mat", "{shader: lit");

    RuntimeConfig cfg;
    cfg.assetRoot = dir.root.string();
    Runtime runtime(cfg);
    RegisterRenderComponents();
    // Resource paths such as "Mats/Glass" carry no root, so an entry cached by an earlier test in
    // this process could otherwise answer for the files just written.
    Resources::ClearCache();

    auto glass = Resources::Load<Material>("Mats/Glass");
    ASSERT_TRUE(glass);
    EXPECT_EQ(glass->Shader(), ShaderKind::Transparent);
    EXPECT_EQ(glass->GetColor(), Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(glass->RenderQueue(), 3100);
    ASSERT_TRUE(glass->MainTexture());
    EXPECT_EQ(glass->MainTexture()->Width(), 2);
    EXPECT_EQ(glass->MainTexture()->RawPixels()[1], (Color32{0, 0, 255, 128}));

    auto plain = Resources::Load<Material>("Mats/Plain");
    ASSERT_TRUE(plain);
    // Plain.mat names only a shader, so queue 2000 and white are the defaults for fields left out.
    EXPECT_EQ(plain->RenderQueue(), 2000);
    EXPECT_EQ(plain->GetColor(), Color::White());

    struct Bad { const char* path; const char* says; };
    for (const Bad& b : {Bad{"Mats/BadShader", "'shiny' is not lit"}, Bad{"Mats/Typo", "\"colour\": no such field"},
                         Bad{"Mats/NoTexture", "texture 'Mats/Nowhere' not found"}, Bad{"Mats/NotJson", "not a JSON object"}}) {
        // A fresh capture for each file, so a message from the previous one cannot satisfy this
        // check.
        LogCapture log;
        EXPECT_FALSE(Resources::Load<Material>(b.path)) << b.path;
        EXPECT_TRUE(log.Contains(b.says)) << b.path << ": " << (log.Lines().empty() ? "" : log.Lines()[0].text);
    }
}

TEST(Texture, UnreadableTexturesAreCopiedThroughARenderTexture) {
    Runtime runtime;
    Texture2D src(4, 2);
    // Red encodes the column and green the row, so a copy that is shifted or flipped would differ
    // from the source.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) src.SetPixel(x, y, {x / 4.0f, y / 2.0f, 0, 1});
    // Unreadable stops GetPixel, which then returns clear and logs one error. RawPixels still
    // gives the stored texels, and the checks at the end compare against them.
    src.SetReadable(false);
    {
        LogCapture log;
        EXPECT_EQ(src.GetPixel(1, 1), Color::Clear());
        EXPECT_EQ(log.Count(LogLevel::Error, "not readable"), 1);
    }
    // The copy the voxelizer makes of a palette texture.
    auto rt = RenderTexture::GetTemporary(4, 2, 32);
    Graphics::Blit(src, *rt);
    RenderTexture* previous = RenderTexture::Active();
    // ReadPixels takes its texels from the active render texture, so rt must be active during the
    // read. The previous one is put back before rt is released, so that no released texture stays
    // active.
    RenderTexture::SetActive(rt.get());
    Texture2D copy(4, 2);
    copy.ReadPixels({0, 0, 4, 2}, 0, 0);
    copy.Apply();
    RenderTexture::SetActive(previous);
    RenderTexture::ReleaseTemporary(rt);
    // Texels are stored row by row, so (3, 1) in a texture 4 wide is index 1 * 4 + 3 = 7.
    EXPECT_EQ(copy.GetPixel(3, 1), src.RawPixels()[7].ToColor());
    EXPECT_EQ(copy.GetPixels32(), src.RawPixels());
    // A released temporary is handed out again.
    EXPECT_EQ(RenderTexture::GetTemporary(4, 2, 32), rt);
}

TEST(Texture, WrapModesDecideOutOfRangeTexels) {
    Texture2D t(3, 1);
    // Three different greys, so each lookup shows which texel it reached. Repeat takes 4 to 4 mod
    // 3 = 1, clamp takes 7 to 2 and -3 to 0, and mirror reflects at the edge, taking 3 to 2 and -1
    // to 0.
    t.SetPixels({{0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}});
    EXPECT_EQ(t.GetPixel(4, 0), t.GetPixel(1, 0));  // repeat
    t.SetWrapMode(TextureWrapMode::Clamp);
    EXPECT_EQ(t.GetPixel(7, 0), t.GetPixel(2, 0));
    EXPECT_EQ(t.GetPixel(-3, 0), t.GetPixel(0, 0));
    t.SetWrapMode(TextureWrapMode::Mirror);
    EXPECT_EQ(t.GetPixel(3, 0), t.GetPixel(2, 0));
    EXPECT_EQ(t.GetPixel(-1, 0), t.GetPixel(0, 0));
    LogCapture log;
    EXPECT_FALSE(t.SetPixels({{0, 0, 0, 1}}));
    EXPECT_EQ(log.Count(LogLevel::Error, "1 pixels given for a 3 x 1 texture"), 1);
}

TEST(ShaderGlobals, ArraysKeepTheirFirstLength) {
    Runtime runtime;
    Shader::SetGlobalVectorArray("VERTEXTLIGHT_POSITION", std::vector<Vector4>(4, Vector4(0)));
    // The second call goes by id and passes one vector for an array of four. It overwrites element
    // 0 and leaves the length and the other elements as they were.
    Shader::SetGlobalVectorArray(Shader::PropertyToID("VERTEXTLIGHT_POSITION"), {Vector4(1, 2, 3, 10)});
    auto a = Shader::GetGlobalVectorArray("VERTEXTLIGHT_POSITION");
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0], Vector4(1, 2, 3, 10));
    EXPECT_EQ(a[1], Vector4(0));
    Shader::SetGlobalInt("VERTEXTLIGHT_COUNT", 3);
    EXPECT_EQ(Shader::GetGlobalInt("VERTEXTLIGHT_COUNT"), 3);
    EXPECT_EQ(Shader::PropertyToID("VERTEXTLIGHT_COUNT"), Shader::PropertyToID("VERTEXTLIGHT_COUNT"));
    EXPECT_EQ(Shader::GetGlobalFloat("Unset"), 0.0f);
}

TEST(RenderPrefab, ComponentsReadTheirAssetsByResourcePath) {
    AssetDir dir;
    // AssetDir makes only the Mats folder, and Write would silently produce nothing without this
    // one.
    std::filesystem::create_directories(dir.root / "Resources" / "Prefabs");
    dir.Write("Mats/Red.mat", R"({"shader": "lit", "color": [1, 0, 0, 1]})");
    // The four vertices span 0 to 1 on each axis, which gives the bounds of size (1, 1, 1) checked
    // below.
    dir.Write("Mats/Box.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 1\nf 1 2 3\nf 1 3 4\n");
    dir.Write("Prefabs/Lamp.prefab", R"({"name": "Lamp", "components": [
        {"type": "MeshFilter", "m_mesh": "Mats/Box"},
        {"type": "MeshRenderer", "m_materials": ["Mats/Red", "Mats/Red"], "m_castShadows": false},
        {"type": "Light", "m_type": "Point", "m_range": 4, "m_shadows": "Soft"},
        {"type": "ParticleSystem", "m_bursts": [{"time": 0.5, "count": 3}], "m_startSize": [0.1, 0.2]}],
      "children": [{"name": "Eye", "components": [{"type": "Camera", "m_clearFlags": "Depth", "m_depth": 2}]}]})");
    dir.Write("Prefabs/BadLamp.prefab", R"({"components": [{"type": "MeshRenderer", "m_materials": ["Mats/Nope"]}]})");

    RuntimeConfig cfg;
    cfg.assetRoot = dir.root.string();
    Runtime runtime(cfg);
    RegisterRenderComponents();
    Resources::ClearCache();

    GameObject* tpl = Resources::Load<GameObject>("Prefabs/Lamp");
    ASSERT_TRUE(tpl);
    GameObject* lamp = Instantiate(tpl);
    auto* mr = lamp->GetComponent<MeshRenderer>();
    ASSERT_TRUE(mr);
    ASSERT_EQ(mr->SharedMaterials().size(), 2u);
    // Equality here means the same object: the prefab and a direct load share one cached material.
    // The mesh is likewise shared between template and copy.
    EXPECT_EQ(mr->SharedMaterial(), Resources::Load<Material>("Mats/Red"));
    EXPECT_FALSE(mr->CastShadows());
    ASSERT_TRUE(mr->DrawnMesh());
    EXPECT_EQ(mr->Bounds().Size(), Vector3(1, 1, 1));
    EXPECT_EQ(lamp->GetComponent<MeshFilter>()->SharedMesh(), tpl->GetComponent<MeshFilter>()->SharedMesh());
    EXPECT_EQ(lamp->GetComponent<Light>()->m_type, LightType::Point);
    EXPECT_EQ(lamp->GetComponent<Light>()->m_shadows, LightShadows::Soft);
    EXPECT_EQ(lamp->GetComponent<ParticleSystem>()->m_bursts.at(0).count, 3);
    Camera* eye = lamp->GetTransform()->Find("Eye")->GetComponent<Camera>();
    ASSERT_TRUE(eye);
    EXPECT_EQ(eye->m_clearFlags, CameraClearFlags::Depth);
    // Only the copy takes part in rendering, not the template.
    EXPECT_EQ(Camera::AllCameras(), std::vector<Camera*>{eye});

    LogCapture log;
    // One missing material makes the whole prefab fail to load, and the log names the path that
    // was not found.
    EXPECT_FALSE(Resources::Load<GameObject>("Prefabs/BadLamp"));
    EXPECT_TRUE(log.Contains("Mats/Nope"));
}
