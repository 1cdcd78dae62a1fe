/*
 * Turns JSON object trees into live objects, for whole scene files and for single prefab copies. A
 * Builder works in two passes: BuildObject creates objects and components and queues their field
 * values, then ApplyFields reads the queue. For a prefab, Plan runs between the passes and records
 * the tree and the queue by index, so that BuildFromPlan can make later copies without walking the
 * JSON again. Place assembles each copy in a staging scene, then moves, parents, poses and finally
 * activates it, in that order.
 */
#include "engine/core/SceneLoader.h"

#include <algorithm>
#include <filesystem>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"

namespace engine {

// How a prefab's first copy came out of its file: its objects in tree order (parents first),
// each as the file's structure left it before any field was read, then every field value to
// read into them, in the order the first copy read them. Later copies are made from it
// without walking the file again; they read the same values, so they come out the same.
struct PrefabPlan {
    // Plan fills the first nine members by position, so their order here must match the
    // initialiser there.
    struct Part {
        // Index into `parts`, -1 for the root. It is smaller than the part's own index, which lets
        // BuildFromPlan look the parent up while it is still creating objects.
        int parent = -1;
        std::string name;
        std::string tag;
        int layer = 0;
        bool active = true;
        bool rect = false;
        Vector3 position{0};
        Quaternion rotation = math::Identity();
        Vector3 scale{1};
        int firstComponent = 0;  // into `components`
        int componentCount = 0;
    };
    // Both pointers are borrowed: the JSON belongs to a prefab's tree or to an entry of
    // `transformFields`.
    struct Value {
        const FieldInfo* field;
        std::string name;  // "Type.field", as an error names it
        const Json* json;
    };
    // One queued PendingFields entry with its object pointers turned into indices, so the same
    // entry can be applied to another copy's objects.
    struct Fields {
        int part = 0;
        int component = -1;  // into `components`; -1 for the part's transform
        int base = -1;       // the part paths resolve from first; -1 for none
        std::string objectPath;
        std::string file;
        std::vector<Value> values;
    };
    std::vector<Part> parts;
    std::vector<std::pair<const TypeInfo*, bool>> components;  // type, enabled
    std::vector<Fields> fields;
    // What the values point into: the prefabs the first copy read, the transform values it kept.
    std::vector<std::shared_ptr<Prefab>> prefabs;
    // Nothing but the Builder and the plan owns these, since they were put together during the
    // build and are in no prefab's tree.
    std::vector<std::shared_ptr<const Json>> transformFields;
};

namespace {

// Counted from the file being built, at depth 0: instances at depths 0 to 15 are followed, and one
// met at depth 16 is refused.
constexpr int kMaxPrefabDepth = 16;
// Levels of objects below a root; deeper trees are no real scene and would exhaust the stack.
constexpr int kMaxObjectDepth = 64;

constexpr std::string_view kObjectKeys[] = {"name", "tag",       "layer",      "active",
                                            "rect", "transform", "components", "children"};
// There is no "rect" here: the prefab's own root decides its kind of transform, so on an instance
// the key only draws the warning.
constexpr std::string_view kInstanceKeys[] = {
    "prefab", "name", "tag", "layer", "active", "transform", "components", "children", "overrides"};
constexpr std::string_view kOverrideKeys[] = {"tag", "layer", "active", "transform", "components"};

// Field values are applied once every object of the file exists, so paths resolve.
struct PendingFields {
    Object* target;
    // May be null for an object with no registered type; ApplyFields and Plan skip such an entry.
    const TypeInfo* type;
    // Borrowed from the scene document, a prefab's tree or transformFields_, so its owner must
    // live until ApplyFields has run.
    const Json* fields;
    std::string objectPath;
    GameObject* base;  // paths resolve from here first (a prefab's root), or null
    std::string file;
};

// Serves one load or one copy. The order of calls matters: BuildObject for each root, then Plan if
// wanted, then ApplyFields, which empties the queue that Plan reads.
class Builder {
public:
    Builder(Scene& scene, std::string file) : scene_(scene), file_(std::move(file)) {}

