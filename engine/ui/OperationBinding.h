#pragma once
// A call of a registered operation on a scene object, authored with a control's event:
//   "onClick": [{"target": "Canvas/Menu", "component": "MainMenu", "operation": "BtnPlay"},
//               {"target": "Canvas/Levels", "component": "LevelSelection",
//                "operation": "BtnLevel", "argument": 3}]
// "component" may be left out: the first component of the target with that operation is
// called. An operation of one argument takes "argument", or else the control's own value
// (a slider passes its value).
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {

struct OperationBinding {
    Ref<GameObject> target;
    std::string component;
    std::string operation;
    Json argument;  // null: none authored

    // `value` is the control's value for operations that take one and have none authored.
    void Invoke(const Json& value = Json()) const;
};

void InvokeAll(const std::vector<OperationBinding>& bindings, const Json& value = Json());

// Reads a list of bindings, checking each against the registry; `valued` tells whether the
// control passes a value. Bad entries are logged with their place and left out.
void ReadOperationBindings(const Json& j, std::vector<OperationBinding>& out, LoadContext& ctx,
                           bool valued);

}  // namespace engine::ui
