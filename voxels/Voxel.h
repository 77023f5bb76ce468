#pragma once
// Voxel: one surface cell of a voxel model, a small physics cube. It floats
// in place (weightless, dynamic) until the gameplay sets it loose; it can be
// painted, scaled away, shaken and put back.
//
// The voxel owns m_mesh (made with it, destroyed with it); a voxel reused
// from the pool keeps it and UpdateVoxel refills it. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

#include <memory>

namespace Engine {
class BoxCollider;
class Mesh;
class MeshRenderer;
class Rigidbody;
class Sequence;
}

namespace MVoxels {

class Voxel : public Engine::Component {
    VW_COMPONENT(Voxel)
public:
    Voxel();
    ~Voxel() override;

    void Init(const Engine::Vector3& initPos, int32_t id);
    // The whole voxel shows one texel: mesh's geometry, every coordinate uv.
    void UpdateVoxel(const std::shared_ptr<Engine::Mesh>& mesh, const Engine::Vector2& uv);
    // Shows a mesh shared by the model's voxels. Its own mesh is emptied, so
    // that the box fits what it shows and not a mesh of an earlier use.
    void ShowSharedMesh(const std::shared_ptr<Engine::Mesh>& mesh);
    // Fits the box to the mesh and leaves the voxel floating, weightless, at rest.
    void UpdateCollider();
    // Stops the shake sequence; at rest (no velocity, no spin), weightless,
    // the current paint; not active.
    void Reset();
    // Shrinks to nothing after 0.5 s.
    void ActiveReset();
    // Uniform local scale to `scale` over `duration` after 0.5 s (independent of the shake sequence).
    void ScaleChange(float scale, float duration, Engine::Ease ease);
    // Counts the voxel as set loose (the host counts each id once).
    void ActiveLayer();
    void ColorReset();
    // `color`: the game's colour enumeration value.
    void Paint(int32_t color);
    // A two-second position and rotation shake; ignored while a sequence plays.
    void Wigle();
    // A short jolt and twist; ignored while a sequence plays.
    void Lightning();

    bool IsActive() const { return m_isActive; }
    int32_t Id() const { return m_id; }
    const Engine::Vector3& InitPosition() const { return m_initPos; }
    const std::shared_ptr<Engine::Mesh>& OwnMesh() const { return m_mesh; }
    Engine::Rigidbody* Body() const { return m_rigid; }
    Engine::BoxCollider* Collider() const { return m_col; }
    Engine::MeshRenderer* Renderer() const { return m_meshRenderer; }
    // The shake sequence while one exists.
    const std::shared_ptr<Engine::Sequence>& CurrentSequence() const { return m_sequence; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::BoxCollider* m_col = nullptr;
    Engine::Rigidbody* m_rigid = nullptr;
    Engine::MeshRenderer* m_meshRenderer = nullptr;
    int32_t m_id = 0;
    Engine::Vector3 m_initPos{0, 0, 0};
    std::shared_ptr<Engine::Mesh> m_mesh;
    std::shared_ptr<Engine::Sequence> m_sequence;
    bool m_isActive = false;
};

} // namespace MVoxels