    // `prefabRoot`: j is the root of a prefab file, whose paths resolve from its own root.
    GameObject* BuildObject(const Json& j, Transform* parent, const std::string& parentPath,
                            GameObject* base, const std::string& file, int depth,
                            bool prefabRoot = false);
    void ApplyFields();
    int errors() const { return errors_; }
    // The plan of the tree just built from `root`, taken before ApplyFields; null when the
    // tree cannot be planned (a component of no registered type, a field outside the tree).
    std::shared_ptr<PrefabPlan> Plan(GameObject& root) const;
    // A copy built from a plan, its fields read.
    GameObject* BuildFromPlan(const PrefabPlan& plan);

private:
    void Error(const std::string& file, const std::string& path, const std::string& problem) {
        ++errors_;
        Log::Error(file + ": " + (path.empty() ? "(root)" : path) + ": " + problem);
    }
    // Reads one plain setting at once and adds its errors to the total. The context gets no
    // resolver, because the settings read this way hold no object paths.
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
    void WarnUnknownKeys(const Json& j, const std::string_view (&known)[N], const std::string& file,
                         const std::string& path) const {
        // A warning leaves errors_ alone, so a prefab with a stray key still gets a plan, and
        // copies made from that plan do not repeat the warning.
        for (const auto& [key, value] : j.items())
            if (std::find(std::begin(known), std::end(known), key) == std::end(known))
                Log::Warning(file + ": " + (path.empty() ? "(root)" : path) + ": unknown key " +
                             QuoteText(key));
    }
    GameObject* Resolve(std::string_view path, GameObject* base) const;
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
    std::vector<PendingFields> pending_;
    // Each value sits in its own heap block, so the raw pointer in pending_ stays valid when this
    // vector grows.
    std::vector<std::shared_ptr<const Json>> transformFields_;
    std::vector<std::shared_ptr<Prefab>> prefabs_;  // nested prefabs read
    std::vector<std::string> prefabChain_;          // the prefabs being built, outermost first
    // Not restarted on entering a nested prefab, so the object limit holds for the combined tree;
    // the `depth` argument counts prefab nesting instead.
    int level_ = 0;                                 // of the object being built, 0 for a root
    int errors_ = 0;
};

// A layer by name or number; -1 for none.
int LayerOf(const Json& j) {
    // Accepts a name or a whole number from 0 to 31. The range is checked as long long before
    // narrowing, so 4294967304 gives -1 instead of wrapping to layer 8.
    if (j.is_string()) return LayerMask::NameToLayer(j.get_ref<const std::string&>());
    if (j.is_number_integer() && j.get<long long>() >= 0 && j.get<long long>() <= 31)
        return j.get<int>();
    return -1;
}

// An empty parent adds no slash: "" and "Player" give "Player", then "Player" and "Gun" give
// "Player/Gun".
std::string JoinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// The nearest match wins: the base's subtree, then the scene being built, then the persistent
// scene. While Place builds a copy, scene_ is the staging scene, so the target scene's objects are
// not searched unless the target is the persistent scene.
GameObject* Builder::Resolve(std::string_view path, GameObject* base) const {
    if (base) {
        if (path.empty() || path == ".") return base;
        if (Transform* t = base->transform().Find(path)) return &t->gameObject();
    }
    if (GameObject* go = scene_.FindPath(path)) return go;
    return Engine::Current().persistentScene().FindPath(path);
}

// Builds either a plain object or a prefab instance, with everything below it. Null means nothing
// was created for this entry; callers go on with the next one, so a bad child costs only its own
// subtree.
GameObject* Builder::BuildObject(const Json& j, Transform* parent, const std::string& parentPath,
                                 GameObject* base, const std::string& file, int depth,
                                 bool prefabRoot) {
    if (!j.is_object()) {
        Error(file, parentPath,
              std::string("an object must be a JSON object, found ") + JsonKind(j));
        return nullptr;
    }
    GameObject* go = nullptr;
    std::string name;
    // Read before the two forms part, since both use it. The object's own path is not known yet,
    // so an error here is reported under the parent's.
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
        // The path was normalised first, so "prefabs/./Deer.json" matches "prefabs/Deer.json". The
        // chain holds only prefabs still under construction, so two copies of one prefab side by
        // side are no repeat.
        if (std::find(prefabChain_.begin(), prefabChain_.end(), key) != prefabChain_.end()) {
            Error(file, where, "prefab " + QuoteText(prefabPath) + " contains itself");
            return nullptr;
        }
        auto prefab = Resources::Load<Prefab>(prefabPath);
        if (!prefab) {
            Error(file, where, "cannot load prefab " + QuoteText(prefabPath));
            return nullptr;
        }
        // The queued fields point into this prefab's tree, so it must outlive the local pointer,
        // until ApplyFields has read them.
        prefabs_.push_back(prefab);
        prefabChain_.push_back(key);
        // The file name switches to the prefab's, so errors inside it name that file. The base is
        // dropped because paths written in the prefab know nothing of the file that places it.
        go = BuildObject(prefab->tree, parent, parentPath, nullptr, prefabPath, depth + 1, true);
        prefabChain_.pop_back();
        if (!go) return nullptr;
        if (!name.empty()) go->SetName(name);
        path = JoinPath(parentPath, go->name());
        // Applied on top of the finished prefab, so the instance wins: a prefab root on layer 8
        // placed with "layer": 5 ends on 5. The caller's base is passed on, as these values were
        // written in the outer file.
        ApplyObjectSettings(*go, j, path, base, file);
        if (j.contains("components")) AddComponents(*go, j["components"], path, base, file);
        if (j.contains("children")) AddChildren(*go, j["children"], path, base, file, depth);
        // Comes last, so a path can also name one of the extra children, and the queued values are
        // read after the prefab's own.
        if (j.contains("overrides")) ApplyOverrides(*go, j["overrides"], path, base, file);
        return go;
    }
    if (name.empty()) name = "GameObject";
    path = JoinPath(parentPath, name);
    WarnUnknownKeys(j, kObjectKeys, file, path);
    bool rect = false;
    // Needed before Create, because the kind of transform is chosen when the object is made.
    Read(j, "rect", rect, file, path);
    go = GameObject::Create(name, &scene_, rect);
    if (parent) go->transform().SetParent(parent, false);
    // A prefab's root becomes the base for itself and its descendants; other objects inherit the
    // base they were given.
    GameObject* ownBase = prefabRoot ? go : base;
    ApplyObjectSettings(*go, j, path, ownBase, file);
    if (j.contains("components")) AddComponents(*go, j["components"], path, ownBase, file);
    if (j.contains("children")) AddChildren(*go, j["children"], path, ownBase, file, depth);
    return go;
}

// Serves new objects, instances and overrides alike: a key that is absent leaves the object's
// current setting alone, which is what lets an override change just one of them.
void Builder::ApplyObjectSettings(GameObject& go, const Json& j, const std::string& path,
                                  GameObject* base, const std::string& file) {
    if (std::string tag; Read(j, "tag", tag, file, path)) go.SetTag(tag);
    if (auto it = j.find("layer"); it != j.end()) {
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
        LoadContext ctx(file, nullptr);
        ctx.objectPath = path;
        Transform& t = go.transform();
        // Position, rotation and scale are set at once, so Plan can record them. Other keys are
        // gathered here and queued as fields of the transform's own type, which is how a rect
        // transform gets its extra values.
        auto field = std::make_shared<Json>(Json::object());
        for (const auto& [key, value] : it->items()) {
            ctx.field = "transform." + key;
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
            // The raw pointer is taken before the move below; moving the shared_ptr hands over
            // ownership without moving the Json it points to.
            pending_.push_back({&t, t.typeInfo(), field.get(), path, base, file});
            transformFields_.push_back(std::move(field));
        }
    }
}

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
            // Read fails both for an absent and for an unreadable "type"; this message is for the
            // absent one only.
            if (!cj.contains("type")) Error(file, path, "a component needs a \"type\"");
            continue;
        }
        const TypeInfo* info = TypeRegistry::Find(type);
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
        // Set now instead of queued, so that Plan, which runs before any field is read, records
        // the right state.
        if (bool enabled = true; ReadKey(cj, "enabled", enabled, ctx)) c->SetEnabled(enabled);
        errors_ += ctx.errors();
        pending_.push_back({c, info, &cj, path, base, file});
    }
}

