/*
 * Turns scene and prefab JSON into game objects, in two passes over one Builder. The first pass
 * creates the tree from the top down, setting names, tags, layers, active flags and poses at once,
 * and queues the remaining component and transform fields. The second, ApplyFields, reads those
 * queued fields, so a reference may point to an object that appears later in the file. Loading a
 * scene builds directly into the given scene, while instantiating a prefab builds in a temporary
 * scene and then moves the finished tree to its target. Bad objects and fields are logged, counted
 * and skipped, so the rest still loads.
 */
#include "engine/core/SceneLoader.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// Counts how many prefab files deep a build has gone, starting at 0. An instance met at depth 15
// is still built, while one met at depth 16 is refused.
constexpr int kMaxPrefabDepth = 16;
// Levels of objects below a root; deeper trees are no real scene and would exhaust the stack.
constexpr int kMaxObjectDepth = 64;

constexpr std::string_view kObjectKeys[] = {"name",      "tag",        "layer",   "active", "rect",
                                            "transform", "components", "children"};
// "rect" is missing on purpose: an instance branch doesn't read it, because the prefab's own root
// decides that, so giving it here draws the unknown key warning.
constexpr std::string_view kInstanceKeys[] = {"prefab",     "name",     "tag",      "layer",
                                              "active",     "transform", "components",
                                              "children",   "overrides"};
// An override changes an existing object, so it can neither rename it nor give it children.
constexpr std::string_view kOverrideKeys[] = {"tag", "layer", "active", "transform", "components"};

// Field values are applied once every object of the file exists, so paths resolve.
struct PendingFields {
    // Not owned, like the other pointers here: the target and the JSON must both stay alive until
    // ApplyFields has run.
    Object* target;
    // The type whose field table is searched for each key; an entry with a null type is passed
    // over.
    const TypeInfo* type;
    const Json* fields;
    std::string objectPath;
    GameObject* base;  // paths resolve from here first (a prefab's root), or null
    // The file the fields were written in, for messages. For a nested prefab it differs from the
    // scene's file.
    std::string file;
};

// Holds the state of one load. Call BuildObject for each root first and ApplyFields once
// afterwards, since fields read earlier could refer to objects that are not built yet. One Builder
// serves the whole file, so the queue, the error count and the nesting checks span every prefab
// the file pulls in.
class Builder {
public:
    Builder(Scene& scene, std::string file) : scene_(scene), file_(std::move(file)) {}

    // `prefabRoot`: j is the root of a prefab file, whose paths resolve from its own root.
    GameObject* BuildObject(const Json& j, Transform* parent, const std::string& parentPath,
                            GameObject* base, const std::string& file, int depth,
                            bool prefabRoot = false);
    // Reads the queued fields into their targets and empties the queue.
    void ApplyFields();
    int errors() const { return errors_; }

private:
    // Counts the problem as well as logging it, so the caller can report a total. An empty path
    // stands for the top of the file.
    void Error(const std::string& file, const std::string& path, const std::string& problem) {
        ++errors_;
        Log::Error(file + ": " + (path.empty() ? "(root)" : path) + ": " + problem);
    }
    // Reads one optional key, adds its errors to the builder's total and returns whether a value
    // was read, so callers can leave a default untouched. The context gets no resolver, so this
    // suits plain values and not object references.
    template <class T>
    bool Read(const Json& j, std::string_view key, T& out, const std::string& file,
              const std::string& path) {
        LoadContext ctx(file, nullptr);
        ctx.objectPath = path;
        const bool read = ReadKey(j, key, out, ctx);
        errors_ += ctx.errors();
        return read;
    }
    // A misspelt key ("childern") would otherwise be dropped without a word.
    template <size_t N>
    void WarnUnknownKeys(const Json& j, const std::string_view (&known)[N],
                         const std::string& file, const std::string& path) const {
        for (const auto& [key, value] : j.items())
            if (std::find(std::begin(known), std::end(known), key) == std::end(known))
                Log::Warning(file + ": " + (path.empty() ? "(root)" : path) + ": unknown key " +
                             QuoteText(key));
    }
    // Finds the object a path means, or null, looking in `base`, then the scene being built, then
    // the persistent scene.
    GameObject* Resolve(std::string_view path, GameObject* base) const;
    // Applies the settings shared by plain objects, prefab instances and overrides. A key that is
    // absent changes nothing, which lets an instance keep what its prefab set.
    void ApplyObjectSettings(GameObject& go, const Json& j, const std::string& path,
                             GameObject* base, const std::string& file);
    void AddComponents(GameObject& go, const Json& list, const std::string& path, GameObject* base,
                       const std::string& file);
    void AddChildren(GameObject& go, const Json& list, const std::string& path, GameObject* base,
                     const std::string& file, int depth);
    void ApplyOverrides(GameObject& root, const Json& overrides, const std::string& path,
                        GameObject* base, const std::string& file);

