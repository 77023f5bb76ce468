/*
 * Free function templates give GameObjects and components the same call syntax, and overload
 * resolution in MObjectPool picks the form. A component is replaced by its object on the way in,
 * and Spawn looks up the same component type on the copy before returning.
 */
#pragma once
// Shorthands for MObjectPool on templates, objects and components:
//
//   GameObject* b = Spawn(bulletTemplate, parent);
//   Recycle(b);
//
// Each only forwards to MObjectPool.
#include "framework/core/MObjectPool.h"

// Keeps these short global names from matching pointers to unrelated types.
template <class T>
concept PoolTarget = std::is_same_v<T, Engine::GameObject> || std::is_base_of_v<Engine::Component, T>;

template <PoolTarget T> void CreatePool(T* prefab, int32_t initialPoolSize) { MObjectPool::CreatePool(prefab, initialPoolSize); }
template <PoolTarget T> T* Spawn(T* prefab, Engine::Transform* parent = nullptr) { return MObjectPool::Spawn(prefab, parent); }
template <PoolTarget T> void Recycle(T* obj) { MObjectPool::Recycle(obj); }
template <PoolTarget T> void RecycleAll(T* prefab) { MObjectPool::RecycleAll(prefab); }
template <PoolTarget T> int32_t CountPooled(const T* prefab) { return MObjectPool::CountPooled(prefab); }
template <PoolTarget T> int32_t CountSpawned(const T* prefab) { return MObjectPool::CountSpawned(prefab); }
template <PoolTarget T> void DestroyPooled(T* prefab) { MObjectPool::DestroyPooled(prefab); }
template <PoolTarget T> void DestroyAll(T* prefab) { MObjectPool::DestroyAll(prefab); }
inline bool IsSpawned(const Engine::GameObject* obj) { return MObjectPool::IsSpawned(obj); }
// MObjectPool::IsSpawned takes only a GameObject, so the component's object is fetched here. A
// null component gives false without touching the pool.
template <class T>
    requires std::is_base_of_v<Engine::Component, T>
bool IsSpawned(const T* obj) {
    return obj && MObjectPool::IsSpawned(obj->GetGameObject());
}
