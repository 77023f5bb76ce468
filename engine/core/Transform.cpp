/*
 * Keeps poses relative to the parent and works out world poses by walking the parent chain on each
 * call; nothing is cached, so a moved ancestor shows at once in its descendants and the cost grows
 * with depth. World setters turn the wanted pose back into local values through the parent.
 * Children sit in an ordered list that may hold gaps after a child leaves, so readers go through
 * Children() or ChildCount(), which close them first. SetParent moves a child between lists, then
 * restores its world pose if asked.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

// Scale is applied to a point first, then rotation, then translation: with scale 2, no rotation
// and position (5, 0, 0), the point (1, 0, 0) ends at (7, 0, 0).
Matrix4x4 Transform::LocalMatrix() const {
    Matrix4x4 m = glm::translate(Matrix4x4(1.0f), m_localPosition);
    m *= glm::mat4_cast(m_localRotation);
    m = glm::scale(m, m_localScale);
    return m;
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 m = LocalMatrix();
    for (const Transform* p = m_parent; p; p = p->m_parent) m = p->LocalMatrix() * m;
    return m;
}

Matrix4x4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

// Points go through the chain one transform at a time (scale, rotate,
// move) rather than through 4x4 matrices: the same affine maps, composed
// without building or inverting a matrix per ancestor.
Vector3 Transform::ToWorld(Vector3 p) const {
    for (const Transform* t = this; t; t = t->m_parent)
        p = t->m_localPosition + t->m_localRotation * (t->m_localScale * p);
    return p;
}

// Undoes ToWorld in reverse: the recursion reaches the root first, then each level subtracts its
// position, turns back and divides by its scale on the way down.
Vector3 Transform::FromWorld(const Vector3& p) const {
    const Vector3 q = m_parent ? m_parent->FromWorld(p) : p;
    return (glm::inverse(m_localRotation) * (q - m_localPosition)) / m_localScale;
}

Vector3 Transform::Position() const {
    if (!m_parent) return m_localPosition;
    return m_parent->ToWorld(m_localPosition);
}

void Transform::SetPosition(const Vector3& p) {
    if (!m_parent) { m_localPosition = p; return; }
    m_localPosition = m_parent->FromWorld(p);
}

Quaternion Transform::Rotation() const {
    Quaternion q = m_localRotation;
    for (const Transform* p = m_parent; p; p = p->m_parent) q = p->m_localRotation * q;
    return glm::normalize(q);
}

void Transform::SetRotation(const Quaternion& q) {
    if (!m_parent) { m_localRotation = glm::normalize(q); return; }
    m_localRotation = glm::normalize(glm::inverse(m_parent->Rotation()) * q);
}

Vector3 Transform::LossyScale() const {
    Vector3 s = m_localScale;
    for (const Transform* p = m_parent; p; p = p->m_parent) s *= p->m_localScale;
    return s;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return ToWorld(p); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return FromWorld(p); }

// The local case only rotates the offset, so its length stays in world units whatever the scale.
void Transform::Translate(const Vector3& d, bool world) {
    if (world) SetPosition(Position() + d);
    else SetPosition(Position() + TransformDirection(d));
}

// The side of the product picks the axes: r on the left turns about world axes, on the right about
// the transform's own.
void Transform::Rotate(const Vector3& euler, bool world) {
    Quaternion r = EulerToQuaternion(euler);
    if (world) SetRotation(r * Rotation());
    else m_localRotation = glm::normalize(m_localRotation * r);
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion r = AngleAxis(degrees, axis);
    SetPosition(point + r * (Position() - point));
    SetRotation(r * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 d = target - Position();
    if (glm::length(d) < 1e-9f) return;
    SetRotation(LookRotation(d, up));
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

// Moves the remaining children down in place, order kept. n never passes the slot being read, so
// no unread child is overwritten.
void Transform::CloseGapsNow() const {
    size_t n = 0;
    for (Transform* c : m_children) {
        if (!c) continue;
        c->m_siblingHint = n;
        m_children[n++] = c;
    }
    m_children.resize(n);
    m_gaps = 0;
}

void Transform::AppendChild(Transform* child) {
    child->m_siblingHint = m_children.size();
    m_children.push_back(child);
}

void Transform::DetachChild(Transform* child) {
    // The slot it was put in: a pooled copy handed out again is usually
    // still there, even with other copies recycled after it. Otherwise from
    // the back: the child moved is usually a recent one.
    auto& v = m_children;
    size_t i = child->m_siblingHint;
    if (i >= v.size() || v[i] != child) {
        auto it = std::find(v.rbegin(), v.rend(), child);
        if (it == v.rend()) return;
        // A reverse iterator counts from the back: in a list of 5, a child at index 3 is 4 steps
        // from rend(), and 4 - 1 gives 3.
        i = static_cast<size_t>(std::distance(it, v.rend())) - 1;
    }
    if (i + 1 == v.size()) {
        v.pop_back();
        // Gaps in front of the removed last child go too, so the list does not end in a gap: [A,
        // null, B] without B becomes [A].
        while (!v.empty() && !v.back()) { v.pop_back(); --m_gaps; }
        return;
    }
    v[i] = nullptr;
    // With 4 slots, the first two gaps stay (4 is not more than 4) and the third triggers the
    // closing.
    if (++m_gaps * 2 > v.size()) CloseGapsNow();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (m_parent) list = &m_parent->Children();
    else {
        GameObject* go = GetGameObject();
        if (!go || !go->GetScene()) return 0;
        for (GameObject* r : go->GetScene()->RootObjects()) roots.push_back(r->GetTransform());
        list = &roots;
    }
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i] == this) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) {
        GameObject* go = GetGameObject();
        if (go && go->GetScene()) go->GetScene()->SetRootIndex(go, index);
        return;
    }
    m_parent->CloseGaps();
    auto& v = m_parent->m_children;
    auto it = std::find(v.begin(), v.end(), this);
    if (it == v.end()) return;
    v.erase(it);
    // Clamped after the erase, so the largest index means the end: of 4 children 3 remain, and 1
    // << 30 becomes 3.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// True for the transform itself as well, which is how SetParent also refuses to make an object its
// own parent.
bool Transform::IsChildOf(const Transform* parent) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == parent) return true;
    return false;
}

// Empty parts and "." are skipped, so "a//b" equals "a/b" and an empty path returns this
// transform. Of several children with the same name only the first is followed, with no return to
// try the others.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") { cur = cur->m_parent; if (!cur) return nullptr; continue; }
        const Transform* next = nullptr;
        for (Transform* c : cur->Children())
            if (c->GetGameObject()->Name() == part) { next = c; break; }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

std::string Transform::Path() const {
    std::string p = GetGameObject()->Name();
    for (const Transform* t = m_parent; t; t = t->m_parent) p = t->GetGameObject()->Name() + "/" + p;
    return p;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == m_parent) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Transform::SetParent: cannot parent '" + GetGameObject()->Name() +
                   "' under its own descendant '" + parent->GetGameObject()->Name() + "'");
        return;
    }
    // Read while the old parent is still linked, since these walk the m_parent chain.
    Vector3 wp = Position();
    Quaternion wr = Rotation();
    Vector3 ws = LossyScale();
    GameObject* go = GetGameObject();
    Scene* oldScene = go->GetScene();

    if (m_parent) {
        m_parent->DetachChild(this);
    } else if (oldScene) {
        oldScene->RemoveRoot(go);
    }
    m_parent = parent;
    if (parent) {
        parent->AppendChild(this);
        Scene* ns = parent->GetGameObject()->GetScene();
        if (ns != oldScene) go->SetSceneRecursive(ns);
    } else if (oldScene) {
        oldScene->AddRoot(go);
    }

    if (keepWorld) {
        Vector3 ps = parent ? parent->LossyScale() : Vector3(1);
        SetPosition(wp);
        SetRotation(wr);
        // Per axis, local scale is world scale over parent scale: 6 under a parent of 2 gives 3. A
        // parent scale of 0 cannot be divided out, so the world value is stored as it is.
        m_localScale = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                               ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    // Comes last, so the callback sees the final parent and local pose.
    go->OnHierarchyChanged();
}

} // namespace Engine