    Scene& scene_;
    std::string file_;
    // Applied in this order, so when two entries set the same field the later one wins. That is
    // how an instance's overrides beat the prefab's own values.
    std::vector<PendingFields> pending_;
    // Owns the leftover transform keys that pending_ points to. Each sits in its own allocation,
    // so its address holds when this vector grows.
    std::vector<std::unique_ptr<Json>> transformFields_;
    std::vector<std::string> prefabChain_;  // the prefabs being built, outermost first
    int level_ = 0;                         // of the object being built, 0 for a root
    int errors_ = 0;
};

// A layer by name or number; -1 for none.
int LayerOf(const Json& j) {
    // A name goes through the layer table, while a number must be a whole one from 0 to 31: 8
    // gives 8, but 32, -2 and 8.0 all give -1.
    if (j.is_string()) return LayerMask::NameToLayer(j.get_ref<const std::string&>());
    if (j.is_number_integer() && j.get<long long>() >= 0 && j.get<long long>() <= 31)
        return j.get<int>();
    return -1;
}

// Adds no slash at the top level: "" and "Player" give "Player", then "Player" and "Gun" give
// "Player/Gun".
std::string JoinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

GameObject* Builder::Resolve(std::string_view path, GameObject* base) const {
    // With a base, an empty path or "." means the base itself. A path not found below it falls
    // through to the whole scene, so a name inside the prefab hides an equal path outside it.
    if (base) {
        if (path.empty() || path == ".") return base;
        if (Transform* t = base->transform().Find(path)) return &t->gameObject();
    }
    if (GameObject* go = scene_.FindPath(path)) return go;
    // Last resort. In a prefab copy scene_ is the temporary scene, so outside the prefab only
    // objects of the persistent scene can be found this way, not those of the active scene.
    return Engine::Current().persistentScene().FindPath(path);
}

