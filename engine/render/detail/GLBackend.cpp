// The GL backend, on an OpenGL 3.3 core or an OpenGL ES 3.0 context (it
// keeps to what both have; the shaders differ in their version line only):
// instanced meshes, a shadow map for the directional light, particles,
// render targets and captures.
//
// A backend belongs to one context (one window's): the render system drops
// it when that context goes and makes a new one for the next.
//
// Sections: programs · GPU caches · frame targets · drawing · factory.
#include "engine/render/detail/RenderBackend.h"

#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/detail/GLShaders.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstring>
#include <unordered_map>

namespace Engine::detail {
namespace {

// ------------------------------------------------------------------ programs

// The first lines of every shader, by the context's profile.
const char* ShaderHeader(bool es) {
    return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
              : "#version 330 core\nprecision highp float;\n";
}

// The header goes in front because GLSL wants the version line before anything else, so a body
// must not bring its own. The profile is asked of the current context, which therefore has to
// exist by now. On failure the shader is deleted, error holds the driver's log, and 0 comes back,
// which GL does not use as a shader name.
GLuint Compile(GLenum type, const char* body, std::string& error) {
    std::string src = std::string(ShaderHeader(!epoxy_is_desktop_gl())) + body;
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// A linked program with its uniform locations. The Set calls write to whichever program is
// current, so glUseProgram(id) has to come first; the values then stay in the program until set
// again, even while another one is in use.
struct Program {
    GLuint id = 0;
    // Filled by Loc on first use. It belongs to the current id, so linking a different program
    // into this object would need it emptied.
    std::unordered_map<std::string, GLint> locations;
    bool Build(const char* vs, const char* fs, std::string& error) {
        GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
        if (!v) return false;
        GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
        if (!f) { glDeleteShader(v); return false; }
        id = glCreateProgram();
        glAttachShader(id, v);
        glAttachShader(id, f);
        glLinkProgram(id);
        // The shaders are still attached, so GL only marks them here and frees them together with
        // the program.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(id, sizeof log, nullptr, log);
            error = std::string("shader program does not link: ") + log;
            // The id stays set after a failed link; the backend's destructor deletes the program
            // along with the others.
            return false;
        }
        return true;
    }
    // Asks GL once per name and remembers the answer. A name the linker dropped gives -1, which is
    // kept as well; glUniform calls ignore location -1, so setting an unused uniform does nothing.
    GLint Loc(const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        GLint l = glGetUniformLocation(id, name);
        locations.emplace(name, l);
        return l;
    }
    void Set(const char* n, int v) { glUniform1i(Loc(n), v); }
    void Set(const char* n, float v) { glUniform1f(Loc(n), v); }
    void Set(const char* n, const Vector2& v) { glUniform2f(Loc(n), v.x, v.y); }
    void Set(const char* n, const Vector3& v) { glUniform3f(Loc(n), v.x, v.y, v.z); }
    void Set(const char* n, const Color& c) { glUniform4f(Loc(n), c.r, c.g, c.b, c.a); }
    // GL_FALSE means no transpose: the matrix is stored column by column, as GL reads it.
    void Set(const char* n, const Matrix4x4& m) { glUniformMatrix4fv(Loc(n), 1, GL_FALSE, &m[0][0]); }
    // For vec3 uniforms fed from a colour; alpha is dropped.
    void Set3(const char* n, const Color& c) { glUniform3f(Loc(n), c.r, c.g, c.b); }
};

// ------------------------------------------------------------------ GPU caches

// A mesh's GPU copy. Meshes whose uvs come per instance share one copy per
// geometry (thousands of voxels, one cube); any other mesh has its own,
// updated in place when the mesh changes and freed with the mesh.
struct GpuMesh {
    // The vertex array remembers the index buffer and the attribute layout, so a draw only binds
    // vao and then points the instance attributes at its batch. Zero means not created yet.
    GLuint vao = 0, vbo = 0, ibo = 0;
    // Counts of the data last uploaded, written by Upload.
    size_t vertices = 0, indices = 0;  // a content-hash match must agree on these too
    uint64_t version = 0;              // the mesh version uploaded (own copies)
    // The m_frame value when MeshFor last returned this copy; EndFrame measures idle time from it.
    uint64_t lastFrame = 0;
    std::shared_ptr<detail::Lifeline> life;  // the mesh's (own copies)
};

// The GPU copy of one Texture2D, uploaded again when the version differs. The lifeline tells
// EndFrame that the texture is gone without touching the texture itself.
struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    uint64_t lastFrame = 0;
    std::shared_ptr<detail::Lifeline> life;
};

// An offscreen image with colour and depth, used for render textures and for captures. Both
// attachments are renderbuffers, so they can be drawn to and read back but not sampled by a
// shader. Copies share the GL names, so only one of them may be released.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0;
    std::shared_ptr<detail::Lifeline> life;  // the render texture's
    void Release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        *this = Target{};
    }
    // Makes the image, or keeps the present one and its contents when the size is unchanged. On a
    // new size the old image is released first and its pixels are lost. Either way the caller has
    // to bind the framebuffer it wants next: a rebuild leaves framebuffer 0 bound, an early return
    // leaves the binding alone.
    bool Make(int width, int height, std::string& error) {
        if (fbo && w == width && h == height) return true;
        Release();
        w = width;
        h = height;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        GLenum st = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        // Only a complete framebuffer may be cleared; clearing an incomplete one would raise a GL
        // error on top of the failure reported below.
        if (st == GL_FRAMEBUFFER_COMPLETE) {
            // A new image holds nothing defined: what a camera with a smaller
            // viewport leaves untouched reads as transparent black.
            glDisable(GL_SCISSOR_TEST);
            // glClear obeys the write masks, so they are opened rather than trusted to be as the
            // last pass left them.
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDepthMask(GL_TRUE);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (st != GL_FRAMEBUFFER_COMPLETE) {
            error = "cannot make a " + std::to_string(w) + " x " + std::to_string(h) + " offscreen image";
            Release();
            return false;
        }
        return true;
    }
};

