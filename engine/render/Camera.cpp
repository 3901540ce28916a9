/*
 * Turns a camera's pose, lens and viewport rect into matrices and carries points between world,
 * viewport and screen with them. A world point passes through view space, clip space and the rect,
 * and the way back undoes those steps in reverse. Matrices are rebuilt at each call, so a changed
 * field counts at once. The camera lookups read the current engine's RenderRegistry.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/services/Screen.h"

namespace eng {

float Camera::aspect() const {
    float w = float(Screen::width()) * rect.width, h = float(Screen::height()) * rect.height;
    return h > 0 ? w / h : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    glm::vec3 p = t.position();
    return glm::lookAtLH(p, p + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect(),
                                 std::max(nearClipPlane, 1e-3f),
                                 std::max(farClipPlane, nearClipPlane + 1e-3f));
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1);
    glm::vec4 clip = projectionMatrix() * view;
    // A point in the camera's own plane has w near 0, and the floor keeps the division finite.
    // Behind the camera w is negative and x and y come out mirrored, so the sign of z must be
    // checked before using them.
    float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    glm::vec3 v = WorldToViewportPoint(world);
    float sw = float(Screen::width()), sh = float(Screen::height());
    return {(rect.x + v.x * rect.width) * sw, (rect.y + v.y * rect.height) * sh, v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 v) const {
    // Back along the view ray through (x, y) to the distance z in front of the camera.
    glm::mat4 invProj = glm::inverse(projectionMatrix());
    // Depth 1 is the far plane, so the unprojected point lies well ahead and dir.z is not zero.
    glm::vec4 ndc{v.x * 2 - 1, v.y * 2 - 1, 1, 1};
    glm::vec4 far = invProj * ndc;
    glm::vec3 dir = glm::vec3(far) / far.w;  // camera space, z > 0
    // Scales the ray until its depth is v.z: (100, 0, 1000) with v.z = 10 becomes (1, 0, 10).
    glm::vec3 camPoint = dir * (v.z / dir.z);
    return glm::vec3(glm::inverse(worldToCameraMatrix()) * glm::vec4(camPoint, 1));
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 s) const {
    float sw = float(Screen::width()), sh = float(Screen::height());
    return ViewportToWorldPoint({(s.x / sw - rect.x) / rect.width, (s.y / sh - rect.y) / rect.height, s.z});
}

// From the renderer's list of cameras, in scene order, rather than a find over every object.
Camera* Camera::main() {
    Engine& engine = Engine::Current();
    for (RenderRegistry::Entry& e : engine.Part<RenderRegistry>().Listed(engine, RenderRegistry::kCameras))
        if (RenderRegistry::Walked(e) && !e.component->destroying() &&
            e.component->gameObject().CompareTag("MainCamera"))
            return static_cast<Camera*>(e.component);
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    Engine& engine = Engine::Current();
    for (RenderRegistry::Entry& e : engine.Part<RenderRegistry>().Listed(engine, RenderRegistry::kCameras))
        if (RenderRegistry::Walked(e) && !e.component->destroying()) out.push_back(static_cast<Camera*>(e.component));
    // Stable, so cameras of equal depth keep their order in the list.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

}  // namespace eng
