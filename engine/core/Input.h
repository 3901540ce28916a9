#pragma once
// Player input as plain state: keys by name, axes, tilt and pointer. Front ends, scripts and the
// autopilot write it; the game reads it. Key names are lower case ("w", "space", "up", "escape").
//
// Within a frame, writes and reads are apart: what a component writes during a frame (the
// autopilot in its Update) the game sees from the next frame's input step, when the engine takes
// it as that frame's input (`Commit`). So every reader in a frame sees the same input, whoever
// wrote it and when, and a frame's input is one record that a replay can store and give back.
// Between frames (a front end, a script, a test) held keys, axes, tilt and pointers read back at
// once; key edges, pointer changes and controls worked by name wait for the next frame.
#include <glm/glm.hpp>
#include <map>
#include <set>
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

// A control worked by name rather than by a pointer (the autopilot's start button and gear
// lever): a click, or a slider moved to a value.
struct ControlCommand {
    std::string name;  // the control's object name
    bool click = true;
    float value = 0;  // the slider's new value, when not a click
};

// The input of one frame, as every reader sees it during that frame.
struct InputFrame {
    std::set<std::string> down;      // keys held
    std::set<std::string> pressed;   // keys that went down since the last frame
    std::set<std::string> released;  // keys that went up since the last frame
    std::map<std::string, float> axes;
    glm::vec3 acceleration{0.0f, -1.0f, 0.0f};
    std::map<int, PointerInput> pointers;    // the pointers present, by id
    std::vector<PointerInput> pointerQueue;  // presses, releases and leaves since the last frame
    std::vector<ControlCommand> controls;    // controls worked by name since the last frame
};

// Hears each frame's input as it is taken (a replay recorder).
class InputTap {
public:
    virtual ~InputTap() = default;
    virtual void OnInputFrame(const InputFrame& frame) = 0;
    // A driver published in the middle of the frame: what is held now, and the controls it
    // worked.
    virtual void OnInputPublished(const InputFrame& held, const std::vector<ControlCommand>& controls) = 0;
};

// Gives each frame's input in place of the writers' (a replay being played back).
class InputSource {
public:
    virtual ~InputSource() = default;
    // Fills `frame` with the next frame's input; false once there is none (the input then stays
    // as it was, nothing held changes).
    virtual bool NextInputFrame(InputFrame& frame) = 0;
    // The frame's next publish: applies it to what is held in `frame` and adds its controls;
    // false when the frame has no more.
    virtual bool NextPublished(InputFrame& frame, std::vector<ControlCommand>& controls) = 0;
};

class InputState {
private:
    // What the writers have set so far.
    std::unordered_set<std::string> down_;
    std::set<std::string> pendingPress_, pendingRelease_;
    std::unordered_map<std::string, float> axes_;
    glm::vec3 acceleration_{0.0f, -1.0f, 0.0f};
    std::map<int, PointerInput> pointers_;
    std::vector<PointerInput> pointerQueue_;
    std::vector<ControlCommand> controlQueue_;
    // What the game sees in this frame.
    InputFrame seen_;
    InputTap* tap_ = nullptr;
    InputSource* source_ = nullptr;
    bool inFrame_ = false;  // between Commit and EndFrame: writes wait for the next frame

    // Outside a frame, what is held shows at once.
    void MirrorHeld();

public:
    void SetKey(std::string_view key, bool down);
    // Overrides an axis ("Horizontal", "Vertical") until cleared; -1..1.
    void SetAxis(std::string_view axis, float value);
    void ClearAxis(std::string_view axis);
    void SetAcceleration(const glm::vec3& a);
    void ReleaseAll();

    // ---- pointers: each change is queued, so a press and a release that arrive within one
    // frame both reach the UI (a quick click is not lost), in the order they came.
    void SetPointer(int id, glm::vec2 position, bool down);
    // The pointer is gone (a lifted finger, the mouse out of the window); a held press ends.
    void RemovePointer(int id);
    // The frame's pointer changes, then one sample per pointer present; the UI takes them once a
    // frame.
    std::vector<PointerInput> PointerSamples() const;
    bool pointerActive() const { return !seen_.pointers.empty() || !seen_.pointerQueue.empty(); }
    // The pointers present in this frame, by id.
    const std::map<int, PointerInput>& pointers() const { return seen_.pointers; }

    // ---- controls by name: clicked or set at the next frame's input step, right after the
    // pointers, as if a finger had done it then.
    void ClickControl(std::string_view name);
    void SetControl(std::string_view name, float value);
    const std::vector<ControlCommand>& controls() const { return seen_.controls; }

    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;
    float GetAxis(std::string_view axis) const;
    glm::vec3 acceleration() const { return seen_.acceleration; }
    const InputFrame& frame() const { return seen_; }

    // ---- a driver inside the frame (the autopilot in its Update) publishes what it wrote, so
    // that the game sees it from that moment on, as it would a hand on the controls: what is
    // held shows at once, and the controls it worked by name are returned to be worked now.
    // Key edges and pointer changes still wait for the next frame. Through the engine:
    // Engine::PublishInput.
    std::vector<ControlCommand> Publish();
    // In a replay, the recorded publishes of this frame, at the point the driver made them.
    std::vector<ControlCommand> PublishFromSource();

    // Called by the engine at each frame's input step: what was written since the last frame
    // (or the source's next frame) becomes this frame's input, and the tap hears of it.
    void Commit();
    // Called by the engine when the frame is over.
    void EndFrame();
    void SetTap(InputTap* tap) { tap_ = tap; }
    InputTap* tap() const { return tap_; }
    // While a source is set, the writers are not heard: the game sees only the source's frames.
    void SetSource(InputSource* source) { source_ = source; }
    InputSource* source() const { return source_; }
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
