#pragma once
namespace Engine {
// Registers the render components (MeshFilter, MeshRenderer,
// SkinnedMeshRenderer, Camera, Light, ParticleSystem) and the asset loaders
// for meshes (.obj), textures (.png) and materials (.mat). Idempotent.
void RegisterRenderComponents();
} // namespace Engine
