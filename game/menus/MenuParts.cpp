#include "game/menus/MenuParts.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/state/BGMLoop.h"

namespace game::menus {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void ShowMarker(const std::array<engine::Ref<engine::GameObject>, 2>& markers, bool on) {
    SetShown(markers[0], !on);
    SetShown(markers[1], on);
}

void PlaySound(const engine::Ref<engine::AudioSource>& source) {
    if (source) source->Play();
}

engine::Ref<engine::AudioSource> MusicSource() {
    if (!BGMLoop::BGM) return {};
    return BGMLoop::BGM->GetComponent<engine::AudioSource>();
}

void FollowLoad(const engine::Ref<engine::GameObject>& filling,
                const engine::AsyncOperation& load) {
    if (!filling) return;
    auto* image = filling->GetComponent<engine::ui::Image>();
    if (!image) return;
    image->fillAmount = load.isDone() ? 1.0f : std::min(1.0f, load.progress() + 0.1f);
}

void SetIconLayer(bool on) {
    engine::GameObject* icons = engine::GameObject::Find("CanvasIcons");
    if (!icons) return;
    if (auto* canvas = icons->GetComponent<engine::ui::Canvas>()) canvas->SetEnabled(on);
}

void StartAnalytics() {
    engine::Log::Info("Analytics not started: no analytics library in this build");
}

void LogEvent(const std::string& category, const std::string& name, float value) {
    engine::Log::Info("Analytics event not sent (no analytics library): " + category + ":" + name +
                      ":" + std::to_string(static_cast<int>(value)));
}

}  // namespace game::menus