// Colour blends "over"; alpha adds up towards 1, so that what is drawn over
// an opaque background stays opaque (screenshots show no holes).
void BlendOver() { glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); }

// Frames a shared geometry copy stays without being drawn.
constexpr uint64_t kSharedMeshFrames = 120;

// Keeps GPU copies of what the packets refer to and draws from them. A frame runs from BeginFrame
// through the cameras and overlays to EndFrame, which also sweeps the caches. Framebuffer 0 is the
// window and m_capture.fbo is 0 without a capture, so binding m_capture.fbo selects the right
// output in both cases.
class GLBackend : public RenderBackend {
public:
    // Needs a current context. When it returns false the object may be half built; the destructor
    // copes, since GL ignores deleting the name 0.
    bool Init(std::string& error) {
        // Remembered so that the destructor can tell whether the context its GL names belong to is
        // still the one in place.
        m_generation = Window::ContextGeneration();
        if (!m_mesh.Build((std::string(glsl::kBoxFaces) + glsl::kMeshVS).c_str(), glsl::kMeshFS, error)) return false;
        if (!m_shadow.Build((std::string(glsl::kBoxFaces) + glsl::kShadowVS).c_str(), glsl::kShadowFS, error)) return false;
        if (!m_particle.Build(glsl::kParticleVS, glsl::kParticleFS, error)) return false;
        glGenBuffers(1, &m_instanceVbo);
        glGenVertexArrays(1, &m_particleVao);
        glGenBuffers(1, &m_particleVbo);
        glGenBuffers(1, &m_particleIbo);
        // The attribute pointers and the index buffer binding below are recorded in this vertex
        // array, which is why DrawQuads only has to bind it. Each pointer also captures the array
        // buffer bound at the time of the call, so m_particleVbo comes first.
        glBindVertexArray(m_particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), (void*)offsetof(ParticleVertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), (void*)offsetof(ParticleVertex, uv));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), (void*)offsetof(ParticleVertex, color));
        // The index buffer must be bound while the vertex array is, and the array unbound before
        // anything else touches that binding.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_particleIbo);
        glBindVertexArray(0);
        GLenum e = glGetError();
        if (e != GL_NO_ERROR) { error = "GL error " + std::to_string(e) + " while setting up"; return false; }
        return true;
    }

    ~GLBackend() override {
        // The context may already be gone (the window closed, or another
        // took its place): then so is everything made in it.
        if (Window::ContextGeneration() != m_generation || !SDL_GL_GetCurrentContext()) return;
        for (auto& [k, m] : m_meshes) FreeMesh(m);
        for (auto& [k, m] : m_ownMeshes) FreeMesh(m);
        for (auto& [k, t] : m_textures) glDeleteTextures(1, &t.id);
        for (auto& [k, t] : m_targets) t.Release();
        m_capture.Release();
        if (m_shadowTex) glDeleteTextures(1, &m_shadowTex);
        if (m_shadowFbo) glDeleteFramebuffers(1, &m_shadowFbo);
        glDeleteBuffers(1, &m_instanceVbo);
        glDeleteBuffers(1, &m_particleVbo);
        glDeleteBuffers(1, &m_particleIbo);
        glDeleteVertexArrays(1, &m_particleVao);
        glDeleteProgram(m_mesh.id);
        glDeleteProgram(m_shadow.id);
        glDeleteProgram(m_particle.id);
    }

    bool IsGL() const override { return true; }

    void BeginFrame(int w, int h) override {
        // Counted before any drawing, so everything used this frame is stamped with the new number
        // and has an age of 0 in EndFrame.
        ++m_frame;
        m_screenW = w;
        m_screenH = h;
    }

    void EndFrame() override {
        // GPU copies go with their mesh, texture or render texture; shared
        // geometry once nothing has drawn it for a while.
        if (m_frame % 30 == 0) {
            // The sweep runs on every 30th frame, so a copy lives somewhat longer than the limit.
            // Last drawn in frame 100, it is 110 frames old at frame 210 and stays; at frame 240
            // it is 140 old and goes. A mesh drawn again later is simply uploaded again.
            std::erase_if(m_meshes, [&](auto& kv) {
                if (m_frame - kv.second.lastFrame < kSharedMeshFrames) return false;
                FreeMesh(kv.second);
                return true;
            });
            // An own copy goes at the first sweep after its mesh dies, or after 600 frames without
            // use while the mesh lives. MeshFor sets life as it creates the entry, so it can be
            // read here without a null check.
            std::erase_if(m_ownMeshes, [&](auto& kv) {
                if (kv.second.life->alive && m_frame - kv.second.lastFrame < 600) return false;
                FreeMesh(kv.second);
                return true;
            });
            // The same rule as for own meshes; TextureFor sets life when it creates the entry.
            std::erase_if(m_textures, [&](auto& kv) {
                if (kv.second.life->alive && m_frame - kv.second.lastFrame < 600) return false;
                glDeleteTextures(1, &kv.second.id);
                return true;
            });
        }
        // Render textures come and go with cameras; their images go with them.
        std::erase_if(m_targets, [&](auto& kv) {
            // An entry whose image could not be made has no life yet, since DrawCamera sets it
            // only after Make succeeds. It counts as dead and is dropped here.
            if (kv.second.life && kv.second.life->alive) return false;
            // Releasing a copy is enough: it carries the same GL names, and the entry itself is
            // erased right after.
            Target(kv.second).Release();
            return true;
        });
        GLenum e = glGetError();
        // Reported once per backend, so that an error repeating every frame does not flood the
        // log.
        if (e != GL_NO_ERROR && !m_reportedError) {
            m_reportedError = true;
            Log::Error("GL error " + std::to_string(e) + " while rendering");
        }
        // Leaves the output bound, whichever image the last camera drew into.
        glBindFramebuffer(GL_FRAMEBUFFER, m_capture.fbo);
    }

    void ClearOutput(const Color& c) override {
        glBindFramebuffer(GL_FRAMEBUFFER, m_capture.fbo);
        // Scissor and write masks limit glClear; left over from an earlier pass they would leave
        // parts of the output uncleared.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, m_capture.fbo ? m_capture.w : m_screenW, m_capture.fbo ? m_capture.h : m_screenH);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // A positive size sends the output into an offscreen image from now on; zero or less frees
    // that image and returns to the window. Asking for the present size again keeps the image and
    // its contents.
    bool SetCaptureTarget(int w, int h, std::string& error) override {
        if (w <= 0 || h <= 0) {
            m_capture.Release();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return true;
        }
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
        // Checked up front for a clear message, and before Make, so that a size that is too large
        // leaves an existing capture image as it was.
        if (w > maxSize || h > maxSize) {
            error = "a " + std::to_string(w) + " x " + std::to_string(h) + " image is larger than this GL allows (" +
                    std::to_string(maxSize) + ")";
            return false;
        }
        return m_capture.Make(w, h, error);
    }

    // Reads the capture image if there is one, otherwise the window's framebuffer at the size
    // given to BeginFrame. Rows come bottom first, as GL stores them, and are not flipped here. A
    // size of zero or less returns false with rgba untouched.
    bool ReadOutput(std::vector<uint8_t>& rgba, int& w, int& h) override {
        glBindFramebuffer(GL_FRAMEBUFFER, m_capture.fbo);
        w = m_capture.fbo ? m_capture.w : m_screenW;
        h = m_capture.fbo ? m_capture.h : m_screenH;
        if (w <= 0 || h <= 0) return false;
        // Widened before multiplying so that the product is not computed in int. 640 x 480 gives
        // 1228800 bytes.
        rgba.resize(static_cast<size_t>(w) * h * 4);
        // Rows are written without padding, which the buffer size above counts on.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return glGetError() == GL_NO_ERROR;
    }

    void DrawCamera(const CameraPacket& p, const ShaderGlobalsView& g, BackendStats& stats) override;
    void DrawOverlay(const std::vector<OverlayDraw>& draws, int w, int h, BackendStats& stats) override;

    // Copies a render texture's image into its CPU pixels, which must have room for width x height
    // x 4 bytes. If no camera has drawn into it, or it changed size since, there is no matching
    // image and the CPU pixels stay as they are.
    void ReadTarget(RenderTexture& rt) override {
        auto it = m_targets.find(rt.InstanceId());
        if (it == m_targets.end() || !it->second.fbo || it->second.w != rt.Width() || it->second.h != rt.Height()) return;
        glBindFramebuffer(GL_FRAMEBUFFER, it->second.fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, rt.Width(), rt.Height(), GL_RGBA, GL_UNSIGNED_BYTE, rt.CpuPixels().data());
        glBindFramebuffer(GL_FRAMEBUFFER, m_capture.fbo);
    }

    GpuCounts Resident() const override {
        return {static_cast<int>(m_meshes.size() + m_ownMeshes.size()), static_cast<int>(m_textures.size()),
                static_cast<int>(m_targets.size())};
    }

private:
    void FreeMesh(const GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    GpuMesh& MeshFor(const Mesh& mesh, bool instanceUV);
    void Upload(GpuMesh& g, const Mesh& mesh);
    GLuint TextureFor(const Texture2D* t);
    void BindInstances(size_t firstInstance);
    void ShadowPass(const CameraPacket& p, const std::vector<size_t>& offsets, BackendStats& stats);
    void DrawOne(const DrawBatch& b, size_t offset, BackendStats& stats);
    void DrawParticles(const CameraPacket& p, const ParticleBatch& b, BackendStats& stats);
    void DrawQuads(const std::vector<ParticleVertex>& vertices);

    Program m_mesh, m_shadow, m_particle;
    std::unordered_map<uint64_t, GpuMesh> m_meshes;     // shared, by geometry
    std::unordered_map<uint64_t, GpuMesh> m_ownMeshes;  // by mesh id
    // By texture id.
    std::unordered_map<uint64_t, GpuTexture> m_textures;
    std::unordered_map<uint64_t, Target> m_targets;  // by render texture id
    // Released state, with fbo 0, means output goes to the window.
    Target m_capture;
    // One instance buffer serves all mesh draws and is refilled by DrawCamera. The particle
    // objects serve particles and overlays alike.
    GLuint m_instanceVbo = 0, m_particleVao = 0, m_particleVbo = 0, m_particleIbo = 0;
    GLuint m_shadowTex = 0, m_shadowFbo = 0;
    // Side of the present shadow map in texels, 0 until the first shadow pass.
    int m_shadowSize = 0;
    uint64_t m_frame = 0;
    int m_screenW = 0, m_screenH = 0;
    bool m_reportedError = false;
    uint64_t m_generation = 0;
    // The vectors here and below are kept between calls for their capacity, so that a steady scene
    // does not allocate each frame.
    std::vector<DrawInstance> m_instanceData;
    // Index of each batch's first instance in the instance buffer, parallel to the packet's opaque
    // and transparentBatches.
    std::vector<size_t> m_opaqueAt, m_transAt;
    uint64_t m_uploadedStamp = 0;  // the packet whose instances the buffer holds
    uint64_t m_shadowStamp = 0;    // the packet the shadow map was drawn for
    // The light matrix the shadow map was drawn with; together with m_shadowStamp it decides
    // whether the map can be kept.
    Matrix4x4 m_shadowViewProj{0};
    std::vector<uint32_t> m_particleIndices;
    // The layout of a mesh vertex in its buffer; Upload describes it to GL by offsetof, so both
    // change together.
    struct Vertex { float p[3], n[3], uv[2]; };
    std::vector<Vertex> m_uploadVertices;
    std::vector<uint32_t> m_uploadIndices;
    std::vector<ParticleVertex> m_overlayVertices;
};

// Finds or makes the GPU copy of a mesh and marks it used this frame. It may upload, which ends
// with no vertex array bound, so callers bind the vao after this call. The reference stays valid
// while other entries are added, until the entry is erased by EndFrame.
GpuMesh& GLBackend::MeshFor(const Mesh& mesh, bool instanceUV) {
    if (!instanceUV) {
        auto [it, fresh] = m_ownMeshes.try_emplace(mesh.InstanceId());
        GpuMesh& g = it->second;
        g.lastFrame = m_frame;
        if (fresh) g.life = mesh.Life();
        // An edited mesh keeps its GL names and only has its data replaced.
        if (fresh || g.version != mesh.Version()) {
            Upload(g, mesh);
            g.version = mesh.Version();
        }
        return g;
    }
    auto [it, fresh] = m_meshes.try_emplace(mesh.GetRenderKey().geometryHash);
    GpuMesh& g = it->second;
    g.lastFrame = m_frame;
    // Two meshes with one hash: the later one replaces the copy.
    if (fresh || g.vertices != mesh.Vertices().size() || g.indices != mesh.Triangles().size()) Upload(g, mesh);
    return g;
}

// Fills the vertex and index buffers from the mesh and, the first time, creates them and sets up
// the vertex array. The buffer names do not change on later uploads, so the attribute setup
// recorded in the vertex array remains good.
void GLBackend::Upload(GpuMesh& g, const Mesh& mesh) {
    g.vertices = mesh.Vertices().size();
    g.indices = mesh.Triangles().size();
    const auto& vs = mesh.Vertices();
    const auto& ns = mesh.Normals();
    const auto& uvs = mesh.UV();
    std::vector<Vertex>& data = m_uploadVertices;
    data.resize(vs.size());
    // Normals or uvs that do not match the vertices one for one are ignored as a whole: each
    // vertex then gets an up normal or uv (0, 0).
    bool hasN = ns.size() == vs.size(), hasUV = uvs.size() == vs.size();
    for (size_t i = 0; i < vs.size(); ++i) {
        Vector3 n = hasN ? ns[i] : Vector3(0, 1, 0);
        Vector2 uv = hasUV ? uvs[i] : Vector2(0);
        data[i] = {{vs[i].x, vs[i].y, vs[i].z}, {n.x, n.y, n.z}, {uv.x, uv.y}};
    }
    // Indices past the vertices (a mesh edited between calls) draw vertex 0.
    std::vector<uint32_t>& idx = m_uploadIndices;
    // Copied because the indices may be altered below and the mesh is const.
    idx.assign(mesh.Triangles().begin(), mesh.Triangles().end());
    for (uint32_t& i : idx)
        if (i >= vs.size()) i = 0;
    bool fresh = g.vao == 0;
    if (fresh) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(Vertex)), data.data(), GL_STATIC_DRAW);
    // With the vertex array bound, this binding becomes part of it; that is how the draw calls
    // find their indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    if (fresh) {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, p));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, n));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
        // Attributes 3 to 6 take the model matrix by columns, 7 the instance uv and 8 the covered
        // faces. Divisor 1 advances them per instance instead of per vertex. Their pointers are
        // left to BindInstances, as they depend on the batch.
        for (GLuint a = 3; a <= 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    glBindVertexArray(0);
}

