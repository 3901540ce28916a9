#include "game/menu/KDX_OrbitCamera.h"

#include <algorithm>

#include "engine/core/Time.h"

float KDX_OrbitCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void KDX_OrbitCamera::Start() {
    glm::vec3 euler = transform().eulerAngles();
    x = euler.y;
    y = euler.x;
    // A rigid body on the camera would have its rotation frozen here; the showroom camera has
    // none while the engine's physics bodies are not part of the menu.
}

void KDX_OrbitCamera::LateUpdate() {
    eng::Transform* t = target.get();
    if (!t) return;
    float dt = eng::Time::deltaTime();
    x += xSpeed * kXSpeedScale + dt * kAutoOrbitDegreesPerSecond;
    float k = std::clamp(dt * kSmoothing, 0.0f, 1.0f);
    smoothX += (x - smoothX) * k;
    smoothY += (y - smoothY) * k;
    y = ClampAngle(y, yMinLimit, yMaxLimit);

    glm::quat rotation = eng::Transform::FromEuler({smoothY, smoothX, 0});
    glm::vec3 position = t->position() + rotation * glm::vec3(0, 0, -distance);
    transform().SetPositionAndRotation(position, rotation);
}