// Builds one object with everything below it and returns it, or null when it has to be left out.
// There are two branches: a prefab instance recurses into the prefab's tree and then applies its
// own changes on top, while a plain object is created here. `depth` grows only on entering a
// prefab; ordinary nesting is tracked by level_.
GameObject* Builder::BuildObject(const Json& j, Transform* parent, const std::string& parentPath,
                                 GameObject* base, const std::string& file, int depth,
                                 bool prefabRoot) {
    if (!j.is_object()) {
        Error(file, parentPath, std::string("an object must be a JSON object, found ") + JsonKind(j));
        return nullptr;
    }
    GameObject* go = nullptr;
    std::string name;
    // The object's own path isn't known until its name is, so a bad name is reported under the
    // parent's path.
    Read(j, "name", name, file, parentPath);
    std::string path;
    if (j.contains("prefab")) {
        const std::string where = name.empty() ? parentPath : JoinPath(parentPath, name);
        WarnUnknownKeys(j, kInstanceKeys, file, where);
        std::string prefabPath;
        if (!Read(j, "prefab", prefabPath, file, where)) return nullptr;
        if (depth >= kMaxPrefabDepth) {
            Error(file, where, "prefabs nest too deep at " + QuoteText(prefabPath));
            return nullptr;
        }
        // Caught at the first repeat: a prefab holding several copies of itself would
        // otherwise grow exponentially before the depth limit stops it.
        const std::string key = std::filesystem::path(prefabPath).lexically_normal().string();
        // The path is normalised as text first, so "prefabs/./Deer.json" and "prefabs/Deer.json"
        // count as the same prefab.
        if (std::find(prefabChain_.begin(), prefabChain_.end(), key) != prefabChain_.end()) {
            Error(file, where, "prefab " + QuoteText(prefabPath) + " contains itself");
            return nullptr;
        }
        auto prefab = Resources::Load<Prefab>(prefabPath);
        if (!prefab) {
            Error(file, where, "cannot load prefab " + QuoteText(prefabPath));
            return nullptr;
        }
        // The key stays on the chain only while the prefab's own tree is built. Siblings may
        // therefore use the same prefab again, and so may the extra children the instance adds
        // below.
        prefabChain_.push_back(key);
        // The base is null because the prefab's root doesn't exist yet; the inner call makes the
        // new object the base for the paths of that file. Messages from inside name the prefab's
        // file.
        go = BuildObject(prefab->tree, parent, parentPath, nullptr, prefabPath, depth + 1, true);
        prefabChain_.pop_back();
        if (!go) return nullptr;
        // Without a name of its own the instance keeps the prefab root's name. The path is built
        // after this, so it shows the final name.
        if (!name.empty()) go->SetName(name);
        path = JoinPath(parentPath, go->name());
        // These steps use the instance's own file and base, since that is where their JSON was
        // written. They run after the prefab's tree is complete, and overrides come last so that
        // they can also reach the components and children added just before.
        ApplyObjectSettings(*go, j, path, base, file);
        if (j.contains("components")) AddComponents(*go, j["components"], path, base, file);
        if (j.contains("children")) AddChildren(*go, j["children"], path, base, file, depth);
        if (j.contains("overrides")) ApplyOverrides(*go, j["overrides"], path, base, file);
        return go;
    }
    if (name.empty()) name = "GameObject";
    path = JoinPath(parentPath, name);
    WarnUnknownKeys(j, kObjectKeys, file, path);
    bool rect = false;
    Read(j, "rect", rect, file, path);
    go = GameObject::Create(name, &scene_, rect);
    // Passing false keeps the local pose as it is, so the transform values read next are relative
    // to the parent.
    if (parent) go->transform().SetParent(parent, false);
    // Inside a prefab file every path starts at that file's root. Children get the same base
    // through AddChildren, however deep they are.
    GameObject* ownBase = prefabRoot ? go : base;
    ApplyObjectSettings(*go, j, path, ownBase, file);
    if (j.contains("components")) AddComponents(*go, j["components"], path, ownBase, file);
    if (j.contains("children")) AddChildren(*go, j["children"], path, ownBase, file, depth);
    return go;
}

void Builder::ApplyObjectSettings(GameObject& go, const Json& j, const std::string& path,
                                  GameObject* base, const std::string& file) {
    if (std::string tag; Read(j, "tag", tag, file, path)) go.SetTag(tag);
    if (auto it = j.find("layer"); it != j.end()) {
        // Reported here because a layer may be a string or a number, which the typed Read can't
        // express.
        const int layer = LayerOf(*it);
        if (layer < 0)
            Error(file, path, "layer: unknown layer " + QuoteJson(*it));
        else
            go.SetLayer(layer);
    }
    if (bool active = true; Read(j, "active", active, file, path)) go.SetActive(active);
    if (auto it = j.find("transform"); it != j.end()) {
        if (!it->is_object()) {
            Error(file, path, std::string("transform: expected an object, found ") + JsonKind(*it));
            return;
        }
        // Poses hold no object references, so they can be applied now without a resolver.
        LoadContext ctx(file, nullptr);
        ctx.objectPath = path;
        Transform& t = go.transform();
        // Gathers the keys other than position, rotation and scale. They wait for ApplyFields,
        // which looks them up in the transform's type, such as the extra fields of a transform
        // made with "rect".
        auto field = std::make_unique<Json>(Json::object());
        for (const auto& [key, value] : it->items()) {
            ctx.field = "transform." + key;
            // Caught for each key, so one malformed value doesn't lose the others.
            try {
                if (key == "position") {
                    Vector3 p;
                    ReadField(value, p, ctx);
                    t.SetLocalPosition(p);
                } else if (key == "rotation") {
                    Quaternion q;
                    ReadField(value, q, ctx);
                    t.SetLocalRotation(q);
                } else if (key == "scale") {
                    Vector3 s;
                    ReadField(value, s, ctx);
                    t.SetLocalScale(s);
                } else {
                    (*field)[key] = value;
                }
            } catch (const std::exception& e) {
                ctx.Error(e.what());
                ++errors_;
            }
        }
        if (!field->empty()) {
            // The raw pointer is taken before the owner is moved into transformFields_; the move
            // leaves the Json itself where it is.
            pending_.push_back({&t, t.typeInfo(), field.get(), path, base, file});
            transformFields_.push_back(std::move(field));
        }
    }
}

