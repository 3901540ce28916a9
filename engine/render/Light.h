#pragma once
// Lights: the sun (directional), lamps (point) and headlights (spot). A light lights the objects
// on the layers of its culling mask; with an empty mask it only glows (and shows its flare).
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/RenderRegistry.h"

namespace eng {

// The bright star a light shows to a camera with a FlareLayer.
struct Flare {
    std::string name = "Flare";
    float brightness = 1;
};
using FlareRef = std::shared_ptr<const Flare>;

class Light : public Component {
    RenderRegistry::Listing listing_;

public:
    void OnEnable() override { listing_.Join(*this, RenderRegistry::kLights); }
    void OnDisable() override { listing_.Leave(); }

    enum class Type { Directional, Point, Spot };
    // Pixel lights are lit per pixel and count against the quality level's budget; vertex
    // lights are cheap and always allowed.
    enum class RenderMode { Auto, ForcePixel, ForceVertex };

    Type type = Type::Point;
    glm::vec4 color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;      // m, point and spot
    float spotAngle = 30;  // full cone, degrees
    RenderMode renderMode = RenderMode::Auto;
    std::uint32_t cullingMask = ~0u;
    FlareRef flare;
    bool shadows = false;

    bool LightsLayer(int layer) const { return (cullingMask >> (layer & 31)) & 1u; }
};

}  // namespace eng
