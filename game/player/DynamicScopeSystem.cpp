/*
 * Runs the rifle scope's overlay: fading it in and out, zooming the camera, and drawing
 * bullet-drop marks with wind bars beside them. Awake builds the marks once, nearest distance
 * first; ScopeActivation then switches the overlay and stores the bullet properties used to place
 * them. SetDropDistances sets mark heights and visibility when the activation, zoom level or zero
 * distance changes, while Update redoes the wind arrow and bars each frame the scope is active.
 * The bars copy their height from the marks, so the marks must be placed first. Ballistics events
 * hide the scope during bullet time.
 */
#include "game/player/DynamicScopeSystem.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/ballistics/BallisticsUtility.h"
#include "game/ballistics/ConversionConstants.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"

namespace game {

namespace math = engine::math;
using engine::Vector2;
using engine::Vector3;
using engine::ui::RectTransform;

namespace {

constexpr float kMarkGap = 2.0f;      // canvas units between the centre line and a mark
constexpr float kWindEasing = 28.0f;  // fraction of the remaining way per second
constexpr float kWindStep = 0.01f;    // seconds of the drift sum

std::string Whole(float value) {
    return std::to_string(std::lround(value));
}

std::string TwoDecimals(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

std::string ThreeDigits(float value) {
    char text[32];
    // Pads with zeros to three digits: 50 gives "050", while 1000 keeps all four. %ld matches the
    // long that lround returns.
    std::snprintf(text, sizeof text, "%03ld", std::lround(value));
    return text;
}

float CurrentZero() {
    SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance();
    return system ? system->CurrentZeroDistance() : 0.0f;
}

float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

// Unsigned angle between the horizontal parts, 0 when either has no length.
float FlatAngle(const Vector3& a, const Vector3& b) {
    if (math::SqrMagnitude(a) == 0.0f || math::SqrMagnitude(b) == 0.0f) return 0.0f;
    return math::Angle(a, b);
}

RectTransform* AddRectChild(const std::string& name, engine::Transform& parent) {
    engine::GameObject* object =
        engine::GameObject::Create(name, parent.gameObject().scene(), true);
    object->transform().SetParent(&parent, false);
    object->transform().SetLocalPosition(Vector3(0.0f));
    return static_cast<RectTransform*>(&object->transform());
}

}  // namespace

void ZoomLevel::Describe(engine::FieldTable<ZoomLevel>& t) {
    t.Field("m_level", &ZoomLevel::m_level);
    t.Field("m_cameraFOV", &ZoomLevel::m_cameraFOV);
    t.Field("m_sensitivityMultiplier", &ZoomLevel::m_sensitivityMultiplier);
}

void DynamicScopeSystem::Awake() {
    Singleton::Awake();
    using S = SniperAndBallisticsSystem;
    ListenWhileEnabled(S::EBulletActivated, &DynamicScopeSystem::OnBulletActivated);
    ListenWhileEnabled(S::EZeroDistanceChanged, &DynamicScopeSystem::OnZeroDistanceChanged);
    ListenWhileEnabled(S::EBulletTimeStarted, &DynamicScopeSystem::OnBulletTimeStarted);
    ListenWhileEnabled(S::EBulletTimeEnded, &DynamicScopeSystem::OnBulletTimeEnded);
    m_canvasGroup = GetComponent<engine::ui::CanvasGroup>();
    // The whole overlay is shown and hidden through this group's alpha, so one is added when the
    // object has none. It starts invisible and takes no pointer input.
    if (!m_canvasGroup) m_canvasGroup = gameObject().AddComponent<engine::ui::CanvasGroup>();
    m_canvasGroup->alpha = 0.0f;
    m_canvasGroup->interactable = false;
    m_canvasGroup->blocksRaycasts = false;
    // Recorded before any zoom touches the camera; leaving the scope goes back to this value.
    if (m_mainCamera) m_defaultFOV = m_mainCamera->fieldOfView;
    s_sensitivityMultiplier = 1.0f;
    if (m_windDirectionIndicatorCG)
        m_windDirectionIndicatorCG->alpha = m_windDirectionIndicatorEnabled ? 1.0f : 0.0f;
    // CanvasPointOf needs the canvas rectangle; without a canvas above this object it returns (0,
    // 0) for every point.
    if (auto* canvas = GetComponentInParent<engine::ui::Canvas>())
        m_canvasRT = dynamic_cast<RectTransform*>(&canvas->transform());
    if (m_extremeWindText) m_extremeWindText->SetActive(false);
    // Guarantees at least one level, so CurrentZoomLevel can index the list without a check.
    if (m_zoomLevels.empty()) m_zoomLevels.emplace_back();
    BuildDropIndicators();
}

void DynamicScopeSystem::BuildDropIndicators() {
    // One mark per full interval: with an interval of 100, a maximum of 450 would give 4 marks, at
    // 100 to 400. A maximum below one interval gives none, and the clamp to 0 keeps a negative
    // count out of resize.
    const int n = static_cast<int>(std::floor(m_maxScopeDropDistance / DROP_DISTANCE_INTERVAL));
    m_dropIndicators.clear();
    m_dropIndicators.resize(static_cast<size_t>(std::max(n, 0)));
    for (int k = 1; k <= n; ++k) {
        m_dropIndicators[static_cast<size_t>(k - 1)].m_distance = DROP_DISTANCE_INTERVAL * k;
        BuildDropIndicator(m_dropIndicators[static_cast<size_t>(k - 1)], k);
    }
    if (!m_windPointIndicatorEnabled) return;
    // This marker shows the wind drift at the zero distance, whose own drop mark is hidden.
    RectTransform* extra = AddRectChild("Extra Indicator", transform());
    extra->SetAnchoredPosition({0.0f, 0.0f});
    extra->SetSizeDelta({m_extraIndicatorWidth, 2.0f * m_indicatorHeight});
    extra->gameObject().AddComponent<engine::ui::Image>()->color = m_indicatorLeftColor;
    m_extraWindPointIndicator = extra;
}

void DynamicScopeSystem::BuildDropIndicator(ScopeDropIndicator& record, int k) {
    const float d = record.m_distance;
    RectTransform* holder = AddRectChild("Indicator " + Whole(d), transform());
    RectTransform* right = AddRectChild("Indicator R", *holder);
    RectTransform* left = AddRectChild("Indicator L", *holder);
    // Widths grow by a quarter of the set width per mark: with a width of 40 the first mark is 10
    // wide and the fourth 40. The first is centred at 5 + 2 = 7, so it spans 2 to 12 and leaves
    // kMarkGap free beside the centre line.
    const float wR = static_cast<float>(k) * 0.25f * m_indicatorRightWidth;
    right->SetSizeDelta({wR, m_indicatorHeight});
    right->SetAnchoredPosition({wR / 2.0f + kMarkGap, 0.0f});
    auto* mark = right->gameObject().AddComponent<engine::ui::Image>();
    mark->color = m_indicatorRightColor;
    mark->raycastTarget = false;
    record.m_dropIndicator = right;

    RectTransform* label = AddRectChild("Distance Text", *right);
    // Relative to the mark's centre, so half its width plus the offset puts the text's centre
    // beyond the outer end.
    label->SetAnchoredPosition({wR / 2.0f + m_indicatorTextOffset, 0.0f});
    label->SetSizeDelta({60.0f, static_cast<float>(m_indicatorFontSize) + 6.0f});
    auto* text = label->gameObject().AddComponent<engine::ui::Text>();
    text->text = Whole(d);
    text->alignment = engine::ui::TextAnchor::MiddleCenter;
    text->color = m_indicatorLeftColor;
    text->font = m_indicatorFont;
    text->fontSize = m_indicatorFontSize;
    text->raycastTarget = false;

    if (!m_windPointIndicatorEnabled) return;
    const float wL = static_cast<float>(k) * 0.25f * m_indicatorLeftWidth;
    left->SetSizeDelta({wL, m_indicatorHeight});
    left->SetAnchoredPosition({-wL / 2.0f - kMarkGap, 0.0f});
    auto* bar = left->gameObject().AddComponent<engine::ui::Image>();
    bar->color = m_indicatorLeftColor;
    bar->raycastTarget = false;
    record.m_windIndicator = left;
    // The drift limit comes from the right mark's width, not from the bar's starting width.
    record.m_windIndicatorMaxWidth = wR;
}

const ZoomLevel& DynamicScopeSystem::CurrentZoomLevel() const {
    // The index must stay within the list: Awake makes the list non-empty, and ZoomIn and ZoomOut
    // stop at its ends.
    return m_zoomLevels[static_cast<size_t>(m_currentZoomLevel)];
}

void DynamicScopeSystem::SetAlpha(float alpha) {
    if (m_canvasGroup) m_canvasGroup->alpha = alpha;
}

void DynamicScopeSystem::SetFieldOfView(float fov) {
    if (m_mainCamera) m_mainCamera->fieldOfView = fov;
}

void DynamicScopeSystem::ShowZeroDistance() {
    if (m_zeroDistanceText) m_zeroDistanceText->text = ThreeDigits(CurrentZero());
}

void DynamicScopeSystem::ScopeActivation(bool activate,
                                         const std::shared_ptr<BulletProperties>& properties,
                                         float delay, bool instantActivation) {
    // A repeated request changes nothing, not even the stored bullet properties or a fade in
    // progress.
    if (activate == m_isActive) return;
    m_isActive = activate;
    m_currentBulletProperties = properties;
    // Stops a fade still running, which would otherwise go on writing alpha and field of view
    // against the new state.
    StopRoutine(m_activationRoutine);
    m_activationRoutine = {};
    if (!instantActivation) m_activationRoutine = StartRoutine(Activation(activate, delay));
    if (activate) {
        if (m_zoomLevelText) m_zoomLevelText->text = CurrentZoomLevel().m_level;
        s_sensitivityMultiplier = CurrentZoomLevel().m_sensitivityMultiplier;
        ShowZeroDistance();
        if (instantActivation) {
            SetAlpha(1.0f);
            SetFieldOfView(CurrentZoomLevel().m_cameraFOV);
        }
        // Places the marks at once for the current field of view; with a fade, Activation places
        // them again when the camera has reached its final zoom.
        SetDropDistances();
        return;
    }
    s_sensitivityMultiplier = 1.0f;
    if (m_extremeWindTextEnabled && m_extremeWindText) m_extremeWindText->SetActive(false);
    if (instantActivation) {
        SetAlpha(0.0f);
        SetFieldOfView(m_defaultFOV);
    }
}

engine::Routine DynamicScopeSystem::Activation(bool activate, float delay) {
    if (delay != 0.0f) co_await engine::WaitSeconds{delay};
    // Start values are read after the delay, so a fade that replaces an interrupted one continues
    // from what is on screen now instead of jumping.
    const float startAlpha = m_canvasGroup ? m_canvasGroup->alpha : 0.0f;
    const float endAlpha = activate ? 1.0f : 0.0f;
    const float startFov = m_mainCamera ? m_mainCamera->fieldOfView : m_defaultFOV;
    const float endFov = activate ? CurrentZoomLevel().m_cameraFOV : m_defaultFOV;
    float i = 0.0f;
    while (i < 1.0f) {
        i += engine::Time::deltaTime() / m_fadeDuration;
        SetAlpha(math::Lerp(startAlpha, endAlpha, i));
        SetFieldOfView(math::Lerp(startFov, endFov, i));
        co_await engine::NextFrame{};
    }
    SetDropDistances();
    m_isActive = activate;
}

void DynamicScopeSystem::ZoomIn() {
    m_currentZoomLevel =
        std::min(m_currentZoomLevel + 1, static_cast<int>(m_zoomLevels.size()) - 1);
    ApplyZoomLevel();
}

void DynamicScopeSystem::ZoomOut() {
    m_currentZoomLevel = std::max(m_currentZoomLevel - 1, 0);
    ApplyZoomLevel();
}

void DynamicScopeSystem::ApplyZoomLevel() {
    const ZoomLevel& level = CurrentZoomLevel();
    if (m_zoomLevelText) m_zoomLevelText->text = level.m_level;
    SetFieldOfView(level.m_cameraFOV);
    s_sensitivityMultiplier = level.m_sensitivityMultiplier;
    // A new field of view moves the projected points, so the marks must be placed again after it
    // is set.
    SetDropDistances();
}

void DynamicScopeSystem::HandleSliderValue(float value) {
    // The slider value is a field of view, not a level: the level text and the sensitivity
    // multiplier stay as they were.
    SetFieldOfView(value);
}

// Projects a world point to the screen and from there into the canvas rectangle's local units, in
// which the marks are placed. Gives (0, 0) when the camera or canvas is missing or the conversion
// fails.
Vector2 DynamicScopeSystem::CanvasPointOf(const Vector3& world) const {
    Vector2 local(0.0f);
    if (!m_mainCamera || !m_canvasRT) return local;
    const Vector3 screen = m_mainCamera->WorldToScreenPoint(world);
    if (!engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *m_canvasRT, Vector2(screen.x, screen.y), nullptr, local))
        return Vector2(0.0f);
    return local;
}

void DynamicScopeSystem::SetDropDistances() {
    // Below this muzzle velocity, or with no bullet, no trajectory is asked for and the marks are
    // hidden.
    if (!m_currentBulletProperties ||
        m_currentBulletProperties->m_muzzleVelocityInMetric < MIN_MUZZLEVELOCTIY_TOCALCULATE) {
        for (auto& record : m_dropIndicators) record.Hide(true, true);
        return;
    }
    const float z = CurrentZero();
    const engine::Transform* eye = m_mainCamera ? &m_mainCamera->transform() : nullptr;
    const Vector3 origin = eye ? eye->position() : Vector3(0.0f);
    const Vector3 forward = eye ? eye->forward() : math::Forward;
    const Vector3 up = eye ? eye->up() : math::Up;
    float previousY = 0.0f;
    // Relies on the marks running from near to far, since each is compared with the last one left
    // visible.
    for (auto& record : m_dropIndicators) {
        const float d = record.m_distance;
        const bool firstPassHidden = d == z || (m_hideDistancesBelowZeroDistance && d < z);
        record.Hide(firstPassHidden, firstPassHidden);
        const float drop =
            m_currentBulletProperties->CalculateTrajectoryForDistance(d, forward, z, false)
                .m_position.y;
        // Shifts the point at distance d by the bullet's drop along the camera's up axis; its
        // canvas height is where the mark belongs.
        const float y = CanvasPointOf(origin + up * drop + forward * d).y;
        record.ChangeLocalPositionY(y, record.m_isHidden ? nullptr : this);
        // Thins out crowded marks, counting from the centre: with a minimum gap of 10 and heights
        // -12, -18 and -30, the first is 12 from the centre and shows, the second is 6 from the
        // first and hides, the third is 18 from the first and shows.
        if (std::fabs(y - previousY) < m_minDistanceToPreviousIndicator)
            record.Hide(true, d != z);
        else if (!firstPassHidden)
            record.Hide(false, false);
        if (!record.m_isHidden) previousY = y;
    }
}

void DynamicScopeSystem::Update() {
    if (!m_isActive || !m_currentBulletProperties) return;
    UpdateWindArrow();
    UpdateWindBars();
}

void DynamicScopeSystem::UpdateWindArrow() {
    if (!m_windDirectionIndicatorEnabled || !m_currentBulletProperties->m_affectedByWind) return;
    SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance();
    if (!system || !system->GlobalEnvironmentProperties() || !m_mainCamera) return;
    const EnvironmentProperties& env = *system->GlobalEnvironmentProperties();
    const Vector3 w = env.m_windSpeedInMetric;
    const Vector3 h(w.x, 0.0f, w.z);
    const bool metric = env.MeasurementUnit() == MeasurementUnits::Metric;
    const float factor = metric ? ConversionConstants::s_kmhToMS : ConversionConstants::s_kmhToFts;
    const char* suffix = metric ? " m/s" : " ft/s";
    if (m_windSpeedText) m_windSpeedText->text = TwoDecimals(math::Magnitude(h) * factor) + suffix;
    if (m_windUpSpeedText) m_windUpSpeedText->text = TwoDecimals(w.y * factor) + suffix;
    Vector3 f = m_mainCamera->transform().forward();
    f.y = 0.0f;
    float a = FlatAngle(h, f);
    // FlatAngle has no sign, so the cross product adds the side: facing +z with wind toward +x
    // gives 0 * 0 - 1 * 1 = -1, and the angle becomes -90.
    if (h.z * f.x - h.x * f.z < 0.0f) a = -a;
    if (!m_windDirectionIndicator) return;
    const Vector3 e = m_windDirectionIndicator->localEulerAngles();
    m_windDirectionIndicator->SetLocalEulerAngles({e.x, e.y, a});
}

void DynamicScopeSystem::UpdateWindBars() {
    const BulletProperties& bullet = *m_currentBulletProperties;
    if (!m_windPointIndicatorEnabled || !bullet.m_affectedByWind ||
        bullet.m_muzzleVelocityInMetric < MIN_MUZZLEVELOCTIY_TOCALCULATE)
        return;
    SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance();
    if (!system || !system->GlobalEnvironmentProperties() || !m_mainCamera) return;
    const Vector3 w = system->GlobalEnvironmentProperties()->m_windSpeedInMetric;
    const float zero = system->CurrentZeroDistance();
    const engine::Transform& eye = m_mainCamera->transform();
    const Vector3 forward = eye.forward();
    Vector3 flatForward = forward;
    flatForward.y = 0.0f;
    // At 60 frames a second this is about 0.47, so a bar covers nearly half its remaining way each
    // frame.
    const float k = engine::Time::deltaTime() * kWindEasing;
    bool clamped = false;
    const size_t n = m_dropIndicators.size();
    // One turn more than there are marks: the last, i == n, works out the drift at the zero
    // distance for the extra marker.
    for (size_t i = 0; i <= n; ++i) {
        if (i < n && m_dropIndicators[i].m_isHidden) continue;
        const float d = i < n ? m_dropIndicators[i].m_distance : zero;
        const float flight =
            m_currentBulletProperties->CalculateTrajectoryForDistance(d, forward, zero, false)
                .m_time;
        Vector3 s(0.0f);
        // Adds up the drift in steps of kWindStep, weighting each by the time reached, so in a
        // steady wind doubling the flight time makes the drift about four times as large.
        for (float t = 0.0f; t < flight; t += kWindStep)
            s += BallisticsUtility::GetWindVector(w, kWindStep) * t;
        float a = FlatAngle(s, flatForward);
        // Gives the angle the sign of the side the drift goes to. Facing +z with a drift of (2, 0,
        // 0), the product is -2, the angle stays +90, and lateral becomes 1 * 2 = 2 to the right;
        // a drift of (-2, 0, 0) gives -2.
        if (s.z * flatForward.x - s.x * flatForward.z > 0.0f) a = -a;
        const float r = a * math::Deg2Rad;
        const float lateral = std::sin(r) * s.x * Sign(s.x) + std::sin(r) * s.z * Sign(s.z);
        const float along = std::cos(r) * lateral * Sign(lateral) + std::cos(r) * s.z * Sign(s.z);
        const Vector3 point =
            eye.position() + eye.right() * lateral + forward * (d + along) + eye.up() * s.y;
        float x = CanvasPointOf(point).x;
        if (i < n) {
            const float m = m_dropIndicators[i].m_windIndicatorMaxWidth;
            // Only the marks' bars are limited; reaching the limit turns on the warning text if
            // that is enabled.
            const bool over = x <= -m || x >= m;
            x = math::Clamp(x, -m, m);
            if (over && m_extremeWindTextEnabled) clamped = true;
        }
        // Moves the point one unit outward, so a bar's target width is never zero: 0 becomes 1.
        x += x >= 0.0f ? 1.0f : -1.0f;
        if (i < n) {
            ScopeDropIndicator& record = m_dropIndicators[i];
            if (!record.m_windIndicator || !record.m_dropIndicator) continue;
            RectTransform& bar = *record.m_windIndicator;
            const RectTransform& mark = *record.m_dropIndicator;
            // Centre at half of x and width |x| make the bar reach from the centre line to the
            // drift point: x = -11 gives centre -5.5 and width 11.
            bar.SetAnchoredPosition(
                {math::Lerp(bar.anchoredPosition().x, x / 2.0f, k), mark.anchoredPosition().y});
            bar.SetSizeDelta({math::Lerp(bar.sizeDelta().x, std::fabs(x), k), mark.sizeDelta().y});
        } else if (m_extraWindPointIndicator) {
            // With no zero distance or in still air there is no drift to show, so the marker is
            // switched off.
            const bool show = zero != 0.0f && w != Vector3(0.0f);
            engine::GameObject& extra = m_extraWindPointIndicator->gameObject();
            if (show != extra.activeSelf()) extra.SetActive(show);
            if (show) m_extraWindPointIndicator->SetAnchoredPosition({x, 0.0f});
        }
    }
    if (m_extremeWindText && clamped != m_extremeWindText->activeSelf())
        m_extremeWindText->SetActive(clamped);
}

void DynamicScopeSystem::OnZeroDistanceChanged() {
    if (!m_isActive) return;
    SetDropDistances();
    ShowZeroDistance();
}

void DynamicScopeSystem::OnBulletTimeStarted(engine::Ref<engine::Transform>,
                                             engine::Ref<engine::Transform>,
                                             std::vector<BulletPointPtr>&, float) {
    if (!m_isActive) return;
    // Remembered so that the end of bullet time brings the scope back only if it was up before.
    m_wasActiveWhenBulletTimeStarted = true;
    ScopeActivation(false, m_currentBulletProperties, 0.0f, true);
}

void DynamicScopeSystem::OnBulletTimeEnded() {
    if (!m_wasActiveWhenBulletTimeStarted) return;
    m_wasActiveWhenBulletTimeStarted = false;
    ScopeActivation(true, m_currentBulletProperties, 0.0f, true);
}

void DynamicScopeSystem::OnBulletActivated(const std::shared_ptr<BulletProperties>& properties) {
    if (!properties) return;
    for (const auto& record : m_dropIndicators)
        properties->CalculateTrajectoryForDistance(record.m_distance, Vector3(1.0f), 0.0f, false);
}

LONGSHOT_STATIC_RESET(DynamicScopeSystem) {
    // The multiplier is static and outlives any one scope, so it is set back to 1, the unscoped
    // value.
    DynamicScopeSystem::s_sensitivityMultiplier = 1.0f;
}

LONGSHOT_REGISTER_TYPE(DynamicScopeSystem) {
    using D = DynamicScopeSystem;
    type.Base<engine::Component>();
    type.Field("m_mainCamera", &D::m_mainCamera);
    type.Field("m_zeroDistanceText", &D::m_zeroDistanceText);
    type.Field("m_fadeDuration", &D::m_fadeDuration);
    type.Field("m_maxScopeDropDistance", &D::m_maxScopeDropDistance);
    type.Field("m_indicatorLeftColor", &D::m_indicatorLeftColor);
    type.Field("m_indicatorRightColor", &D::m_indicatorRightColor);
    type.Field("m_indicatorHeight", &D::m_indicatorHeight);
    type.Field("m_indicatorRightWidth", &D::m_indicatorRightWidth);
    type.Field("m_indicatorLeftWidth", &D::m_indicatorLeftWidth);
    type.Field("m_minDistanceToPreviousIndicator", &D::m_minDistanceToPreviousIndicator);
    type.Field("m_hideDistancesBelowZeroDistance", &D::m_hideDistancesBelowZeroDistance);
    type.Field("m_indicatorFont", &D::m_indicatorFont);
    type.Field("m_indicatorFontSize", &D::m_indicatorFontSize);
    type.Field("m_indicatorTextOffset", &D::m_indicatorTextOffset);
    type.Field("m_zoomLevels", &D::m_zoomLevels);
    type.Field("m_zoomLevelText", &D::m_zoomLevelText);
    type.Field("m_windDirectionIndicatorEnabled", &D::m_windDirectionIndicatorEnabled);
    type.Field("m_windDirectionIndicator", &D::m_windDirectionIndicator);
    type.Field("m_windDirectionIndicatorCG", &D::m_windDirectionIndicatorCG);
    type.Field("m_windSpeedText", &D::m_windSpeedText);
    type.Field("m_windUpSpeedText", &D::m_windUpSpeedText);
    type.Field("m_windPointIndicatorEnabled", &D::m_windPointIndicatorEnabled);
    type.Field("m_extraIndicatorWidth", &D::m_extraIndicatorWidth);
    type.Field("m_extremeWindTextEnabled", &D::m_extremeWindTextEnabled);
    type.Field("m_extremeWindText", &D::m_extremeWindText);
    type.Operation("ZoomIn", &D::ZoomIn);
    type.Operation("ZoomOut", &D::ZoomOut);
    type.Operation("HandleSliderValue", &D::HandleSliderValue);
}

}  // namespace game
