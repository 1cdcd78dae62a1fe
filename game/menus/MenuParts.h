#pragma once
#include <array>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

// Small pieces both menu screens share.
namespace game::menus {

// Shows `on` and hides the other marker of a setting's pair (element 0 off, element 1 on).
void ShowMarker(const std::array<engine::Ref<engine::GameObject>, 2>& markers, bool on);
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
void PlaySound(const engine::Ref<engine::AudioSource>& source);
// The music source of the persistent music holder, if there is one.
engine::Ref<engine::AudioSource> MusicSource();
// The loading bar: load progress plus 0.1 while loading, exactly 1 once done.
void FollowLoad(const engine::Ref<engine::GameObject>& filling,
                const engine::AsyncOperation& load);
// The drawing layer of the object named "CanvasIcons", which holds the cross-promotion icons.
void SetIconLayer(bool on);

// The screens' analytics design events ("category", "name", value). This build has no analytics
// library yet, so each event is logged as not sent.
void StartAnalytics();
void LogEvent(const std::string& category, const std::string& name, float value);

}  // namespace game::menus