void Builder::AddChildren(GameObject& go, const Json& list, const std::string& path,
                          GameObject* base, const std::string& file, int depth) {
    if (!list.is_array()) {
        Error(file, path, std::string("children: expected a list, found ") + JsonKind(list));
        return;
    }
    // Checked before the depth, so a deepest object with an empty list is no error.
    if (list.empty()) return;
    // A root is level 0, so the last level allowed is 63, which makes 64 levels. An object at
    // level 63 keeps its place but gets no children.
    if (level_ + 1 >= kMaxObjectDepth) {
        Error(file, path,
              "children: objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                  " levels; the deeper ones are left out");
        return;
    }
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
        // The empty key means the prefab's root; "Body/Head" is looked up below it.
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
            if (info)
                for (const auto& c : t->gameObject().components())
                    if (info->isInstance(*c)) {
                        // The first match is taken, so with two components of one type only the
                        // earlier one is overridden. A base type's name also matches a component
                        // derived from it.
                        target = c.get();
                        break;
                    }
            if (!target) {
                Error(file, where, "overrides: no component " + QuoteText(type) + " to override");
                continue;
            }
            // Queued with the component's actual type, not the one named in the file, so fields a
            // derived type adds can be found too.
            pending_.push_back({target, target->typeInfo(), &fields, where, base, file});
        }
    }
}

