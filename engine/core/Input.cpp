/*
 * Keeps two copies of the player's input: what writers have set so far, and seen_, which the
 * getters read. Commit opens a frame by moving the pending edges and queues into seen_ and copying
 * the held state; EndFrame closes it and shows held state written meanwhile. Publish refreshes the
 * held part in mid-frame. With a source set, seen_ is filled from that source instead, and the
 * static Input calls read the current engine's state.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace eng {

void InputState::SetKey(std::string_view key, bool down) {
    std::string k(key);
    if (down) {
        // Key repeat gives no second press, because the key is already in down_. A release and new
        // press before one frame leave only the press: the next line takes back the pending
        // release.
        if (!down_.count(k)) pendingPress_.insert(k);
        pendingRelease_.erase(k);
        down_.insert(k);
    } else {
        // A tap whose press and release arrive before the same frame still goes down in that
        // frame (and up in it too): dropping the press would lose a quick tap of Escape.
        if (down_.count(k)) pendingRelease_.insert(k);
        down_.erase(k);
    }
    MirrorHeld();
}

void InputState::SetAxis(std::string_view axis, float value) {
    // std::clamp would let NaN through, as its comparisons with NaN are all false.
    if (std::isnan(value)) value = 0;
    axes_[std::string(axis)] = std::clamp(value, -1.0f, 1.0f);
    MirrorHeld();
}
void InputState::ClearAxis(std::string_view axis) {
    // Unlike setting the axis to 0, this lets GetAxis fall back to the keys again.
    axes_.erase(std::string(axis));
    MirrorHeld();
}

void InputState::SetAcceleration(const glm::vec3& a) {
    acceleration_ = a;
    MirrorHeld();
}

void InputState::MirrorHeld() {
    // Edges and queues are left out below on purpose: they belong to one frame and change only in
    // Commit.
    if (inFrame_ || source_) return;
    seen_.down.clear();
    seen_.down.insert(down_.begin(), down_.end());
    seen_.axes.clear();
    seen_.axes.insert(axes_.begin(), axes_.end());
    seen_.acceleration = acceleration_;
    seen_.pointers = pointers_;
}

void InputState::EndFrame() {
    inFrame_ = false;
    MirrorHeld();
}

void InputState::ReleaseAll() {
    // Presses still pending are kept, so a key pressed since the last Commit shows both edges in
    // the next frame.
    for (const auto& k : down_) pendingRelease_.insert(k);
    down_.clear();
    axes_.clear();
    // The ids are copied first because RemovePointer erases from pointers_, which would invalidate
    // the iterator of a loop over it.
    std::vector<int> ids;
    for (const auto& [id, p] : pointers_) ids.push_back(id);
    for (int id : ids) RemovePointer(id);
    MirrorHeld();
}

void InputState::SetPointer(int id, glm::vec2 position, bool down) {
    PointerInput p{position, down, true, id};
    auto it = pointers_.find(id);
    // Motion alone needs no queue entry: the frame's sample carries the last position.
    if (it == pointers_.end() || it->second.down != down) pointerQueue_.push_back(p);
    pointers_[id] = p;
    MirrorHeld();
}

void InputState::RemovePointer(int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    PointerInput gone = it->second;
    // A held pointer leaves two entries, first up but still present, then absent, so a reader sees
    // the press end before the pointer goes.
    if (gone.down) {
        gone.down = false;
        pointerQueue_.push_back(gone);
    }
    gone.present = false;
    pointerQueue_.push_back(gone);
    pointers_.erase(it);
    MirrorHeld();
}

std::vector<PointerInput> InputState::PointerSamples() const {
    std::vector<PointerInput> out = seen_.pointerQueue;
    for (const auto& [id, p] : seen_.pointers) out.push_back(p);
    return out;
}

void InputState::ClickControl(std::string_view name) {
    controlQueue_.push_back({std::string(name), true, 0});
}
void InputState::SetControl(std::string_view name, float value) {
    controlQueue_.push_back({std::string(name), false, value});
}

void InputState::Commit() {
    inFrame_ = true;
    if (source_) {
        // A replay: the writers' input of this frame is dropped, the recorded one is played.
        pendingPress_.clear();
        pendingRelease_.clear();
        pointerQueue_.clear();
        controlQueue_.clear();
        // The edges are cleared before asking the source: when it has no more frames it leaves
        // seen_ alone, and the last presses would otherwise repeat every frame. Held keys, axes
        // and pointers stay.
        seen_.pressed.clear();
        seen_.released.clear();
        seen_.pointerQueue.clear();
        seen_.controls.clear();
        source_->NextInputFrame(seen_);
    } else {
        seen_.down.clear();
        seen_.down.insert(down_.begin(), down_.end());
        seen_.pressed = std::move(pendingPress_);
        seen_.released = std::move(pendingRelease_);
        // A moved-from container has no guaranteed contents, so each is cleared before the next
        // frame's writes gather in it.
        pendingPress_.clear();
        pendingRelease_.clear();
        seen_.axes.clear();
        seen_.axes.insert(axes_.begin(), axes_.end());
        seen_.acceleration = acceleration_;
        seen_.pointers = pointers_;
        seen_.pointerQueue = std::move(pointerQueue_);
        pointerQueue_.clear();
        seen_.controls = std::move(controlQueue_);
        controlQueue_.clear();
    }
    if (tap_) tap_->OnInputFrame(seen_);
}

std::vector<ControlCommand> InputState::Publish() {
    // During a replay the driver's controls are dropped here; the recorded ones come from
    // PublishFromSource.
    if (source_) {
        controlQueue_.clear();
        return {};
    }
    seen_.down.clear();
    seen_.down.insert(down_.begin(), down_.end());
    seen_.axes.clear();
    seen_.axes.insert(axes_.begin(), axes_.end());
    seen_.acceleration = acceleration_;
    seen_.pointers = pointers_;
    std::vector<ControlCommand> controls = std::move(controlQueue_);
    controlQueue_.clear();
    if (tap_) tap_->OnInputPublished(seen_, controls);
    return controls;
}

std::vector<ControlCommand> InputState::PublishFromSource() {
    std::vector<ControlCommand> controls;
    // One frame can hold several publishes. Each is applied to seen_ in turn, so the last held
    // state stays, while the controls of all of them add up.
    if (source_)
        while (source_->NextPublished(seen_, controls)) {
        }
    return controls;
}

bool InputState::GetKey(std::string_view key) const {
    return seen_.down.count(std::string(key)) > 0;
}
// After a quick tap between two frames this is true while GetKey is false, since the key is
// already up again.
bool InputState::GetKeyDown(std::string_view key) const {
    return seen_.pressed.count(std::string(key)) > 0;
}
bool InputState::GetKeyUp(std::string_view key) const {
    return seen_.released.count(std::string(key)) > 0;
}

float InputState::GetAxis(std::string_view axis) const {
    auto it = seen_.axes.find(std::string(axis));
    // A set axis wins over the keys, even at 0. Otherwise each side counts once: "d" and "right"
    // together give 1, "d" and "left" give 1 - 1 = 0.
    if (it != seen_.axes.end()) return it->second;
    auto pressed = [&](const char* a, const char* b) { return GetKey(a) || GetKey(b); };
    if (axis == "Horizontal")
        return (pressed("d", "right") ? 1.0f : 0.0f) - (pressed("a", "left") ? 1.0f : 0.0f);
    if (axis == "Vertical") return (pressed("w", "up") ? 1.0f : 0.0f) - (pressed("s", "down") ? 1.0f : 0.0f);
    return 0.0f;
}

InputState& Input::state() {
    return Engine::Current().input();
}
bool Input::GetKey(std::string_view key) {
    return state().GetKey(key);
}
bool Input::GetKeyDown(std::string_view key) {
    return state().GetKeyDown(key);
}
bool Input::GetKeyUp(std::string_view key) {
    return state().GetKeyUp(key);
}
float Input::GetAxis(std::string_view axis) {
    return state().GetAxis(axis);
}
glm::vec3 Input::acceleration() {
    return state().acceleration();
}

}  // namespace eng
