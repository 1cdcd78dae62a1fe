#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace core_tests {

// A component whose steps record "<label>.<Step>" and then run the code a test scripted for
// that label and step, so scenes loaded from text can take part too.
class Scripted : public engine::Component {
public:
    using Hook = std::function<void(Scripted&)>;

    explicit Scripted(std::string label_ = "s") : label(std::move(label_)) {}

    std::string label;
    engine::Ref<engine::GameObject> other;

    static void On(const std::string& label, const std::string& step, Hook hook);
    // Clears the record and every script.
    static void Reset();
    static std::vector<std::string>& Calls();
    // Calls of one step, in order ("Update" gives {"a.Update", "b.Update"}).
    static std::vector<std::string> CallsOf(const std::string& step);

    void Awake() override { Run("Awake"); }
    void OnEnable() override { Run("OnEnable"); }
    void Start() override { Run("Start"); }
    void FixedUpdate() override { Run("FixedUpdate"); }
    void Update() override { Run("Update"); }
    void LateUpdate() override { Run("LateUpdate"); }
    void OnDisable() override { Run("OnDisable"); }
    void OnDestroy() override { Run("OnDestroy"); }
    void Ping() { Run("Ping"); }
    void Pong() { Run("Pong"); }

private:
    void Run(const std::string& step);
};

}  // namespace core_tests
