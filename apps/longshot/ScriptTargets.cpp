/*
 * Turns the object names used in scripts into live objects, or into a phrase saying what was found
 * instead. A target holding a slash is looked up as a path; a bare name is gathered from the
 * active and persistent scenes, inactive objects included, and then filtered by activity.
 * FindActive needs exactly one active match for a bare name, while CheckActive only tests for the
 * wanted state. Nothing is cached, so each call sees the hierarchy as it stands.
 */
#include "apps/longshot/ScriptTargets.h"

#include <algorithm>
#include <functional>

#include "apps/longshot/ScriptRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace longshot {
namespace {

bool IsPath(const std::string& target) {
    return target.find('/') != std::string::npos;
}

bool IsActive(const engine::GameObject* object) {
    return object->activeInHierarchy();
}

// The active scene is asked first, so its object wins when both scenes hold the same path.
engine::GameObject* FindIncludingInactive(const std::string& path) {
    if (auto* object = engine::SceneManager::GetActiveScene().FindPath(path)) return object;
    return engine::SceneManager::PersistentScene().FindPath(path);
}

// Reads the first two entries unchecked, so callers must pass at least two. Five matches print two
// paths and then "and 3 more".
std::string Ambiguous(const std::string& name, const std::vector<engine::GameObject*>& active) {
    std::string found = "found " + std::to_string(active.size()) + " active objects named " +
                        Quoted(name) + ": " + Quoted(ScriptTargets::PathOf(*active[0])) + " and " +
                        Quoted(ScriptTargets::PathOf(*active[1]));
    if (active.size() > 2) found += " and " + std::to_string(active.size() - 2) + " more";
    return found;
}

}  // namespace

std::vector<engine::GameObject*> ScriptTargets::Named(const std::string& name) {
    std::vector<engine::GameObject*> found;
    // A std::function lets the lambda call itself. Parents are visited before their children,
    // which sets the order of the matches.
    const std::function<void(engine::Transform&)> visit = [&](engine::Transform& t) {
        engine::GameObject& object = t.gameObject();
        // Returning here skips the whole subtree, so children of an object being destroyed are not
        // matched either.
        if (object.IsDestroying()) return;
        if (object.name() == name) found.push_back(&object);
        for (int i = 0; i < t.childCount(); ++i) visit(*t.GetChild(i));
    };
    for (engine::Scene* scene :
         {&engine::SceneManager::GetActiveScene(), &engine::SceneManager::PersistentScene()})
        for (engine::GameObject* root : scene->roots()) visit(root->transform());
    return found;
}

engine::GameObject* ScriptTargets::FindActive(const std::string& target, std::string& problem,
                                              bool* ambiguous) {
    if (IsPath(target)) {
        engine::GameObject* object = engine::GameObject::Find(target);
        if (!object) problem = "found no active object at " + Quoted(target);
        return object;
    }
    std::vector<engine::GameObject*> active = Named(target);
    std::erase_if(active, [](engine::GameObject* object) { return !IsActive(object); });
    if (active.size() == 1) return active[0];
    // Written only on this failing bare-name route, so a caller must initialise its flag.
    if (ambiguous) *ambiguous = !active.empty();
    problem = active.empty() ? "found no active object named " + Quoted(target)
                             : Ambiguous(target, active);
    return nullptr;
}

std::string ScriptTargets::CheckActive(const std::string& target, bool wantActive) {
    if (IsPath(target)) {
        engine::GameObject* object = FindIncludingInactive(target);
        if (!object) return "found no object at " + Quoted(target);
        if (IsActive(object) == wantActive) return {};
        return std::string("found it ") + (wantActive ? "inactive" : "active");
    }
    const std::vector<engine::GameObject*> named = Named(target);
    if (named.empty()) return "found no object named " + Quoted(target);
    std::vector<engine::GameObject*> active;
    std::copy_if(named.begin(), named.end(), std::back_inserter(active), IsActive);
    if (wantActive) {
        if (active.size() == 1) return {};
        return active.empty() ? "found it inactive" : Ambiguous(target, active);
    }
    // Inactive means that no object of the name is active: one active among three fails, and its
    // path is reported.
    if (active.empty()) return {};
    return "found it active at " + Quoted(PathOf(*active[0]));
}

std::string ScriptTargets::PathOf(const engine::GameObject& object) {
    std::string path = object.name();
    for (const engine::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

}  // namespace longshot
