#pragma once
#include "engine/core/Math.h"

namespace sdk::test {

// On an 800x600 screen: a look pad over the right half, a 200x200 stick centred at (150, 150)
// with a range of 80, and the Jump and Sprint buttons (100x100) over the pad, centred at
// (700, 100) and (700, 250).
inline constexpr const char* kControls = R"({"objects": [
  {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
    {"name": "LookPad", "rect": true,
     "transform": {"anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image"}, {"type": "TouchPad"}]},
    {"name": "Stick", "rect": true,
     "transform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [150, 150],
                   "sizeDelta": [200, 200]},
     "components": [{"type": "Image"},
                    {"type": "TouchJoystick", "knob": "Canvas/Stick/Knob", "movementRange": 80}],
     "children": [
      {"name": "Knob", "rect": true, "transform": {"sizeDelta": [60, 60]},
       "components": [{"type": "Image"}]}]},
    {"name": "Jump", "rect": true,
     "transform": {"anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-100, 100],
                   "sizeDelta": [100, 100]},
     "components": [{"type": "Image"}, {"type": "TouchButton", "buttonName": "Jump"}]},
    {"name": "Sprint", "rect": true,
     "transform": {"anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-100, 250],
                   "sizeDelta": [100, 100]},
     "components": [{"type": "Image"}, {"type": "TouchButton", "buttonName": "Sprint"}]}]}
]})";

inline constexpr engine::Vector2 kStick{150, 150};
inline constexpr engine::Vector2 kJump{700, 100};
inline constexpr engine::Vector2 kSprint{700, 250};
inline constexpr engine::Vector2 kPad{600, 450};

}  // namespace sdk::test
