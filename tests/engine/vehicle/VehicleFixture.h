#pragma once
// A fresh engine with flat ground and helpers to put cars on it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/vehicle/VehicleAssembly.h"
#include "tests/support/TestWorld.h"

namespace vehicle_test {

struct VehicleTest : ::testing::Test {
    testing_support::TestWorld world{{.registerContent = false}};

    void FlatGround() {
        auto& go = eng::GameObject::Create("Ground");
        go.transform().setPosition({0, -0.5f, 0});
        go.AddComponent<eng::BoxCollider>().size = {4000, 1, 20000};  // 10 km each way
    }
    // A ramp rising along +z at `degrees`, 20 m wide from x = 0, 300 m long from z = 0.
    void Slope(float degrees) {
        auto& go = eng::GameObject::Create("Slope");
        auto& t = go.AddComponent<eng::TerrainCollider>();
        t.resolutionX = 3;
        t.resolutionZ = 31;
        t.size = {20, 300};
        for (int z = 0; z < 31; ++z)
            for (int x = 0; x < 3; ++x)
                t.heights.push_back(float(z) * 10.0f * std::tan(glm::radians(degrees)));
    }
    eng::CarController& Car(glm::vec3 at = {0, 0.8f, 0}, eng::VehicleSpec spec = {}, glm::vec3 euler = {}) {
        auto& go = eng::GameObject::Create("Car");
        go.transform().setPosition(at);
        go.transform().setEulerAngles(euler);
        auto& car = eng::AssembleVehicle(go, spec);
        car.externalController = true;
        car.canControl = true;
        return car;
    }
    static float SpeedKmh(eng::CarController& car) { return car.speed(); }
};

}  // namespace vehicle_test
