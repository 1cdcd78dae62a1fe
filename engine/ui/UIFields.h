/*
 * Ties the enumerator names of the UI components to their values, one table per enumeration, for
 * the field readers to use when a component is loaded. The type of the member being read decides
 * which table applies, so the same word may stand in several of them. Styles hold field values in
 * the form scene files use and go through the same readers, so changing a string here affects the
 * style sheet as well as the scenes. The tables stand outside any namespace, which is why each
 * type is spelled out from engine down.
 */
#pragma once
// How UI enumerations are written in scene files: by name ("MiddleCenter", "Filled") as well as
// by number. Include it where a component authors a field of one of these types.
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

LONGSHOT_ENUM_NAMES(engine::ui::CanvasScaler::ScaleMode,
                    {"ConstantPixelSize", engine::ui::CanvasScaler::ScaleMode::ConstantPixelSize},
                    {"ScaleWithScreenSize",
                     engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize});
LONGSHOT_ENUM_NAMES(engine::ui::CanvasScaler::ScreenMatchMode,
                    {"MatchWidthOrHeight",
                     engine::ui::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
                    {"Expand", engine::ui::CanvasScaler::ScreenMatchMode::Expand});

// A Slider depends on this choice: when its fill rectangle holds a Filled image, the fill amount
// follows the value instead of the rectangle stretching.
LONGSHOT_ENUM_NAMES(engine::ui::Image::Type, {"Simple", engine::ui::Image::Type::Simple},
                    {"Sliced", engine::ui::Image::Type::Sliced},
                    {"Filled", engine::ui::Image::Type::Filled});
LONGSHOT_ENUM_NAMES(engine::ui::Image::FillMethod,
                    {"Horizontal", engine::ui::Image::FillMethod::Horizontal},
                    {"Vertical", engine::ui::Image::FillMethod::Vertical},
                    {"Radial360", engine::ui::Image::FillMethod::Radial360});

// Selectable::State needs no table beside this one: it is worked out at run time by
// currentState(), not written as a field.
LONGSHOT_ENUM_NAMES(engine::ui::Selectable::Transition,
                    {"None", engine::ui::Selectable::Transition::None},
                    {"ColorTint", engine::ui::Selectable::Transition::ColorTint});

LONGSHOT_ENUM_NAMES(engine::ui::Slider::Direction,
                    {"LeftToRight", engine::ui::Slider::Direction::LeftToRight},
                    {"RightToLeft", engine::ui::Slider::Direction::RightToLeft},
                    {"BottomToTop", engine::ui::Slider::Direction::BottomToTop},
                    {"TopToBottom", engine::ui::Slider::Direction::TopToBottom});

// Because numbers are accepted too, the order of the enumerators matters as much as the names:
// rows run from upper to lower and columns from left to right, so 4 is row 1, column 1,
// MiddleCenter. Inserting an enumerator before others would shift the meaning of numbers already
// in files.
LONGSHOT_ENUM_NAMES(engine::ui::TextAnchor, {"UpperLeft", engine::ui::TextAnchor::UpperLeft},
                    {"UpperCenter", engine::ui::TextAnchor::UpperCenter},
                    {"UpperRight", engine::ui::TextAnchor::UpperRight},
                    {"MiddleLeft", engine::ui::TextAnchor::MiddleLeft},
                    {"MiddleCenter", engine::ui::TextAnchor::MiddleCenter},
                    {"MiddleRight", engine::ui::TextAnchor::MiddleRight},
                    {"LowerLeft", engine::ui::TextAnchor::LowerLeft},
                    {"LowerCenter", engine::ui::TextAnchor::LowerCenter},
                    {"LowerRight", engine::ui::TextAnchor::LowerRight});
// By number, Bold is 1, Italic is 2 and BoldAndItalic is 3, one value for the pair, so a file
// names a single style and never a list.
LONGSHOT_ENUM_NAMES(engine::ui::Text::FontStyle, {"Normal", engine::ui::Text::FontStyle::Normal},
                    {"Bold", engine::ui::Text::FontStyle::Bold},
                    {"Italic", engine::ui::Text::FontStyle::Italic},
                    {"BoldAndItalic", engine::ui::Text::FontStyle::BoldAndItalic});
LONGSHOT_ENUM_NAMES(engine::ui::Text::HorizontalWrapMode,
                    {"Wrap", engine::ui::Text::HorizontalWrapMode::Wrap},
                    {"Overflow", engine::ui::Text::HorizontalWrapMode::Overflow});
// Overflow is also a name in the horizontal table, yet each table converts to its own enumeration,
// so a label can wrap its lines and still run past the bottom edge.
LONGSHOT_ENUM_NAMES(engine::ui::Text::VerticalWrapMode,
                    {"Truncate", engine::ui::Text::VerticalWrapMode::Truncate},
                    {"Overflow", engine::ui::Text::VerticalWrapMode::Overflow});

LONGSHOT_ENUM_NAMES(engine::ui::ContentSizeFitter::FitMode,
                    {"Unconstrained", engine::ui::ContentSizeFitter::FitMode::Unconstrained},
                    {"MinSize", engine::ui::ContentSizeFitter::FitMode::MinSize},
                    {"PreferredSize", engine::ui::ContentSizeFitter::FitMode::PreferredSize});
// One value holds the whole choice, so a field of this type can fix the columns or the rows, but
// not both.
LONGSHOT_ENUM_NAMES(engine::ui::GridLayoutGroup::Constraint,
                    {"Flexible", engine::ui::GridLayoutGroup::Constraint::Flexible},
                    {"FixedColumnCount", engine::ui::GridLayoutGroup::Constraint::FixedColumnCount},
                    {"FixedRowCount", engine::ui::GridLayoutGroup::Constraint::FixedRowCount});
