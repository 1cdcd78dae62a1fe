#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Owns its objects. A scene is "loaded" once its creation steps may run; objects built into a
// scene that is still loading wait for it.
class Scene {
public:
    explicit Scene(std::string name, bool persistent = false);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }
    bool isPersistent() const { return persistent_; }
    bool isLoaded() const { return loaded_; }
    size_t objectCount() const { return objects_.size(); }

    const std::vector<GameObject*>& roots() const { return roots_; }
    // An object by a path of names from a root, active or not.
    GameObject* FindPath(std::string_view path) const;

    // Runs the creation steps of every active component, roots in order, parents first.
    void Activate();
    // Destroys every object now (disable and destroy steps), as a scene unload does.
    void DestroyAll();

private:
    friend class GameObject;
    friend class Transform;
    friend class Engine;
    void Add(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Take(GameObject* object);
    void AddRoot(GameObject* object, int index = -1);
    void RemoveRoot(GameObject* object);

    std::string name_;
    std::string path_;
    bool persistent_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
};

}  // namespace engine
