#pragma once
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace longshot {

// How scripts name objects: a path of names from a scene root ("Canvas/Menu/BtnPlay"), or a bare
// name ("BtnPlay") that must belong to exactly one active object of the loaded scenes.
class ScriptTargets {
public:
    // The active object, or null with `problem` saying what was found instead; `ambiguous` tells
    // when that was more than one.
    static engine::GameObject* FindActive(const std::string& target, std::string& problem,
                                          bool* ambiguous = nullptr);
    // Empty when the target is there and active (or inactive, as asked), else what was found.
    static std::string CheckActive(const std::string& target, bool wantActive);
    // Names from the scene root, joined by "/".
    static std::string PathOf(const engine::GameObject& object);

private:
    // Every object of that name in the loaded scenes, active or not.
    static std::vector<engine::GameObject*> Named(const std::string& name);
};

}  // namespace longshot