// Reads the queue in the order it was filled, and later values win: with "m_health" 5 in the
// prefab and 2 in an override, 5 is read first and then 2. References resolve against the base
// stored with each entry.
void Builder::ApplyFields() {
    for (const PendingFields& p : pending_) {
        if (!p.type || !p.fields->is_object()) continue;
        GameObject* base = p.base;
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
            // An exception costs only this field; the remaining fields and objects are still read.
            try {
                field->read(p.target, value, ctx);
            } catch (const std::exception& e) {
                ctx.Error(e.what());
            }
        }
        errors_ += ctx.errors();
    }
    pending_.clear();
}

// Must run after BuildObject and before ApplyFields: reading fields could change the settings
// recorded here, and the queue is gone afterwards. Null makes Place build the next copy from the
// file again.
std::shared_ptr<PrefabPlan> Builder::Plan(GameObject& root) const {
    auto plan = std::make_shared<PrefabPlan>();
    // A transform or component: its part and its index in `components` (-1 for a transform).
    std::unordered_map<const Object*, std::pair<int, int>> where;
    std::unordered_map<const GameObject*, int> partOf;
    std::vector<std::pair<GameObject*, int>> stack{{&root, -1}};
    while (!stack.empty()) {
        const auto [go, parent] = stack.back();
        stack.pop_back();
        const int index = static_cast<int>(plan->parts.size());
        Transform& t = go->transform();
        // Create takes only a flag for the transform's kind, so any type other than the plain
        // Transform is recorded as rect.
        PrefabPlan::Part part{parent,
                              go->name(),
                              go->tag(),
                              go->layer(),
                              go->activeSelf(),
                              typeid(t) != typeid(Transform),
                              t.localPosition(),
                              t.localRotation(),
                              t.localScale()};
        // Components of all parts share one list, and each part owns a run of it: a root with two
        // and a first child with three give the runs 0 to 1 and 2 to 4.
        part.firstComponent = static_cast<int>(plan->components.size());
        for (const auto& c : go->components()) {
            // Create makes the transform itself, so listing it would add it a second time.
            if (c.get() == &t) continue;
            if (!c->typeInfo()) return nullptr;
            where[c.get()] = {index, static_cast<int>(plan->components.size())};
            plan->components.emplace_back(c->typeInfo(), c->enabled());
        }
        part.componentCount = static_cast<int>(plan->components.size()) - part.firstComponent;
        where[&t] = {index, -1};
        partOf[go] = index;
        plan->parts.push_back(std::move(part));
        // Pushed last to first, so the first child is popped first. For children A and B the parts
        // run root, A, A's descendants, B, which keeps siblings in order when a copy is parented
        // part by part.
        for (int c = t.childCount() - 1; c >= 0; --c)
            stack.emplace_back(&t.GetChild(c)->gameObject(), index);
    }
    // Skips the same entries as ApplyFields, so the plan holds just the values the first copy
    // reads.
    for (const PendingFields& p : pending_) {
        if (!p.type || !p.fields->is_object()) continue;
        const auto target = where.find(p.target);
        const auto base = p.base ? partOf.find(p.base) : partOf.end();
        // An object outside the tree has no index and could not be mapped to its counterpart in
        // another copy, so the whole plan is given up.
        if (target == where.end() || (p.base && base == partOf.end())) return nullptr;
        PrefabPlan::Fields fields{target->second.first,
                                  target->second.second,
                                  p.base ? base->second : -1,
                                  p.objectPath,
                                  p.file,
                                  {}};
        for (const auto& [key, value] : p.fields->items()) {
            if (key == "type" || key == "enabled") continue;
            // An unknown field was said when the first copy was built.
            if (const FieldInfo* field = p.type->FindField(key))
                fields.values.push_back({field, p.type->name + "." + key, &value});
        }
        plan->fields.push_back(std::move(fields));
    }
    // Only nested prefabs need holding: the plan is stored on the prefab being placed, whose own
    // tree the other values point into.
    plan->prefabs = prefabs_;
    plan->transformFields = transformFields_;
    return plan;
}

