#pragma once
// Player input as plain state: keys by name, axes, tilt and pointer. Front ends, scripts and the
// autopilot write it; the game reads it. Key names are lower case ("w", "space", "up", "escape").
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

// One finger (or the mouse) as the UI sees it at one moment.
struct PointerInput {
    glm::vec2 position{0, 0};  // pixels, lower-left origin
    bool down = false;
    bool present = true;  // false when the pointer left the window or the finger lifted
    int id = 0;           // kMousePointer, a touch finger, a script's or the autopilot's finger
};

inline constexpr int kMousePointer = 0;

class InputState {
private:
    std::unordered_set<std::string> down_, pressedThisFrame_, releasedThisFrame_;
    std::unordered_set<std::string> pendingPress_, pendingRelease_;
    std::unordered_map<std::string, float> axes_;
    glm::vec3 acceleration_{0.0f, -1.0f, 0.0f};
    std::map<int, PointerInput> pointers_;
    std::vector<PointerInput> pointerQueue_;

public:
    void SetKey(std::string_view key, bool down);
    // Overrides an axis ("Horizontal", "Vertical") until cleared; -1..1.
    void SetAxis(std::string_view axis, float value);
    void ClearAxis(std::string_view axis);
    void SetAcceleration(const glm::vec3& a) { acceleration_ = a; }
    void ReleaseAll();

    // ---- pointers: each change is queued, so a press and a release that arrive within one
    // frame both reach the UI (a quick click is not lost), in the order they came.
    void SetPointer(int id, glm::vec2 position, bool down);
    // The pointer is gone (a lifted finger, the mouse out of the window); a held press ends.
    void RemovePointer(int id);
    // The changes since the last call, then one sample per pointer still present; the UI takes
    // them once a frame.
    std::vector<PointerInput> TakePointerSamples();
    bool pointerActive() const { return !pointers_.empty() || !pointerQueue_.empty(); }
    // The pointers present now, by id.
    const std::map<int, PointerInput>& pointers() const { return pointers_; }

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