// Adds the components in list order and queues their fields. A bad entry is skipped and the next
// one still gets its turn.
void Builder::AddComponents(GameObject& go, const Json& list, const std::string& path,
                            GameObject* base, const std::string& file) {
    if (!list.is_array()) {
        Error(file, path, std::string("components: expected a list, found ") + JsonKind(list));
        return;
    }
    for (const Json& cj : list) {
        if (!cj.is_object()) {
            Error(file, path, std::string("components: expected an object, found ") + JsonKind(cj));
            continue;
        }
        std::string type;
        if (!Read(cj, "type", type, file, path)) {
            // Only a missing key needs a message of its own here; the entry is skipped either way.
            if (!cj.contains("type")) Error(file, path, "a component needs a \"type\"");
            continue;
        }
        const TypeInfo* info = TypeRegistry::Find(type);
        // A registered type without a create function can't be made from a file, so it is reported
        // like an unknown one.
        if (!info || !info->create) {
            Error(file, path, "unknown component type " + QuoteText(type));
            continue;
        }
        Component* c = go.AddComponent(type);
        if (!c) {
            Error(file, path, QuoteText(type) + " is not a component that can be added");
            continue;
        }
        LoadContext ctx(file, nullptr);
        ctx.objectPath = path;
        ctx.field = type;
        if (bool enabled = true; ReadKey(cj, "enabled", enabled, ctx)) c->SetEnabled(enabled);
        errors_ += ctx.errors();
        // Queues a pointer to the list's own element, not a copy. The "enabled" flag is already
        // set by now, while the other fields wait until every object exists.
        pending_.push_back({c, info, &cj, path, base, file});
    }
}

void Builder::AddChildren(GameObject& go, const Json& list, const std::string& path,
                          GameObject* base, const std::string& file, int depth) {
    if (!list.is_array()) {
        Error(file, path, std::string("children: expected a list, found ") + JsonKind(list));
        return;
    }
    if (list.empty()) return;
    // The root is level 0, so levels 0 to 63 are built: an object at level 62 may have children,
    // but one at 63 loses its whole list.
    if (level_ + 1 >= kMaxObjectDepth) {
        Error(file, path,
              "children: objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                  " levels; the deeper ones are left out");
        return;
    }
    // A member rather than a parameter, so the count carries on through nested prefabs: an
    // instance at level 2 has its prefab's children at level 3. The depth passed on is unchanged,
    // since no prefab is entered here.
    ++level_;
    for (const Json& child : list) BuildObject(child, &go.transform(), path, base, file, depth);
    --level_;
}

// Paths in override values resolve as those of the file that holds the overrides.
void Builder::ApplyOverrides(GameObject& root, const Json& overrides, const std::string& path,
                             GameObject* base, const std::string& file) {
    if (!overrides.is_object()) {
        Error(file, path,
              std::string("overrides: expected an object of paths, found ") + JsonKind(overrides));
        return;
    }
    for (const auto& [relative, change] : overrides.items()) {
        const std::string where = relative.empty() ? path : path + "/" + relative;
        // The path is relative to the instance's root, so renaming the instance doesn't affect it;
        // "" means the root itself.
        Transform* t = relative.empty() ? &root.transform() : root.transform().Find(relative);
        if (!t || !change.is_object()) {
            Error(file, where, "overrides: no such object in the prefab");
            continue;
        }
        WarnUnknownKeys(change, kOverrideKeys, file, where);
        ApplyObjectSettings(t->gameObject(), change, where, base, file);
        auto comps = change.find("components");
        if (comps == change.end()) continue;
        if (!comps->is_object()) {
            Error(file, where, "overrides: components must map type names to fields");
            continue;
        }
        for (const auto& [type, fields] : comps->items()) {
            const TypeInfo* info = TypeRegistry::Find(type);
            Component* target = nullptr;
            // Takes the first component that is of the named type or derived from it. Later ones
            // of the same type can't be reached by an override.
            if (info)
                for (const auto& c : t->gameObject().components())
                    if (info->isInstance(*c)) {
                        target = c.get();
                        break;
                    }
            if (!target) {
                Error(file, where, "overrides: no component " + QuoteText(type) + " to override");
                continue;
            }
            // Uses the component's actual type, which may be derived from the named one, so fields
            // of the derived type are found too. Being queued after the prefab's own entry, these
            // values win.
            pending_.push_back({target, target->typeInfo(), &fields, where, base, file});
        }
    }
}

// Goes through the queue in order with a fresh context for each entry, so a path resolves from the
// base and is reported under the file that belonged to its JSON.
void Builder::ApplyFields() {
    for (const PendingFields& p : pending_) {
        if (!p.type || !p.fields->is_object()) continue;
        GameObject* base = p.base;
        // This context does carry a resolver, because all objects exist by now.
        LoadContext ctx(p.file,
                        [this, base](std::string_view path) { return Resolve(path, base); });
        ctx.objectPath = p.objectPath;
        for (const auto& [key, value] : p.fields->items()) {
            if (key == "type" || key == "enabled") continue;
            ctx.field = p.type->name + "." + key;
            const FieldInfo* field = p.type->FindField(key);
            if (!field) {
                ctx.Warning("unknown field");
                continue;
            }
            // A value that throws costs only its own field; the loop goes on with the next key.
            try {
                field->read(p.target, value, ctx);
            } catch (const std::exception& e) {
                ctx.Error(e.what());
            }
        }
        errors_ += ctx.errors();
    }
    // The entries hold raw pointers, so they are dropped as soon as they have been used.
    pending_.clear();
}

}  // namespace

