#pragma once
#include <array>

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
void FollowLoad(const engine::Ref<engine::GameObject>& filling, const engine::AsyncOperation& load);
// The drawing layer of the object named "CanvasIcons", which holds the cross-promotion icons.
void SetIconLayer(bool on);
// Screen pixels per canvas unit of the root canvas that holds `component`, as its scaler sets
// it for the current screen; 1 outside a canvas.
float CanvasScale(const engine::Component& component);

}  // namespace game::menus
