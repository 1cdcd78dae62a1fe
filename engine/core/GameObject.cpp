/*
 * Creates game objects, attaches components, passes active-state changes down the transform tree
 * and looks objects up by name, path or tag. The tree itself lives in the Transforms, while the
 * scene holds the objects and the list of roots. Awake, OnEnable and OnDisable are reached through
 * the current Engine, and only once the object's scene is loaded. Destruction and scene moves are
 * handed to the Engine as well.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

GameObject* GameObject::Create(std::string name, Scene* scene, bool rect) {
    Scene& target = scene ? *scene : Engine::Current().activeScene();
    std::unique_ptr<GameObject> go(new GameObject());
    go->SetName(std::move(name));
    std::unique_ptr<Component> transform;
    if (rect) {
        // The registry returns a plain Object, so the static casts here and below rely on this
        // name being registered to a class derived from Transform.
        if (const TypeInfo* info = TypeRegistry::Find("RectTransform"); info && info->create)
            transform.reset(static_cast<Component*>(info->create().release()));
        else
            Log::Error("RectTransform is not available; \"" + go->name() + "\" gets a Transform");
    }
    if (!transform) transform = std::make_unique<Transform>();
    go->transform_ = static_cast<Transform*>(transform.get());
    transform->gameObject_ = go.get();
    go->components_.push_back(std::move(transform));
    // Taken before the move below empties go; AddRoot and the caller still need the pointer.
    GameObject* raw = go.get();
    target.Add(std::move(go));
    target.AddRoot(raw);
    return raw;
}

GameObject::~GameObject() = default;

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    // On an active object in a loaded scene the component is activated before Attach returns. On
    // an inactive one that waits until RefreshActiveInHierarchy turns the object on.
    if (scene_ && scene_->isLoaded() && activeInHierarchy_ && !destroying_)
        Engine::Current().Activate(*c);
    return c;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const TypeInfo* info = TypeRegistry::Find(typeName);
    return info ? AddComponent(*info) : nullptr;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    std::unique_ptr<Object> object = type.create();
    // The unique_ptr keeps ownership until both checks pass, so a refused instance is freed on
    // return. Transforms are refused because transform_ already points at the one made in Create.
    auto* c = dynamic_cast<Component*>(object.get());
    if (!c || dynamic_cast<Transform*>(c)) return nullptr;
    object.release();
    return Attach(std::unique_ptr<Component>(c));
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroying_) return;
    activeSelf_ = active;
    // A root has no parent and counts as being under an active one.
    const Transform* parent = transform_->parent();
    RefreshActiveInHierarchy(!parent || parent->gameObject().activeInHierarchy_);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // Under an inactive parent, SetActive(true) changes activeSelf_ but ends here: no callback
    // runs and the children stay as they are.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (scene_ && scene_->isLoaded()) {
        Engine& engine = Engine::Current();
        // Goes by index and reads the size each time, because a callback may attach components and
        // reallocate the vector.
        for (size_t i = 0; i < components_.size() && !destroying_; ++i) {
            Component& c = *components_[i];
            if (now)
                engine.Activate(c);
            else
                engine.Deactivate(c);
            if (activeInHierarchy_ != now) return;  // a callback flipped the object back
        }
    }
    // Callbacks may change the child list, so this walks a copy and skips a child that has since
    // moved to another parent.
    const std::vector<Transform*> children = transform_->children_;
    for (Transform* child : children)
        if (child->parent_ == transform_)
            child->gameObject().RefreshActiveInHierarchy(activeInHierarchy_);
}

namespace {

// A plain name is searched depth first, parents before children, and the first match wins. An
// inactive object hides its whole subtree.
GameObject* FindIn(Scene& scene, std::string_view nameOrPath) {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* go = scene.FindPath(nameOrPath);
        return go && go->activeInHierarchy() ? go : nullptr;
    }
    GameObject* found = nullptr;
    // Objects marked for destruction are skipped, as the path form and the tag lookups do.
    std::function<void(Transform&)> visit = [&](Transform& t) {
        if (found || !t.gameObject().activeInHierarchy() || t.gameObject().IsDestroying()) return;
        if (t.gameObject().name() == nameOrPath) {
            found = &t.gameObject();
            return;
        }
        for (int i = 0; i < t.childCount(); ++i) visit(*t.GetChild(i));
    };
    for (GameObject* root : scene.roots()) visit(root->transform());
    return found;
}

// Visits the active scene before the persistent one. The callback cannot end the walk and also
// receives objects marked for destruction, so callers filter those themselves.
template <class F>
void ForEachActive(F&& f) {
    Engine& e = Engine::Current();
    for (Scene* scene : {&e.activeScene(), &e.persistentScene()}) {
        std::function<void(Transform&)> visit = [&](Transform& t) {
            if (!t.gameObject().activeInHierarchy()) return;
            f(t.gameObject());
            for (int i = 0; i < t.childCount(); ++i) visit(*t.GetChild(i));
        };
        for (GameObject* root : scene->roots()) visit(root->transform());
    }
}

}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    // "/Hud/Score" is looked up as the path "Hud/Score", while "/Hud" becomes the plain name "Hud"
    // and matches at any depth.
    if (!nameOrPath.empty() && nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    Engine& e = Engine::Current();
    if (GameObject* go = FindIn(e.activeScene(), nameOrPath)) return go;
    return FindIn(e.persistentScene(), nameOrPath);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    ForEachActive([&](GameObject& go) {
        if (!found && go.CompareTag(tag) && !go.IsDestroying()) found = &go;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    ForEachActive([&](GameObject& go) {
        if (go.CompareTag(tag) && !go.IsDestroying()) out.push_back(&go);
    });
    return out;
}

// Inactive roots are included, unlike in the tag lookups.
std::vector<GameObject*> AllRootObjects() {
    Engine& e = Engine::Current();
    std::vector<GameObject*> roots;
    for (Scene* scene : {&e.activeScene(), &e.persistentScene()})
        for (GameObject* root : scene->roots())
            if (!root->IsDestroying()) roots.push_back(root);
    return roots;
}

void Destroy(GameObject* object, float delay) {
    if (object) Engine::Current().QueueDestroy(*object, delay);
}

void Destroy(Component* component, float delay) {
    if (!component) return;
    // Every GameObject keeps a raw transform_ pointer, which would dangle if its Transform went
    // alone.
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("A Transform cannot be destroyed; destroy its GameObject instead");
        return;
    }
    Engine::Current().QueueDestroy(*component, delay);
}

void DestroyImmediate(GameObject* object) {
    if (object) Engine::Current().DestroyNow(*object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The whole tree moves, so passing a child also takes its root and siblings along.
    GameObject& root = object->transform().root().gameObject();
    Engine::Current().MoveToScene(root, Engine::Current().persistentScene());
}

}  // namespace engine
