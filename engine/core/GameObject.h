#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
struct TypeInfo;

class GameObject final : public Object {
public:
    // Created in the active scene unless another is given; `rect` gives it a RectTransform.
    static GameObject* Create(std::string name, Scene* scene = nullptr, bool rect = false);
    ~GameObject() override;

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroying() const { return destroying_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(
            Attach(std::unique_ptr<T>(InitSteps(new T(std::forward<Args>(args)...)))));
    }
    Component* AddComponent(std::string_view typeName);  // null for an unknown type
    Component* AddComponent(const TypeInfo& type);       // null for a type that is no component

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Finds an active object by name, or by a path of names from a root ("Canvas/Menu/Play"),
    // in the active scene and then the persistent one.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    GameObject() = default;
    Component* Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy(bool parentActive);

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    size_t sceneIndex_ = 0;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool tornDown_ = false;  // DestroyNow has begun on it
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (int i = 0; i < transform_->childCount(); ++i)
        if (T* t = transform_->GetChild(i)->gameObject().GetComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (int i = 0; i < transform_->childCount(); ++i)
        for (T* t :
             transform_->GetChild(i)->gameObject().GetComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

// Every root of the active scene, then of the persistent one.
std::vector<GameObject*> AllRootObjects();

// Components of type T on active objects of the loaded scenes, in scene order.
template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    for (GameObject* root : AllRootObjects())
        for (T* c : root->GetComponentsInChildren<T>()) out.push_back(c);
    return out;
}
template <class T>
T* FindObjectOfType() {
    for (GameObject* root : AllRootObjects())
        if (T* c = root->GetComponentInChildren<T>()) return c;
    return nullptr;
}

// Marks an object for destruction at the end of the frame (or after `delay` seconds of game
// time); it stops receiving callbacks at once.
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
// Takes the object out of its scene now: callbacks run at once, memory is freed at frame end.
void DestroyImmediate(GameObject* object);
// Moves a root object (or the root of the given one) to the persistent scene.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
