#pragma once
// Player input as plain state: keys by name, axes, tilt and pointer. Front ends, scripts and the
// autopilot write it; the game reads it. Key names are lower case ("w", "space", "up", "escape").
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace eng {

class InputState {
private:
    std::unordered_set<std::string> down_, pressedThisFrame_, releasedThisFrame_;
    std::unordered_set<std::string> pendingPress_, pendingRelease_;
    std::unordered_map<std::string, float> axes_;
    glm::vec3 acceleration_{0.0f, -1.0f, 0.0f};

public:
    void SetKey(std::string_view key, bool down);
    // Overrides an axis ("Horizontal", "Vertical") until cleared; -1..1.
    void SetAxis(std::string_view axis, float value);
    void ClearAxis(std::string_view axis);
    void SetAcceleration(const glm::vec3& a) { acceleration_ = a; }
    void ReleaseAll();

    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;
    float GetAxis(std::string_view axis) const;
    glm::vec3 acceleration() const { return acceleration_; }

    // Called by the engine at the start of each frame: edges become last frame's.
    void BeginFrame();
};

class Input {
public:
    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    static float GetAxis(std::string_view axis);
    static glm::vec3 acceleration();
    static InputState& state();
};

}  // namespace eng
