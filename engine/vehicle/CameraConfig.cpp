/*
 * Copies this vehicle's distance and height onto the chase camera found, on "EnableController" or
 * a direct call; with no camera it changes nothing.
 */
#include "engine/vehicle/CameraConfig.h"

#include "engine/core/Engine.h"
#include "engine/vehicle/ChaseCamera.h"

namespace eng {

CameraConfig::CameraConfig() {
    Answer("EnableController", [this] {
        if (automatic) SetCameraSettings();
    });
}

bool CameraConfig::SetCameraSettings() {
    auto* cam = FindObjectOfType<ChaseCamera>();
    if (!cam) return false;
    cam->distance = distance;
    cam->height = height;
    return true;
}

}  // namespace eng
