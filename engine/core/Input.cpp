#include "engine/core/Input.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace eng {

void InputState::SetKey(std::string_view key, bool down) {
    std::string k(key);
    if (down) {
        if (!down_.count(k)) pendingPress_.insert(k);
        pendingRelease_.erase(k);
        down_.insert(k);
    } else {
        if (down_.count(k)) pendingRelease_.insert(k);
        pendingPress_.erase(k);
        down_.erase(k);
    }
}

void InputState::SetAxis(std::string_view axis, float value) {
    axes_[std::string(axis)] = std::clamp(value, -1.0f, 1.0f);
}
void InputState::ClearAxis(std::string_view axis) {
    axes_.erase(std::string(axis));
}

void InputState::ReleaseAll() {
    for (const auto& k : down_) pendingRelease_.insert(k);
    down_.clear();
    axes_.clear();
    std::vector<int> ids;
    for (const auto& [id, p] : pointers_) ids.push_back(id);
    for (int id : ids) RemovePointer(id);
}

void InputState::SetPointer(int id, glm::vec2 position, bool down) {
    PointerInput p{position, down, true, id};
    auto it = pointers_.find(id);
    // Motion alone needs no queue entry: the frame's sample carries the last position.
    if (it == pointers_.end() || it->second.down != down) pointerQueue_.push_back(p);
    pointers_[id] = p;
}

void InputState::RemovePointer(int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    PointerInput gone = it->second;
    if (gone.down) {
        gone.down = false;
        pointerQueue_.push_back(gone);
    }
    gone.present = false;
    pointerQueue_.push_back(gone);
    pointers_.erase(it);
}

std::vector<PointerInput> InputState::TakePointerSamples() {
    std::vector<PointerInput> out = std::move(pointerQueue_);
    pointerQueue_.clear();
    for (const auto& [id, p] : pointers_) out.push_back(p);
    return out;
}

void InputState::BeginFrame() {
    pressedThisFrame_ = std::move(pendingPress_);
    releasedThisFrame_ = std::move(pendingRelease_);
    pendingPress_.clear();
    pendingRelease_.clear();
}

bool InputState::GetKey(std::string_view key) const {
    return down_.count(std::string(key)) > 0;
}
bool InputState::GetKeyDown(std::string_view key) const {
    return pressedThisFrame_.count(std::string(key)) > 0;
}
bool InputState::GetKeyUp(std::string_view key) const {
    return releasedThisFrame_.count(std::string(key)) > 0;
}

float InputState::GetAxis(std::string_view axis) const {
    auto it = axes_.find(std::string(axis));
    if (it != axes_.end()) return it->second;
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
