/*
 * Declares the single shared object behind the scope view, together with the zoom steps it works
 * through. Outside code drives it through ScopeActivation, the zoom calls and the bullet and
 * zero-distance handlers, while the private helpers split up the work of zoom, alpha, drop marks
 * and wind display. The current ammunition, zoom index and active flag are members because several
 * of those calls carry no arguments and have only this stored state to go on.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "game/ballistics/BulletPoint.h"
#include "game/ballistics/BulletProperties.h"
#include "game/ballistics/Singleton.h"
#include "game/player/ScopeDropIndicator.h"

namespace engine {
namespace render {
class Camera;
}
namespace ui {
class CanvasGroup;
class Font;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

// One zoom step. The label is plain text and nothing here ties it to the FOV, so the two have to
// be kept in agreement by hand. Going from 60 to 15 degrees magnifies about 4.4 times (tan 30 /
// tan 7.5), close to the default "4x".
struct ZoomLevel {
    std::string m_level = "4x";
    float m_cameraFOV = 15.0f;
    float m_sensitivityMultiplier = 0.5f;
    static void Describe(engine::FieldTable<ZoomLevel>& t);
};

// The scope view: an overlay that fades in with the camera's zoom, the zoom label and zero
// readout, bullet-drop marks per 100 m for the current zero, and the wind indicators.
class DynamicScopeSystem : public Singleton<DynamicScopeSystem> {
public:
    static constexpr float DROP_DISTANCE_INTERVAL = 100.0f;
    static constexpr float MIN_MUZZLEVELOCTIY_TOCALCULATE = 100.0f;

    // Static, so look code can read the factor without holding the scope object. The initial 1.0
    // leaves sensitivity unscaled.
    static float ScopeSensitivityMultiplier() { return s_sensitivityMultiplier; }

    void Awake() override;
    void Update() override;

    void ScopeActivation(bool activate, const std::shared_ptr<BulletProperties>& properties,
                         float delay, bool instantActivation);
    void ZoomIn();
    void ZoomOut();
    void HandleSliderValue(float value);
    void SetDropDistances();

    void OnBulletActivated(const std::shared_ptr<BulletProperties>& properties);
    void OnZeroDistanceChanged();
    // Same parameter list as MotionController::OnBulletTimeStarted. The path comes in as a
    // non-const reference, so changes made to it are seen by the caller.
    void OnBulletTimeStarted(engine::Ref<engine::Transform> bullet,
                             engine::Ref<engine::Transform> hitTarget,
                             std::vector<BulletPointPtr>& bulletPath, float totalDistance);
    void OnBulletTimeEnded();

    engine::Ref<engine::render::Camera> m_mainCamera;
    engine::Ref<engine::ui::Text> m_zeroDistanceText;
    float m_fadeDuration = 0.1f;
    // With DROP_DISTANCE_INTERVAL at 100, the default spans ten steps (1000 / 100).
    float m_maxScopeDropDistance = 1000.0f;
    engine::Color m_indicatorLeftColor{1.0f, 0.27f, 0.0f, 1.0f};
    engine::Color m_indicatorRightColor{0.0f, 0.0f, 0.0f, 1.0f};
    float m_indicatorHeight = 1.0f;
    float m_indicatorRightWidth = 70.0f;
    float m_indicatorLeftWidth = 40.0f;
    float m_minDistanceToPreviousIndicator = 18.0f;
    bool m_hideDistancesBelowZeroDistance = false;
    std::shared_ptr<engine::ui::Font> m_indicatorFont;
    int m_indicatorFontSize = 15;
    float m_indicatorTextOffset = 15.0f;
    std::vector<ZoomLevel> m_zoomLevels;
    engine::Ref<engine::ui::Text> m_zoomLevelText;
    bool m_windDirectionIndicatorEnabled = true;
    engine::Ref<engine::ui::RectTransform> m_windDirectionIndicator;
    engine::Ref<engine::ui::CanvasGroup> m_windDirectionIndicatorCG;
    engine::Ref<engine::ui::Text> m_windSpeedText;
    engine::Ref<engine::ui::Text> m_windUpSpeedText;
    bool m_windPointIndicatorEnabled = true;
    float m_extraIndicatorWidth = 5.0f;
    bool m_extremeWindTextEnabled = false;
    engine::Ref<engine::GameObject> m_extremeWindText;

    bool m_isActive = false;
    bool m_wasActiveWhenBulletTimeStarted = false;
    float m_defaultFOV = 60.0f;
    // Starts at the first step, but m_zoomLevels starts empty, so the index is valid only once
    // levels have been filled in.
    int m_currentZoomLevel = 0;
    engine::Ref<engine::ui::RectTransform> m_canvasRT;
    std::shared_ptr<BulletProperties> m_currentBulletProperties;
    engine::Ref<engine::ui::RectTransform> m_extraWindPointIndicator;
    engine::RoutineHandle m_activationRoutine;
    std::vector<ScopeDropIndicator> m_dropIndicators;
    // Inline, so every source file including this header shares one value, which also outlives the
    // scope object.
    static inline float s_sensitivityMultiplier = 1.0f;
    engine::Ref<engine::ui::CanvasGroup> m_canvasGroup;

private:
    // A coroutine: both arguments are taken by value, so its frame keeps them across suspensions.
    engine::Routine Activation(bool activate, float delay);
    void BuildDropIndicators();
    // Takes the record by reference. A reference into m_dropIndicators goes stale if that vector
    // reallocates, so do not grow it during the call.
    void BuildDropIndicator(ScopeDropIndicator& record, int k);
    void ApplyZoomLevel();
    const ZoomLevel& CurrentZoomLevel() const;
    void SetAlpha(float alpha);
    void SetFieldOfView(float fov);
    // A world point in the canvas's local units; (0, 0) when it cannot be converted.
    engine::Vector2 CanvasPointOf(const engine::Vector3& world) const;
    void UpdateWindArrow();
    void UpdateWindBars();
    void ShowZeroDistance();
};

}  // namespace game
