/*
 * Holds a scene's objects in an owning list and its parentless objects in a separate ordered list
 * of roots. Add and Take move ownership in and out, using an index stored in each object to avoid
 * a search of the owning list. Activate and DestroyAll walk a snapshot of the roots and leave each
 * tree to the engine.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name, bool persistent) : name_(std::move(name)), persistent_(persistent) {}

Scene::~Scene() = default;

void Scene::Add(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    object->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::Take(GameObject* object) {
    const size_t i = object->sceneIndex_;
    std::unique_ptr<GameObject> owned = std::move(objects_[i]);
    // The last object fills the gap, so owning order is not kept: taking index 1 of 4 moves index
    // 3 to 1.
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->sceneIndex_ = i;
    }
    objects_.pop_back();
    if (!owned->transform().parent()) RemoveRoot(object);
    owned->scene_ = nullptr;
    return owned;
}

void Scene::AddRoot(GameObject* object, int index) {
    if (index < 0 || index >= static_cast<int>(roots_.size()))
        roots_.push_back(object);
    else
        roots_.insert(roots_.begin() + index, object);
}

void Scene::RemoveRoot(GameObject* object) {
    std::erase(roots_, object);
}

GameObject* Scene::FindPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : roots_) {
        // Names may repeat, so the search moves on from a root that is being destroyed or lacks
        // the rest of the path.
        if (root->name() != rootName || root->IsDestroying()) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

void Scene::Activate() {
    loaded_ = true;
    // Copied so that a change to roots_ during activation cannot invalidate the loop.
    const std::vector<GameObject*> roots = roots_;
    for (GameObject* root : roots) Engine::Current().ActivateTree(*root);
}

void Scene::DestroyAll() {
    Engine& engine = Engine::Current();
    const std::vector<GameObject*> roots = std::move(roots_);
    roots_.clear();  // emptied first: taking each root out of a long list would be quadratic
    for (GameObject* root : roots) engine.DestroyNow(*root);
}

}  // namespace engine
