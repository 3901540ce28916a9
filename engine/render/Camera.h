#pragma once
// A camera draws the scene from its object's pose: +z of the object is the view direction, +x
// appears on the right of the screen (a left-handed view, like the world). Cameras draw in
// increasing `depth`; the main camera is the first enabled one tagged "MainCamera".
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/Rect.h"

namespace eng {

class Camera : public Component {
    RenderRegistry::Listing listing_;

public:
    void OnEnable() override { listing_.Join(*this, RenderRegistry::kCameras); }
    void OnDisable() override { listing_.Leave(); }

    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    ClearFlags clearFlags = ClearFlags::Skybox;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1};
    float depth = 0;
    std::uint32_t cullingMask = ~0u;  // layers drawn
    Rect rect{0, 0, 1, 1};            // viewport, fractions of the screen

    float aspect() const;
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;
    // Viewport coordinates: x, y from 0 to 1 across the camera's view (lower-left origin), z the
    // distance in front of the camera in metres (negative behind it).
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    // The same in screen pixels (lower-left origin).
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;

    static Camera* main();
    // Enabled cameras on active objects, in drawing order.
    static std::vector<Camera*> allCameras();
};

// On a camera: draws the flares of lights that have one. Switching it off hides them all.
class FlareLayer : public Component {};

}  // namespace eng
