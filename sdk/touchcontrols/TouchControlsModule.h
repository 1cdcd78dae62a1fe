#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"

namespace sdk {

// The state of the on-screen controls of one engine: axes and buttons by name. Held values
// (a stick, SetAxis, a button held) last until changed; what happened this frame (a button
// going down or up, a look pad's movement) is forgotten at the end of the frame. Read it
// through TouchControls.
class TouchControlsModule final : public engine::EngineModule {
public:
    static constexpr engine::ModulePhase kPhase = engine::ModulePhase::Controls;
    void FrameEnd() override;

    float Axis(std::string_view name) const;
    void SetAxis(const std::string& name, float value);
    // Adds to this frame's movement of the axis (look pads).
    void AddAxisDelta(const std::string& name, float delta);

    bool Button(std::string_view name) const;
    bool ButtonDown(std::string_view name) const;
    bool ButtonUp(std::string_view name) const;
    // Presses nest: a button held by two fingers stays held until both let go.
    void PressButton(const std::string& name);
    void ReleaseButton(const std::string& name);

private:
    struct AxisState {
        float held = 0;
        float frameDelta = 0;
    };
    struct ButtonState {
        int presses = 0;
        bool down = false;  // this frame
        bool up = false;
    };
    const ButtonState* FindButton(std::string_view name) const;

    std::map<std::string, AxisState, std::less<>> axes_;
    std::map<std::string, ButtonState, std::less<>> buttons_;
};

}  // namespace sdk