bool SceneLoader::LoadInto(Scene& scene, std::string_view assetPath) {
    auto text = Resources::ReadText(assetPath);
    if (!text) {
        Log::Error(std::string(assetPath) + ": scene file not found");
        return false;
    }
    const auto doc = ParseJson(*text, assetPath);
    if (!doc) return false;
    return LoadJsonInto(scene, *doc, std::string(assetPath));
}

bool SceneLoader::LoadJsonInto(Scene& scene, const Json& document, const std::string& file) {
    // The order matters: the key must be known to exist before a const document is indexed with
    // it.
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        Log::Error(file + ": a scene needs an \"objects\" list");
        return false;
    }
    // Checked before building, because the builder recurses along the nesting of the document.
    if (JsonDeeperThan(document, kMaxJsonDepth)) {
        Log::Error(file + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return false;
    }
    scene.SetPath(file);
    Builder builder(scene, file);
    // A root that fails returns null and is simply missing from the scene; the others are still
    // built.
    for (const Json& object : document["objects"])
        builder.BuildObject(object, nullptr, "", nullptr, file, 0);
    builder.ApplyFields();
    if (builder.errors() > 0)
        Log::Warning(file + ": loaded with " + std::to_string(builder.errors()) + " error(s)");
    // Still true after object errors: false is kept for a document that isn't a usable scene.
    return true;
}

// Builds a prefab copy, moves it to its scene, parents it, poses it and only then activates it, so
// components start with their fields, parent and pose in place. Returns null when the root could
// not be built; errors further down are logged and the copy is still returned.
static GameObject* Place(const Prefab& prefab, Transform* parent,
                         const std::function<void(Transform&)>& pose) {
    // The copy is assembled apart from the live scenes, so they hold none of its objects until its
    // fields are set.
    Scene staging("Instantiate");
    Builder builder(staging, prefab.path());
    GameObject* root =
        builder.BuildObject(prefab.tree, nullptr, "", nullptr, prefab.path(), 0, true);
    if (!root) return nullptr;
    builder.ApplyFields();
    Engine& engine = Engine::Current();
    Scene* parentScene = parent ? parent->gameObject().scene() : nullptr;
    // The copy follows its parent's scene; without a parent, or with one that is in no scene, it
    // goes to the active scene.
    Scene& target = parentScene ? *parentScene : engine.activeScene();
    engine.MoveToScene(*root, target);
    if (parent) root->transform().SetParent(parent, false);
    // Runs after parenting, so a pose given in world space is converted with the final parent.
    if (pose) pose(root->transform());
    // A scene that is still loading is left alone here, so its copy is not activated by this call.
    if (target.isLoaded()) engine.ActivateTree(*root);
    return root;
}

GameObject* SceneLoader::Instantiate(const Prefab& prefab, Transform* parent) {
    return Place(prefab, parent, nullptr);
}

GameObject* SceneLoader::Instantiate(const Prefab& prefab, const Vector3& position,
                                     const Quaternion& rotation, Transform* parent) {
    // Capturing by reference is enough, because Place calls the function before it returns.
    return Place(prefab, parent,
                 [&](Transform& t) { t.SetPositionAndRotation(position, rotation); });
}

}  // namespace engine
