#pragma once
// Builds object trees from JSON. A scene file:
//   {"objects": [ <object>, ... ]}
// An object:
//   {"name": "Player", "tag": "Player", "layer": "Default" | 8, "active": true,
//    "rect": false,                      // true gives it a RectTransform (UI)
//    "transform": {"position": [0,1,0], "rotation": [0,90,0], "scale": [1,1,1]},
//    "components": [{"type": "Camera", "enabled": true, "fieldOfView": 60}, ...],
//    "children": [ <object>, ... ]}
// or a prefab instance:
//   {"prefab": "prefabs/Deer.json", "name": "Deer_1", "transform": {...}, "active": true,
//    "components": [...extra...], "children": [...extra...],
//    "overrides": {"Body/Head": {"active": false, "components": {"Renderer": {"color": [1,0,0]}}},
//                  "": {"components": {"DemoAnimal": {"m_health": 2}}}}}
// Object references in fields are paths of names from a root of the file (in a prefab, from
// the prefab's root: "" is the root itself, "Body/Head" a descendant), then of the persistent
// scene. Every error names the file, the object path and the field.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class GameObject;
class Prefab;
class Scene;
class Transform;

class SceneLoader {
public:
    // Builds the file's objects into `scene` (not yet activated). False, with an error line,
    // when the file is missing or is not a scene; object-level errors are logged and skipped.
    static bool LoadInto(Scene& scene, std::string_view assetPath);
    static bool LoadJsonInto(Scene& scene, const Json& document, const std::string& file);

    // A new copy of the prefab in the active scene, under `parent` when given; its creation
    // steps run at once when the scene is loaded and the copy is active.
    static GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    static GameObject* Instantiate(const Prefab& prefab, const Vector3& position,
                                   const Quaternion& rotation, Transform* parent = nullptr);

private:
    static GameObject* Place(const Prefab& prefab, Transform* parent,
                             const std::function<void(Transform&)>& pose);
};

// Convenience spellings game code uses.
inline GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr) {
    return SceneLoader::Instantiate(prefab, parent);
}
inline GameObject* Instantiate(const Prefab& prefab, const Vector3& position,
                               const Quaternion& rotation, Transform* parent = nullptr) {
    return SceneLoader::Instantiate(prefab, position, rotation, parent);
}

}  // namespace engine