// Returns the GL texture for t, uploading it if it is new or its version changed; null stands for
// the white texture. An upload binds the texture on the active unit, so callers select unit 0
// first to keep the shadow map on unit 1 in place.
GLuint GLBackend::TextureFor(const Texture2D* t) {
    if (!t) t = Texture2D::White().get();
    auto [it, fresh] = m_textures.try_emplace(t->InstanceId());
    GpuTexture& g = it->second;
    g.lastFrame = m_frame;
    if (fresh) g.life = t->Life();
    if (!fresh && g.version == t->Version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->RawPixels().data());
    // Only trilinear textures get mipmaps. The others need a minifying filter without mipmaps,
    // because GL's default one expects them and would treat the texture as incomplete.
    bool mips = t->GetFilterMode() == FilterMode::Trilinear;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    GLint mag = t->GetFilterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = mips ? GL_LINEAR_MIPMAP_LINEAR : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    GLint wrap = t->GetWrapMode() == TextureWrapMode::Clamp    ? GL_CLAMP_TO_EDGE
                 : t->GetWrapMode() == TextureWrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                               : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Filter and wrap are set along with the pixels, so a change to them reaches GL only when the
    // version changes too.
    g.version = t->Version();
    return g.id;
}

// Points the instance attributes of the bound vertex array at the batch that starts at instance
// first. GL 3.3 and ES 3.0 have no base instance in their draw calls, so the start is moved by
// shifting the pointers. It has to follow glBindVertexArray, for every draw, since batches sharing
// a mesh share its vertex array.
void GLBackend::BindInstances(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    const size_t stride = sizeof(DrawInstance);
    // With a buffer bound, GL takes the pointer as a byte offset into it. A matrix column is four
    // floats, 16 bytes, so column 2 of the first instance starts 32 bytes into its model.
    const char* base = reinterpret_cast<const char*>(first * stride);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, base + offsetof(DrawInstance, model) + c * 16);
    glVertexAttribPointer(7, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(DrawInstance, uv));
    glVertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, stride, base + offsetof(DrawInstance, covered));
}

