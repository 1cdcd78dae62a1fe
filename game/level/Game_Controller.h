#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// Turns the one gameplay scene into the chosen level: its environment and skybox, its own
// objects, its start marker and its group of animals; writes the target counter and the story.
class Game_Controller : public engine::Component {
public:
    static engine::Ref<Game_Controller> Static;
    // Raised by the start step where the kill count of the shootable animals starts again.
    static engine::Event<> ELevelStarted;

    int currentLevel = 0;
    engine::Ref<engine::ui::Text> targetCount;
    std::vector<float> animalCounter;
    std::vector<engine::Ref<engine::GameObject>> animRenders;
    std::vector<engine::Ref<engine::GameObject>> lPlay;
    std::vector<engine::Ref<engine::GameObject>> levelPositions;
    engine::Ref<engine::GameObject> player;
    std::vector<std::shared_ptr<engine::render::Material>> skyBoxes;
    std::vector<engine::Ref<engine::GameObject>> environments;
    std::vector<std::string> storyStrings;
    engine::Ref<engine::ui::Text> storyText;
    engine::Ref<engine::ui::Image> healthBar;
    // When set, the per-level arrays left empty in the scene are filled from the level records
    // under this object at creation.
    engine::Ref<engine::GameObject> levelsFromRecords;

    void Awake() override;
    void Start() override;

    void SetInitial();
    static void PositonPlayer(engine::GameObject& obj, const engine::Vector3& pos,
                              const engine::Vector3& rot);
    void LevelsSetting();

private:
    void PlaceAtMarker(int level);
};

}  // namespace game
