#pragma once
// Transform: position, rotation and scale of a game object, relative to its
// parent, and the ordered list of its children (the sibling order).
// Every GameObject has exactly one; it cannot be removed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string_view>
#include <vector>

namespace Engine {

class Scene;
namespace detail {
GameObject* InstantiateInto(const GameObject* original, Transform* parent, Scene* scene);
}

class Transform : public Component {
    VW_COMPONENT(Transform)
public:
    // Local (relative to the parent).
    const Vector3& LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vector3& p) { m_localPosition = p; }
    const Quaternion& LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& q) { m_localRotation = glm::normalize(q); }
    const Vector3& LocalScale() const { return m_localScale; }
    void SetLocalScale(const Vector3& s) { m_localScale = s; }
    // Degrees, each in [0, 360).
    Vector3 LocalEulerAngles() const { return QuaternionToEuler(m_localRotation); }
    void SetLocalEulerAngles(const Vector3& deg) { m_localRotation = EulerToQuaternion(deg); }

    // World.
    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const { return QuaternionToEuler(Rotation()); }
    void SetEulerAngles(const Vector3& deg) { SetRotation(EulerToQuaternion(deg)); }
    // The world scale, ignoring skew.
    Vector3 LossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Matrix4x4 LocalMatrix() const;
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;

    Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }
    Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }
    Vector3 Right() const { return Rotation() * Vector3(1, 0, 0); }

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(Rotation()) * d; }

    void Translate(const Vector3& delta, bool worldSpace = false);
    // Rotates by Euler degrees about local axes (or world axes).
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& target, const Vector3& up = Vector3(0, 1, 0));

    // Hierarchy.
    Transform* Parent() const { return m_parent; }
    // keepWorld: keep the world pose (the local values change); otherwise
    // keep the local values. A null parent moves the object to the root of
    // its scene. Re-parenting under a descendant of itself is refused.
    void SetParent(Transform* parent, bool keepWorld = true);
    Transform* Root();
    int ChildCount() const { CloseGaps(); return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { CloseGaps(); return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* parent) const;
    // Finds a descendant by a path of names separated by '/', relative to this.
    Transform* Find(std::string_view path) const;
    // Path from the root, "Root/Child/Grandchild".
    std::string Path() const;

    template <class V> void Reflect(V&) {}

private:
    friend class GameObject;
    friend class Runtime;
    friend GameObject* detail::InstantiateInto(const GameObject*, Transform*, Scene*);
    Vector3 m_localPosition{0, 0, 0};
    Quaternion m_localRotation{1, 0, 0, 0};
    Vector3 m_localScale{1, 1, 1};
    // Drops a child from m_children. A child leaving from the middle leaves
    // a gap (nullptr) instead of shifting the rest: a pool's holder can have
    // thousands of children and hands them out one by one. The gaps are
    // closed, order kept, on the next read of the children or when they
    // make up more than half of the list.
    void DetachChild(Transform* child);
    // A point from this transform's space to the world and back.
    Vector3 ToWorld(Vector3 p) const;
    Vector3 FromWorld(const Vector3& p) const;
    void AppendChild(Transform* child);
    void CloseGaps() const { if (m_gaps) CloseGapsNow(); }
    void CloseGapsNow() const;

    Transform* m_parent = nullptr;
    // May hold gaps (nullptr) while m_gaps > 0; read it through Children().
    mutable std::vector<Transform*> m_children;
    mutable size_t m_gaps = 0;
    // Where this transform sits in its parent's children. Kept when gaps are
    // closed; only a guess otherwise (SetSiblingIndex, DestroyNow): checked
    // before use.
    mutable size_t m_siblingHint = 0;
};

} // namespace Engine
