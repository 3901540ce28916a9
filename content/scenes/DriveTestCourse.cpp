// The drive-test course and its truck. The mud zone makes a truck heavy and all but powerless,
// as the career levels' mud does, and tows it out after a few seconds with 8000 extra torque in
// the hot power setting.
#include "content/scenes/DriveTestCourse.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/vehicle/DashboardReadout.h"
#include "engine/vehicle/VehicleAssembly.h"
#include "game/levels/MudZone.h"

namespace content {

namespace {

constexpr float kHalfWidth = 20;
constexpr float kGrid = 2;
constexpr float kDitchDepth = -6;
constexpr float kTruckBaseTorque = 4000;

float Height(float x, float z) {
    float h = 0;
    if (z > kCourseSlopeStart)
        h = (std::min(z, kCourseSlopeEnd) - kCourseSlopeStart) * std::tan(glm::radians(kCourseSlopeDegrees));
    if (z > kCourseSideSlopeStart) {
        float share = std::clamp((z - kCourseSideSlopeStart) / (kCourseSideSlopeFull - kCourseSideSlopeStart),
                                 0.0f, 1.0f);
        // Down the slope a ditch floor catches what rolls off.
        h += std::max(x * std::tan(glm::radians(kCourseSideSlopeDegrees * share)), kDitchDepth);
    }
    return h;
}

}  // namespace

void BuildDriveTestCourse(eng::Scene& scene) {
    auto& ground = scene.CreateGameObject("Course");
    ground.transform().setPosition({-kHalfWidth, 0, -20});
    auto& terrain = ground.AddComponent<eng::TerrainCollider>();
    terrain.size = {2 * kHalfWidth, kCourseEnd + 40};
    terrain.resolutionX = int(terrain.size.x / kGrid) + 1;
    terrain.resolutionZ = int(terrain.size.y / kGrid) + 1;
    for (int iz = 0; iz < terrain.resolutionZ; ++iz)
        for (int ix = 0; ix < terrain.resolutionX; ++ix)
            terrain.heights.push_back(Height(float(ix) * kGrid - kHalfWidth, float(iz) * kGrid - 20));

    auto& mud = scene.CreateGameObject("MudZone");
    float mudY = Height(0, kCourseMudStart);
    mud.transform().setPosition({0, mudY + 1, (kCourseMudStart + kCourseMudEnd) / 2});
    auto& box = mud.AddComponent<eng::BoxCollider>();
    box.isTrigger = true;
    box.size = {2 * kHalfWidth, 3, kCourseMudEnd - kCourseMudStart};
    mud.AddComponent<MudZone>();

    auto& truck = scene.CreateGameObject("Truck");
    truck.setTag("Player");
    truck.transform().setPosition({0, 1.0f, 0});
    eng::VehicleSpec spec;
    spec.mass = 7500;
    spec.bodySize = {2.4f, 1.8f, 7};
    spec.wheelBase = 4.5f;
    spec.track = 2.0f;
    spec.wheelRadius = 0.55f;
    spec.centerOfMassHeight = 0.6f;
    spec.engineTorque = kTruckBaseTorque;
    spec.driveLayout = eng::DriveLayout::FWD;
    auto& car = eng::AssembleVehicle(truck, spec);
    car.useEngineHeat = true;
    car.maxspeed = 90;
    car.finalRatio = 8;             // a truck's short gearing
    car.externalController = true;  // the drive test's autopilot drives
    car.canControl = true;

    scene.CreateGameObject("Dashboard").AddComponent<eng::DashboardReadout>();
}

}  // namespace content
