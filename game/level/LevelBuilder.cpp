#include "game/level/LevelBuilder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/Terrain.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/level/Game_Controller.h"
#include "game/level/LevelRecord.h"

namespace game {

namespace {

constexpr float kAnimalDrop = 0.3f;   // metres
constexpr float kStandHeight = 3.0f;  // the stand prefab's platform above the ground
constexpr const char* kStandPrefab = "prefabs/level/HuntingStand.json";

float StartHeight(int level) {
    const auto record = engine::Resources::Load<LevelRecord>(LevelRecord::FileOf(level));
    return record ? record->startPosition.y : 0;
}

std::string LevelName(const char* what, int level) {
    char name[32];
    std::snprintf(name, sizeof name, "%s %02d", what, level);
    return name;
}

engine::GameObject* Child(engine::Transform& parent, std::string name, bool active) {
    engine::GameObject* go =
        engine::GameObject::Create(std::move(name), parent.gameObject().scene());
    go->transform().SetParent(&parent, false);
    go->SetActive(active);
    return go;
}

// Writes authored fields of the animal's behaviour by their registered names: the level only
// knows the behaviour components by name, as a scene file does.
engine::Component* SetFields(engine::GameObject& go, std::string_view type,
                             const engine::Json& fields) {
    for (const auto& component : go.components()) {
        const engine::TypeInfo* info = component->typeInfo();
        if (!info || info->name != type) continue;
        engine::LoadContext ctx(go.name(), nullptr);
        for (const auto& [name, value] : fields.items()) {
            const engine::FieldInfo* field = info->FindField(name);
            if (field)
                field->read(component.get(), value, ctx);
            else
                engine::Log::Error(std::string(type) + " of " + go.name() + " has no field " +
                                   name);
        }
        return component.get();
    }
    return nullptr;
}

// The record's speeds, wander rectangle and charge range. A wander destination lands 2 to 4 m
// beyond the drawn point on each axis, so the drawn range is shifted to keep it in the rectangle.
void ApplyBehaviour(engine::GameObject& go, const LevelAnimal& a) {
    // The prefab stands still until a level places it: here it starts wandering.
    if (engine::Component* wander =
            SetFields(go, "EnemyController",
                      {{"walkSpeed", a.walkSpeed},
                       {"RunSpeed", a.chargeSpeed},
                       {"minPositionX", a.wanderMin.x - 2},
                       {"maxPostionX", std::max(a.wanderMin.x - 2, a.wanderMax.x - 4)},
                       {"minPositionZ", a.wanderMin.y - 2},
                       {"maxPositionZ", std::max(a.wanderMin.y - 2, a.wanderMax.y - 4)}}))
        wander->SetEnabled(true);
    SetFields(go, "NavMeshAgent", {{"speed", a.chargeSpeed}});
    SetFields(go, "AnimalAttack", {{"range", a.chargeRange}});
}

void AddAnimals(engine::GameObject& group, const LevelRecord& record) {
    for (const LevelAnimal& animal : record.animals) {
        const std::string file = SpeciesPrefab(animal.species);
        if (!engine::Resources::Locate(file)) continue;  // the species is not modelled yet
        auto prefab = engine::Resources::Load<engine::Prefab>(file);
        if (!prefab) continue;
        engine::GameObject* go = engine::Instantiate(*prefab, &group.transform());
        go->transform().SetLocalPosition(animal.position);
        go->transform().SetLocalEulerAngles({0, 180, 0});  // facing the start
        ApplyBehaviour(*go, animal);
    }
}

// A marker a stand's height above the ground stands on a hunting stand's platform, built under
// it among the level's own objects: the player looks over the ground from there.
void RaiseStand(engine::GameObject& own, const engine::Transform& marker, float height) {
    if (height < kStandHeight - 0.01f) return;
    auto prefab = engine::Resources::Load<engine::Prefab>(kStandPrefab);
    if (!prefab) return;
    engine::GameObject* stand = engine::Instantiate(*prefab, &own.transform());
    stand->transform().SetPosition(marker.position());
    stand->transform().SetEulerAngles({0, marker.eulerAngles().y, 0});
}

engine::render::Terrain* TerrainOf(Game_Controller& controller, int level) {
    const int e = LevelEnvironment(level);
    if (e < 0 || e >= static_cast<int>(controller.environments.size())) return nullptr;
    auto& root = controller.environments[e];
    return root ? root->GetComponentInChildren<engine::render::Terrain>() : nullptr;
}

}  // namespace

std::string SpeciesPrefab(std::string_view species) {
    std::string name(species);
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return "prefabs/animals/" + name + ".json";
}

void BuildLevelsFromRecords(Game_Controller& c, engine::Transform& under, int played) {
    const bool fill = c.lPlay.empty() && c.levelPositions.empty() && c.animRenders.empty();
    if (!fill) return;
    const bool fillTexts = c.animalCounter.empty() && c.storyStrings.empty();
    for (int level = 1; level <= kLevelCount; ++level) {
        const auto record = LevelRecord::Load(level);
        engine::GameObject* own = Child(under, LevelName("Level", level), false);
        engine::GameObject* marker = Child(own->transform(), "Start", true);
        engine::GameObject* group = Child(under, LevelName("Animals", level), false);
        c.lPlay.push_back(own);
        c.levelPositions.push_back(marker);
        c.animRenders.push_back(group);
        if (!record) {
            if (fillTexts) c.animalCounter.push_back(0), c.storyStrings.emplace_back();
            continue;
        }
        marker->transform().SetLocalPosition(record->startPosition);
        marker->transform().SetLocalEulerAngles(record->startAngles);
        if (fillTexts) {
            c.animalCounter.push_back(static_cast<float>(record->quota));
            c.storyStrings.push_back(record->story);
        }
        if (level == played) AddAnimals(*group, *record);
    }
}

void GroundLevel(Game_Controller& c, int level) {
    engine::render::Terrain* terrain = TerrainOf(c, level);
    if (!terrain || level < 1 || level > static_cast<int>(c.levelPositions.size())) return;
    auto lift = [terrain](engine::Transform& t, float drop) {
        engine::Vector3 p = t.position();
        p.y += terrain->SampleHeight(p) + drop;
        t.SetPosition(p);
    };
    if (auto& marker = c.levelPositions[level - 1]) {
        lift(marker->transform(), 0);
        if (level <= static_cast<int>(c.lPlay.size()) && c.lPlay[level - 1])
            RaiseStand(*c.lPlay[level - 1], marker->transform(), StartHeight(level));
    }
    if (level <= static_cast<int>(c.animRenders.size()) && c.animRenders[level - 1]) {
        // Animals start a little above the ground and settle on it: a body that starts
        // touching the surface can slip through it.
        engine::Transform& group = c.animRenders[level - 1]->transform();
        for (int i = 0; i < group.childCount(); ++i) lift(*group.GetChild(i), kAnimalDrop);
    }
}

void ApplyLevelWind(int level) {
    SniperAndBallisticsSystem* ballistics = SniperAndBallisticsSystem::instance();
    if (!ballistics || !ballistics->GlobalEnvironmentProperties()) return;
    const auto record = engine::Resources::Load<LevelRecord>(LevelRecord::FileOf(level));
    if (!record) return;
    // Across the start marker's view, from its left to its right.
    const float yaw = record->startAngles.y * engine::math::Deg2Rad;
    const engine::Vector3 right{std::cos(yaw), 0, -std::sin(yaw)};
    ballistics->GlobalEnvironmentProperties()->m_windSpeedInMetric = right * record->windSpeed;
}

}  // namespace game