// Repeats the result of BuildObject and ApplyFields in the same two passes: all objects first,
// then the values. The plan must hold at least the root's part, as the first object is returned.
GameObject* Builder::BuildFromPlan(const PrefabPlan& plan) {
    std::vector<GameObject*> objects;
    std::vector<Component*> components;
    objects.reserve(plan.parts.size());
    components.reserve(plan.components.size());
    for (const PrefabPlan::Part& part : plan.parts) {
        GameObject* go = GameObject::Create(part.name, &scene_, part.rect);
        Transform& t = go->transform();
        if (part.parent >= 0) t.SetParent(&objects[part.parent]->transform(), false);
        go->SetTag(part.tag);
        go->SetLayer(part.layer);
        go->SetActive(part.active);
        t.SetLocalPosition(part.position);
        t.SetLocalRotation(part.rotation);
        t.SetLocalScale(part.scale);
        for (int i = 0; i < part.componentCount; ++i) {
            const auto& [type, enabled] = plan.components[part.firstComponent + i];
            Component* c = go->AddComponent(*type);
            if (c && !enabled) c->SetEnabled(false);
            // Stored even when null, so positions keep matching the plan's component list; the
            // field pass skips a null target.
            components.push_back(c);
        }
        objects.push_back(go);
    }
    for (const PrefabPlan::Fields& f : plan.fields) {
        Object* target = f.component < 0 ? &objects[f.part]->transform() : components[f.component];
        if (!target) continue;
        // The base is this copy's own object, so a reference such as "Body/Head" leads into the
        // new copy and not into the first one.
        GameObject* base = f.base < 0 ? nullptr : objects[f.base];
        LoadContext ctx(f.file,
                        [this, base](std::string_view path) { return Resolve(path, base); });
        ctx.objectPath = f.objectPath;
        for (const PrefabPlan::Value& v : f.values) {
            ctx.field = v.name;
            try {
                v.field->read(target, *v.json, ctx);
            } catch (const std::exception& e) {
                ctx.Error(e.what());
            }
        }
        errors_ += ctx.errors();
    }
    return objects.front();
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
    // The document is a local here, which suffices because LoadJsonInto reads every queued field
    // before it returns.
    return LoadJsonInto(scene, *doc, std::string(assetPath));
}

