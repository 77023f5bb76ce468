/*
 * Keeps one mesh per built-in shape and builds objects around them. CreatePrimitive takes its mesh
 * from PrimitiveMesh, so objects of one shape hold the same pointer.
 */
#include "engine/render/Primitive.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {

std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveType type) {
    // Made once per process; never edited (GetMesh on a filter copies).
    static const std::shared_ptr<Mesh> cube = Mesh::CreateCube();
    static const std::shared_ptr<Mesh> plane = Mesh::CreatePlane(10.0f);
    static const std::shared_ptr<Mesh> quad = Mesh::CreateQuad();
    switch (type) {
    case PrimitiveType::Plane: return plane;
    case PrimitiveType::Quad: return quad;
    case PrimitiveType::Cube:
    // A value outside the enum also gets the cube.
    default: return cube;
    }
}

GameObject* CreatePrimitive(PrimitiveType type) {
    // A type without a registered name yields an object called Primitive.
    GameObject* go = GameObject::Create(EnumName(type).empty() ? "Primitive" : EnumName(type));
    go->AddComponent<MeshFilter>()->SetSharedMesh(PrimitiveMesh(type));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Default());
    return go;
}

} // namespace Engine
