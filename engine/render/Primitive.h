#pragma once
// Built-in shapes as ready objects: a MeshFilter with the shape's shared
// mesh and a MeshRenderer with the default material. Every object of one
// shape shares one mesh, so they batch together.
#include "engine/core/Enum.h"
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace Engine {

enum class PrimitiveType : int32_t { Cube = 0, Plane = 1, Quad = 2 };

// The shared mesh of a shape (unit cube, 10 x 10 plane facing up, unit quad facing -z).
std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveType type);
// A new active object in the active scene, named after the shape.
GameObject* CreatePrimitive(PrimitiveType type);

} // namespace Engine

VW_ENUM_NAMES(Engine::PrimitiveType, {Engine::PrimitiveType::Cube, "Cube"}, {Engine::PrimitiveType::Plane, "Plane"},
              {Engine::PrimitiveType::Quad, "Quad"});
