#pragma once
// Prefab files (".prefab", JSON): one object node, recursively.
//
//   {
//     "name": "Bullet",                 object name (default: the file name)
//     "active": true,                   activeSelf (default true)
//     "layer": "Voxel",                 layer name or number (default Default)
//     "tag": "Player",
//     "position": [0, 0, 0],            local position
//     "rotation": [0, 90, 0],           local Euler degrees, or [x, y, z, w]
//     "scale": [1, 1, 1],
//     "transform": {"type": "RectTransform", ...fields},   a derived transform
//     "components": [{"type": "SphereCollider", "m_radius": 0.5}, ...],
//     "children": [ {...}, ... ],
//     "prefab": "Prefabs/Other"         this node is a copy of another prefab;
//                                       the keys above override or add to it
//   }
//
// Field values are those of engine/core/Serialize.h. Any error (bad JSON, an
// unknown component type or field, a value of the wrong type, a reference to
// an object or component that is not in the prefab, a missing asset) makes
// the load fail with one log line per error naming the file, object,
// component and field; nothing half-built is kept.
namespace Engine {}
