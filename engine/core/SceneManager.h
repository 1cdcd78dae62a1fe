#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Scene;

// A background scene load: progress runs 0 to 0.9 while the scene is built, then 1 once it is
// active (isDone).
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }

private:
    friend class Engine;
    float progress_ = 0;
    bool done_ = false;
};

// Scenes are files "assets/scenes/<name>.json". A load swaps scenes at the end of the frame.
class SceneManager {
public:
    static void LoadScene(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static Scene& GetActiveScene();
    static Scene& PersistentScene();
};

}  // namespace engine