bool SceneLoader::LoadJsonInto(Scene& scene, const Json& document, const std::string& file) {
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        Log::Error(file + ": a scene needs an \"objects\" list");
        return false;
    }
    // Checked before the scene is touched, so a refused document leaves the scene's path and
    // objects as they were.
    if (JsonDeeperThan(document, kMaxJsonDepth)) {
        Log::Error(file + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return false;
    }
    scene.SetPath(file);
    Builder builder(scene, file);
    for (const Json& object : document["objects"])
        builder.BuildObject(object, nullptr, "", nullptr, file, 0);
    // Runs once after the last root, so a field in the first object can refer to one in the last.
    builder.ApplyFields();
    if (builder.errors() > 0)
        Log::Warning(file + ": loaded with " + std::to_string(builder.errors()) + " error(s)");
    // Object-level errors do not fail the load: the scene keeps what could be built.
    return true;
}

// The first copy of a prefab is built from its file and leaves the plan the others follow; a
// prefab with errors is built from its file each time, so each copy says them.
GameObject* SceneLoader::Place(const Prefab& prefab, Transform* parent,
                               const std::function<void(Transform&)>& pose) {
    // This scene is not loaded, so creation steps wait while the copy is half built. It ends with
    // this function, so the root must be moved out before returning.
    Scene staging("Instantiate");
    Builder builder(staging, prefab.path());
    GameObject* root = nullptr;
    if (prefab.plan_) {
        root = builder.BuildFromPlan(*prefab.plan_);
    } else {
        root = builder.BuildObject(prefab.tree, nullptr, "", nullptr, prefab.path(), 0, true);
        if (!root) return nullptr;
        // Only errors met while building the tree prevent a plan; field errors come later, and a
        // copy made from the plan reads those values again.
        if (builder.errors() == 0) prefab.plan_ = builder.Plan(*root);
        builder.ApplyFields();
    }
    Engine& engine = Engine::Current();
    // A parent's scene takes precedence over the active one, so the copy lands in the same scene
    // as its parent.
    Scene* parentScene = parent ? parent->gameObject().scene() : nullptr;
    Scene& target = parentScene ? *parentScene : engine.activeScene();
    engine.MoveToScene(*root, target);
    if (parent) root->transform().SetParent(parent, false);
    // Runs after parenting, so attaching cannot shift the requested pose, and before activation,
    // so creation steps already see it.
    if (pose) pose(root->transform());
    // In a scene still loading, the copy waits for that scene's own activation.
    if (target.isLoaded()) engine.ActivateTree(*root);
    return root;
}

GameObject* SceneLoader::Instantiate(const Prefab& prefab, Transform* parent) {
    // The empty function tests false in Place, so the copy keeps the transform written in the
    // prefab.
    return Place(prefab, parent, nullptr);
}

GameObject* SceneLoader::Instantiate(const Prefab& prefab, const Vector3& position,
                                     const Quaternion& rotation, Transform* parent) {
    // Capturing by reference is enough, because Place calls the function before it returns and
    // does not keep it.
    return Place(prefab, parent,
                 [&](Transform& t) { t.SetPositionAndRotation(position, rotation); });
}

}  // namespace engine