// Draws the shadow casters' depth as seen from the light, or keeps the present map if nothing it
// depends on changed. Batches outside the view are drawn too, since their shadows may fall into
// it. It counts on DrawCamera having filled the instance buffer and enabled the depth test, and
// leaves its own framebuffer, viewport, program and culling state behind.
void GLBackend::ShadowPass(const CameraPacket& p, const std::vector<size_t>& offsets, BackendStats& stats) {
    // A setting of 100 gives a map of 256, and one of 8000 gives 4096.
    int size = std::clamp(p.settings.shadowMapSize, 256, 4096);
    if (size != m_shadowSize) {
        if (m_shadowTex) glDeleteTextures(1, &m_shadowTex);
        if (!m_shadowFbo) glGenFramebuffers(1, &m_shadowFbo);
        glGenTextures(1, &m_shadowTex);
        glBindTexture(GL_TEXTURE_2D, m_shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, a shadow sampler returns the result of testing a reference depth
        // against the stored one, and linear filtering blends neighbouring results into a softer
        // edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTex, 0);
        // The framebuffer has depth only, so colour drawing and reading are both switched off. The
        // plural glDrawBuffers is used because ES 3.0 lacks the single form.
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        m_shadowSize = size;
        // The new texture is empty. Stamp 0 cannot match below, so the map is drawn again even if
        // the scene stood still.
        m_shadowStamp = 0;
    }
    // Nothing moved and the light's box is the same: the map still holds.
    if (p.instanceStamp && p.instanceStamp == m_shadowStamp && p.shadowViewProj == m_shadowViewProj) {
        // Counts the batches the kept map was drawn from, by the same condition as the loop below,
        // so the statistics do not drop when the pass is skipped.
        for (const DrawBatch& b : p.opaque) stats.shadowDrawCalls += b.castShadows && !b.instances.empty();
        return;
    }
    // A packet with stamp 0 makes no promise about its instances, so its map is not reused.
    m_shadowStamp = p.instanceStamp;
    m_shadowViewProj = p.shadowViewProj;
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glViewport(0, 0, m_shadowSize, m_shadowSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);  // single-sided planes cast too
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more on steep surfaces, so that a lit surface
    // does not shadow itself through rounding.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(m_shadow.id);
    m_shadow.Set("u_viewProj", p.shadowViewProj);
    for (size_t i = 0; i < p.opaque.size(); ++i) {
        const DrawBatch& b = p.opaque[i];
        if (!b.castShadows || b.instances.empty()) continue;
        GpuMesh& gm = MeshFor(*b.mesh, b.instanceUV);
        glBindVertexArray(gm.vao);
        BindInstances(offsets[i]);
        SubMeshDescriptor sm = b.mesh->GetSubMesh(b.subMesh);
        // The index offset is in bytes, and indices are 4 bytes each: a sub-mesh starting at index
        // 36 begins at byte 144.
        glDrawElementsInstanced(GL_TRIANGLES, sm.indexCount, GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<uintptr_t>(sm.indexStart) * 4),
                                static_cast<GLsizei>(b.instances.size()));
        ++stats.shadowDrawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws one batch into the camera's output. The mesh program must be in use with the camera's
// uniforms set, and offset must be the batch's place in the instance buffer; only what differs
// between batches is set here.
void GLBackend::DrawOne(const DrawBatch& b, size_t offset, BackendStats& stats) {
    const Material& m = *b.material;
    // Particle materials are unlit on meshes too.
    int mode = m.Shader() == ShaderKind::Lit ? 0 : m.Shader() == ShaderKind::Transparent ? 2 : 1;
    m_mesh.Set("u_mode", mode);
    m_mesh.Set("u_color", m.GetColor());
    m_mesh.Set("u_instanceUV", b.instanceUV ? 1 : 0);
    m_mesh.Set("u_receive", b.receiveShadows ? 1 : 0);
    // TextureFor may bind while uploading, so unit 0 is selected before it runs.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(m.MainTexture().get()));
    GpuMesh& gm = MeshFor(*b.mesh, b.instanceUV);
    glBindVertexArray(gm.vao);
    BindInstances(offset);
    SubMeshDescriptor sm = b.mesh->GetSubMesh(b.subMesh);
    glDrawElementsInstanced(GL_TRIANGLES, sm.indexCount, GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(sm.indexStart) * 4),
                            static_cast<GLsizei>(b.instances.size()));
    ++stats.drawCalls;
    stats.instances += static_cast<int>(b.instances.size());
}

// Draws vertices as quads of four with the particle layout, under the program, texture and
// blending the caller has set. Vertices beyond a multiple of four are not drawn: 10 vertices make
// 2 quads and 12 indices.
void GLBackend::DrawQuads(const std::vector<ParticleVertex>& vertices) {
    size_t quads = vertices.size() / 4;
    glBindVertexArray(m_particleVao);
    // The index pattern is the same for any set of quads, so the list only grows and smaller draws
    // use its front. Quad 1 adds 4, 5, 6, 4, 6, 7.
    if (m_particleIndices.size() < quads * 6) {
        size_t have = m_particleIndices.size() / 6;
        for (size_t q = have; q < quads; ++q)
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m_particleIndices.push_back(static_cast<uint32_t>(q * 4 + k));
        // This writes to the index buffer recorded in m_particleVao, so the vertex array has to be
        // bound above.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_particleIndices.size() * 4),
                     m_particleIndices.data(), GL_DYNAMIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ParticleVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
}

// Draws one particle system between the transparent meshes, with the blending and depth state
// DrawCamera has set. Without a material it is drawn untextured in white.
void GLBackend::DrawParticles(const CameraPacket& p, const ParticleBatch& b, BackendStats& stats) {
    glUseProgram(m_particle.id);
    m_particle.Set("u_viewProj", p.projection * p.view);
    m_particle.Set("u_color", b.material ? b.material->GetColor() : Color::White());
    const Texture2D* tex = b.material ? b.material->MainTexture().get() : nullptr;
    m_particle.Set("u_textured", tex ? 1 : 0);
    m_particle.Set("u_tex", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(tex));
    // Left off afterwards; DrawCamera turns culling on again before each transparent mesh batch.
    glDisable(GL_CULL_FACE);
    DrawQuads(b.vertices);
    ++stats.drawCalls;
    stats.instances += static_cast<int>(b.vertices.size() / 4);
    // DrawOne sets uniforms without choosing a program, so the mesh program is put back. Its
    // camera and light uniforms are still in it.
    glUseProgram(m_mesh.id);
}

// Draws flat quads over the finished output in the order given, later ones on top. Positions are
// in a w x h space with the origin at the bottom left, as the projection below sets up.
void GLBackend::DrawOverlay(const std::vector<OverlayDraw>& draws, int w, int h, BackendStats& stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, m_capture.fbo);
    glViewport(0, 0, w, h);
    // With the depth test off GL does not write depth either, so the overlay leaves the depth
    // buffer unchanged.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    BlendOver();
    glUseProgram(m_particle.id);
    m_particle.Set("u_viewProj", Matrix4x4(glm::ortho(0.0f, float(w), 0.0f, float(h), -1.0f, 1.0f)));
    m_particle.Set("u_color", Color::White());
    m_particle.Set("u_textured", 1);  // untextured draws sample white
    m_particle.Set("u_tex", 0);
    glActiveTexture(GL_TEXTURE0);
    std::vector<ParticleVertex>& verts = m_overlayVertices;
    for (const OverlayDraw& d : draws) {
        if (d.vertices.size() < 4) continue;
        // The clip goes to glScissor unchanged, so it is in pixels from the bottom left. A clip
        // without area means the draw is not clipped, and the scissor must then be switched off in
        // case the previous draw set one.
        if (d.clip.width > 0 && d.clip.height > 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(d.clip.x, d.clip.y, d.clip.width, d.clip.height);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, TextureFor(d.texture.get()));
        verts.clear();
        for (const OverlayVertex& v : d.vertices) verts.push_back({Vector3(v.position, 0.0f), v.uv, v.color});
        DrawQuads(verts);
        ++stats.drawCalls;
    }
    // Scissor off matters beyond this call: a shadow pass clears its map without setting the
    // scissor itself.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

// Draws one camera: instances up, shadow map, output bound and cleared, opaque batches, then
// transparent things. The shadow pass comes before the output is bound because it binds its own
// framebuffer and viewport, and after the upload because it draws from the same buffer.
void GLBackend::DrawCamera(const CameraPacket& p, const ShaderGlobalsView& g, BackendStats& stats) {
    // All instances of the camera go up in one buffer, unless it already
    // holds them (nothing moved since).
    std::vector<size_t>& opaqueAt = m_opaqueAt;
    std::vector<size_t>& transAt = m_transAt;
    opaqueAt.resize(p.opaque.size());
    transAt.resize(p.transparentBatches.size());
    size_t at = 0;
    // Offsets are worked out even when the upload is skipped. Opaque batches of 3 and 5 instances
    // start at 0 and 3, and the first transparent batch at 8. Batches outside the view count too,
    // as the shadow pass needs them.
    for (size_t i = 0; i < p.opaque.size(); ++i) { opaqueAt[i] = at; at += p.opaque[i].instances.size(); }
    for (size_t i = 0; i < p.transparentBatches.size(); ++i) { transAt[i] = at; at += p.transparentBatches[i].instances.size(); }
    // Stamp 0 always uploads. The fill order below must match the offsets above: opaque first,
    // then transparent.
    if (!p.instanceStamp || p.instanceStamp != m_uploadedStamp) {
        m_instanceData.clear();
        for (const DrawBatch& b : p.opaque) m_instanceData.insert(m_instanceData.end(), b.instances.begin(), b.instances.end());
        for (const DrawBatch& b : p.transparentBatches)
            m_instanceData.insert(m_instanceData.end(), b.instances.begin(), b.instances.end());
        glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceData.size() * sizeof(DrawInstance)),
                     m_instanceData.empty() ? nullptr : m_instanceData.data(), GL_STREAM_DRAW);
        m_uploadedStamp = p.instanceStamp;
    }

    // Set before the shadow pass, which relies on the depth test and does not set it itself.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    bool shadows = p.shadowMode != 0;
    if (shadows) ShadowPass(p, opaqueAt, stats);

    // The camera's output.
    GLuint fbo = m_capture.fbo;
    if (p.target) {
        std::string error;
        Target& t = m_targets[p.target->InstanceId()];
        if (!t.Make(p.target->Width(), p.target->Height(), error)) {
            Log::Error("Camera target: " + error);
            return;
        }
        // Set only once the image exists; from here on EndFrame keeps the image for as long as the
        // render texture lives.
        t.life = p.target->Life();
        fbo = t.fbo;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(p.viewport[0], p.viewport[1], p.viewport[2], p.viewport[3]);
    // The viewport does not limit glClear but the scissor does; without it, a camera covering part
    // of the output would wipe the rest.
    glEnable(GL_SCISSOR_TEST);
    glScissor(p.viewport[0], p.viewport[1], p.viewport[2], p.viewport[3]);
    GLbitfield clear = 0;
    if (p.clearColor) {
        glClearColor(p.background.r, p.background.g, p.background.b, p.background.a);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (p.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (clear) glClear(clear);
    glDisable(GL_SCISSOR_TEST);

    glUseProgram(m_mesh.id);
    m_mesh.Set("u_viewProj", p.projection * p.view);
    m_mesh.Set("u_shadowViewProj", p.shadowViewProj);
    m_mesh.Set("u_tex", 0);
    // Texture unit numbers: DrawOne binds the material's texture on 0, and the shadow map is bound
    // on 1 below.
    m_mesh.Set("u_shadowMap", 1);
    m_mesh.Set("u_hasSun", p.hasDirectional ? 1 : 0);
    m_mesh.Set("u_sunDir", p.directional.direction);
    m_mesh.Set3("u_sunColor", p.directional.color);
    m_mesh.Set3("u_ambSky", p.settings.ambientSky * p.settings.ambientIntensity);
    m_mesh.Set3("u_ambGround", p.settings.ambientGround * p.settings.ambientIntensity);
    m_mesh.Set("u_shadowMode", shadows ? p.shadowMode : 0);
    m_mesh.Set("u_shadowStrength", p.shadowStrength);
    // The size of one texel in shadow map coordinates, 1/2048 for a map of 2048. The lower bound
    // of 1 avoids dividing by zero while no map has been made.
    m_mesh.Set("u_shadowTexel", Vector2(1.0f / std::max(m_shadowSize, 1)));
    m_mesh.Set("u_shadowTexelWorld", p.shadowTexelWorld);
    m_mesh.Set("u_shadowDepthRange", std::max(p.shadowDepthRange, 1e-6f));
    // Point lights: the scene's own first, then the vertex point lights.
    constexpr int kLights = kMaxPointLights + 4;
    Vector4 pos[kLights], col[kLights];
    int n = 0;
    for (const LightData& l : p.pointLights)
        if (n < kMaxPointLights) { pos[n] = Vector4(l.position, l.range); col[n] = Vector4(l.color.r, l.color.g, l.color.b, 1); ++n; }
    // The count comes from shader globals and may be anything: -3 becomes 0 and 9 becomes 4. The
    // loop also stops at the end of the shorter array.
    int vl = std::clamp(g.vertexLightCount, 0, 4);
    for (int i = 0; i < vl && n < kLights; ++i) {
        if (i >= static_cast<int>(g.vertexLightPosition.size()) || i >= static_cast<int>(g.vertexLightColor.size())) break;
        pos[n] = g.vertexLightPosition[i];
        col[n] = g.vertexLightColor[i];
        ++n;
    }
    m_mesh.Set("u_pointCount", n);
    // The name of a uniform array stands for its first element, and GL fills the rest from there.
    // u_pointCount tells how many entries count.
    glUniform4fv(m_mesh.Loc("u_pointPos"), kLights, &pos[0][0]);
    glUniform4fv(m_mesh.Loc("u_pointColor"), kLights, &col[0][0]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? m_shadowTex : 0);

    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // engine triangles wind clockwise as seen from the front
    for (size_t i = 0; i < p.opaque.size(); ++i)
        if (p.opaque[i].visible && !p.opaque[i].instances.empty()) DrawOne(p.opaque[i], opaqueAt[i], stats);

    glEnable(GL_BLEND);
    BlendOver();
    // Transparent things are still hidden by opaque ones but write no depth, so they do not cut
    // holes in each other; their order comes from the back-to-front list.
    glDepthMask(GL_FALSE);
    for (const TransparentItem& t : p.transparent) {
        // Index 0 is a valid batch and -1 means none. An item with neither index draws nothing.
        if (t.batch >= 0) {
            glEnable(GL_CULL_FACE);
            DrawOne(p.transparentBatches[t.batch], transAt[t.batch], stats);
        } else if (t.particles >= 0) {
            DrawParticles(p, p.particleBatches[t.particles], stats);
        }
    }
    // Depth writes go back on, since a depth clear has no effect while they are off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);

    // A target's CPU copy is read back when someone asks for its pixels.
    if (p.target) glBindFramebuffer(GL_FRAMEBUFFER, m_capture.fbo);
}

} // namespace

// ------------------------------------------------------------------ factory

std::unique_ptr<RenderBackend> CreateGLBackend(std::string& error) {
    // Comes first, because the version queries below need a current context.
    if (!SDL_GL_GetCurrentContext()) {
        error = "no current GL context";
        return nullptr;
    }
    // Desktop GL from 3.3, or OpenGL ES from 3.0: the same calls and shaders.
    bool desktop = epoxy_is_desktop_gl();
    // epoxy gives the version as ten times the major plus the minor number: 3.3 is 33 and 4.6 is
    // 46. Dividing by 10 and taking the remainder gives the two parts back for the message.
    int need = desktop ? 33 : 30;
    if (epoxy_gl_version() < need) {
        error = std::string(desktop ? "OpenGL 3.3" : "OpenGL ES 3.0") + " is needed, the context has " +
                std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    auto b = std::make_unique<GLBackend>();
    // Init has filled error; the half-built backend is destroyed on return and frees what it had
    // made.
    if (!b->Init(error)) return nullptr;
    return b;
}

} // namespace Engine::detail
