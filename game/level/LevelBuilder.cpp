#include "game/level/LevelBuilder.h"

#include <cctype>
#include <cstdio>

#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/Terrain.h"
#include "game/level/Game_Controller.h"
#include "game/level/LevelRecord.h"

namespace game {

namespace {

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

void AddAnimals(engine::GameObject& group, const LevelRecord& record) {
    for (const LevelAnimal& animal : record.animals) {
        const std::string file = SpeciesPrefab(animal.species);
        if (!engine::Resources::Locate(file)) continue;  // the species is not modelled yet
        auto prefab = engine::Resources::Load<engine::Prefab>(file);
        if (!prefab) continue;
        engine::GameObject* go = engine::Instantiate(*prefab, &group.transform());
        go->transform().SetLocalPosition(animal.position);
        go->transform().SetLocalEulerAngles({0, 180, 0});  // facing the start
    }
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
    auto lift = [terrain](engine::Transform& t) {
        engine::Vector3 p = t.position();
        p.y += terrain->SampleHeight(p);
        t.SetPosition(p);
    };
    if (auto& marker = c.levelPositions[level - 1]) lift(marker->transform());
    if (level <= static_cast<int>(c.animRenders.size()) && c.animRenders[level - 1]) {
        engine::Transform& group = c.animRenders[level - 1]->transform();
        for (int i = 0; i < group.childCount(); ++i) lift(*group.GetChild(i));
    }
}

}  // namespace game
