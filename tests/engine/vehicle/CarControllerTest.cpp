// The car controller on flat ground and slopes: top speed and braking, reverse and neutral,
// torque against a slope, steering that narrows with speed, overturns, heat and messages.
#include "engine/core/Time.h"
#include "engine/vehicle/CarSettings.h"
#include "tests/engine/vehicle/VehicleFixture.h"

using namespace eng;
using vehicle_test::VehicleTest;

// Drives cars through the real physics: the fixture puts down ground and a car, the test writes
// the driver's input fields directly, steps simulated time and then reads speed, position, gear,
// wheel or engine values. An input stays as set until the test changes it. The short runs before
// the first input let the car drop from its starting height and settle, so they come before the
// pedals. The per-step heat formula is the exception: it is called directly with plain numbers.
TEST_F(VehicleTest, FlatOutReachesAPlausibleTopSpeedAndTheBrakeStopsIt) {
    FlatGround();
    CarController& car = Car();
    world.RunSeconds(1);
    car.input.throttle = 1;
    world.RunSeconds(90);
    float top = car.speed();
    // The second reading, 3 s later, tells a steady top speed from a car that is still gaining.
    world.RunSeconds(3);
    EXPECT_GT(top, 140) << "up to the 160 km/h limit";
    EXPECT_LE(car.speed(), car.maxspeed + 3);
    EXPECT_NEAR(car.speed(), top, 2) << "levelled off";
    EXPECT_GE(car.currentGear, 3);
    EXPECT_NEAR(car.transform().position().x, 0, 2) << "drove straight";
    car.input.throttle = 0;
    car.input.brake = 1;
    // The absolute value matters because a brake held at a stop selects reverse. The speed then
    // turns negative, and the wait has to end as it passes through zero.
    EXPECT_TRUE(world.RunUntil([&] { return std::fabs(car.speed()) < 1; }, 10));
}

// Over a crest the front wheels hang in the air and spin up freely, but the truck has not got
// faster: shifting up or cutting the drive on their speed would leave the rear wheels, still on
// the ground, without the pull that gets the truck over.
TEST_F(VehicleTest, WheelsSpinningInTheAirNeitherShiftUpNorCutTheDrive) {
    auto& ledge = GameObject::Create("Ledge");  // ends at z = 0.3, under the middle of the car
    ledge.transform().setPosition({0, -0.5f, -19.7f});
    // The box reaches from z = -39.7 to 0.3, and its top is at y = 0 (-0.5 plus half the height of
    // 1).
    ledge.AddComponent<BoxCollider>().size = {20, 1, 40};
    VehicleSpec awd;
    // All wheels must be driven here, so that the front ones spin up in the air while the rear
    // ones still push.
    awd.driveLayout = DriveLayout::AWD;
    CarController& car = Car({0, 0.8f, 0}, awd);
    world.RunSeconds(0.5f);
    car.input.throttle = 1;
    float frontSpin = 0, rearTorque = 0;
    // Half a second in steps of 0.02 s, keeping the peaks, because the last step alone could miss
    // the moment in question.
    for (int step = 0; step < 25; ++step) {
        world.RunSeconds(0.02f);
        for (CarWheel& w : car.wheels)
            if (w.front)
                frontSpin = std::max(frontSpin, w.collider->rpm());
            else if (w.collider->isGrounded())
                rearTorque = std::max(rearTorque, w.collider->motorTorque);
    }
    // Wheel rpm times both ratios is the engine speed those wheels would ask for. It must pass the
    // engine's limit, otherwise the two checks below would prove nothing.
    ASSERT_GT(frontSpin * car.gearRatios[0] * car.finalRatio, car.maxEngineRPM)
        << "the front wheels spin free";
    // Gear 0 is the first forward gear and -1 is reverse.
    EXPECT_EQ(car.currentGear, 0);
    EXPECT_NEAR(rearTorque, car.engineTorque / 4, 1)
        << "N·m per wheel: full throttle still reaches the ground";
}

TEST_F(VehicleTest, ReverseGearDrivesBackwards) {
    FlatGround();
    CarController& car = Car();
    // With the automatic off, the gear set by hand stays and the throttle drives in its direction.
    car.automaticGear = false;
    car.currentGear = -1;
    world.RunSeconds(1);
    car.input.throttle = 1;
    world.RunSeconds(3);
    EXPECT_LT(car.transform().position().z, -3);
    // Speed is signed, so going backwards reads below zero and the reverse limit on the next line
    // is a lower bound.
    EXPECT_LT(car.speed(), -5);
    EXPECT_GE(car.speed(), -car.maxReverseSpeed - 2);
}

TEST_F(VehicleTest, AutomaticGearboxSelectsReverseWithTheBrakeAtAStop) {
    FlatGround();
    CarController& car = Car();
    world.RunSeconds(1);
    car.input.brake = 1;
    world.RunSeconds(3);
    EXPECT_EQ(car.currentGear, -1);
    EXPECT_LT(car.transform().position().z, -2);
    car.input.brake = 0;
    car.input.throttle = 1;
    // Four seconds have to cover stopping the backward roll, changing to a forward gear and
    // passing 10 km/h.
    world.RunSeconds(4);
    EXPECT_GE(car.currentGear, 0);
    EXPECT_GT(car.speed(), 10);
}

TEST_F(VehicleTest, SemiAutomaticGearboxLeavesTheDirectionToTheDriver) {
    FlatGround();
    CarController& car = Car();
    car.semiAutomaticGear = true;
    world.RunSeconds(1);
    car.input.brake = 1;
    world.RunSeconds(2);
    EXPECT_EQ(car.currentGear, 0) << "the brake only brakes";
    EXPECT_NEAR(car.transform().position().z, 0, 0.05f);
    car.input.brake = 0;
    // The driver's choice of reverse takes both settings: the automatic goes off and the gear is
    // written directly.
    car.automaticGear = false;
    car.currentGear = -1;  // the selector at reverse
    car.input.throttle = 1;
    world.RunSeconds(3);
    EXPECT_EQ(car.currentGear, -1);
    EXPECT_LT(car.transform().position().z, -2) << "throttle drives the chosen direction";
    car.automaticGear = true;
    car.currentGear = 0;  // back to drive: shifts up by itself
    // Long enough for at least two upshifts, from gear 0 to 2.
    world.RunSeconds(15);
    EXPECT_GE(car.currentGear, 2);
}

TEST_F(VehicleTest, NeutralEngineOffOrControlOffPassesNoTorqueToTheWheels) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*set)(CarController&);
    } cases[] = {
        {"neutral", [](CarController& c) { c.NGear = true; }},
        {"engine off", [](CarController& c) { c.KillEngine(); }},
        {"control switch off", [](CarController& c) { c.canControl = false; }},
    };
    FlatGround();
    float x = 0;
    for (const Case& c : cases) {
        // Earlier cars stay in the same world, so the three stand at x = 10, 20 and 30 to keep
        // clear of each other.
        CarController& car = Car({x += 10, 0.8f, 0});
        world.RunSeconds(0.5);
        c.set(car);
        car.input.throttle = 1;
        world.RunSeconds(3);
        EXPECT_NEAR(car.transform().position().z, 0, 0.05f) << c.what;
        for (auto& w : car.wheels) EXPECT_EQ(w.collider->motorTorque, 0) << c.what;
        // The engine checks go by the car's state, not by the row, so the control switch case is
        // judged by position and wheel torque.
        if (car.NGear) {
            EXPECT_GT(car.engineRPM, car.maxEngineRPM * 0.9f) << "in neutral the engine revs freely";
        }
        if (!car.engineRunning) {
            EXPECT_LT(car.engineRPM, 50) << "a stopped engine winds down";
        }
    }
}

// With gravity at 9.81, 12 t on 8 degrees is pulled back with about 16,400 N. At a wheel radius of
// 0.55 m that takes about 9,000 N·m to hold, which 12,000 exceeds and 10 comes nowhere near.
TEST_F(VehicleTest, HeavyTruckClimbsAMildSlopeOnlyWithTheExtraTorque) {
    struct Case {
        float torque;
        bool climbs;
    } cases[] = {{10, false}, {4000 + 8000, true}};  // a truck's base torque of 4000, plus 8000
    for (const Case& c : cases) {
        // Has to exist before the slope and the truck are created, since it is this world that
        // steps them below.
        testing_support::TestWorld fresh({.registerContent = false});  // each truck on its own slope
        Slope(8);
        VehicleSpec truck;
        truck.mass = 12000;
        truck.engineTorque = c.torque;
        truck.bodySize = {2.4f, 1.6f, 7};
        truck.wheelBase = 4.5f;
        truck.track = 2;
        truck.wheelRadius = 0.55f;
        truck.driveLayout = DriveLayout::BIASED;
        // The ground at z = 60 is 60 * tan(8°) = 8.43 m high, so the truck starts at about 9.33 m.
        // The pitch of -8 degrees lifts its nose to lie along the ramp.
        float z0 = 60, y0 = z0 * std::tan(glm::radians(8.0f)) + 0.9f;
        CarController& car = Car({10, y0, z0}, truck, {-8, 0, 0});
        // The handbrake holds the truck while it settles, so the distance moved counts from its
        // starting point.
        car.input.handbrake = 1;
        fresh.RunSeconds(1);
        car.input.handbrake = 0;
        car.input.throttle = 1;
        fresh.RunSeconds(10);
        float moved = car.transform().position().z - z0;
        if (c.climbs)
            EXPECT_GT(moved, 10) << c.torque;
        else
            EXPECT_LT(moved, 0) << c.torque << ": rolls back down";
    }
}

TEST_F(VehicleTest, SteeringNarrowsWithSpeed) {
    FlatGround();
    CarController& car = Car();
    world.RunSeconds(0.5);
    car.input.steer = 1;
    world.RunSeconds(0.1);
    EXPECT_NEAR(car.wheels[0].collider->steerAngle, car.steerAngle, 0.5f);
    EXPECT_EQ(car.wheels[2].collider->steerAngle, 0) << "rear wheels do not steer";
    car.input.steer = 0.5f;
    // Sets 120 km/h directly, as 33.3 m/s along +z. Only two frames follow, so the car has no time
    // to slow down before the angle is read.
    car.GetComponent<Rigidbody>()->setVelocity({0, 0, 120 / 3.6f});
    world.RunFrames(2);
    EXPECT_NEAR(car.wheels[0].collider->steerAngle, 0.5f * car.highspeedsteerAngle, 1);
}

TEST_F(VehicleTest, CarOnItsSideReportsAnOverturnAndOneOnItsWheelsDoesNot) {
    FlatGround();
    CarController& side = Car({0, 1.2f, 0}, {}, {0, 0, 90});
    CarController& upright = Car({10, 0.8f, 0});
    int sideReports = 0, uprightReports = 0;
    side.onOverturned = [&](CarController&) { ++sideReports; };
    upright.onOverturned = [&](CarController&) { ++uprightReports; };
    // The two runs bracket the limit: nothing by 3.0 s, exactly one report by 3.8 s.
    world.RunSeconds(3.0);
    EXPECT_EQ(sideReports, 0) << "not before 3 s";
    world.RunSeconds(0.8);
    EXPECT_EQ(sideReports, 1);
    EXPECT_EQ(uprightReports, 0);
    EXPECT_TRUE(OverturnWatch::Overturned(side.transform()))
        << "with a hook attached the kit leaves it lying";
    side.onOverturned = nullptr;
    // Leaves room for another full wait of 3 s before the car is put back.
    world.RunSeconds(3.5);
    EXPECT_FALSE(OverturnWatch::Overturned(side.transform())) << "without one the kit puts it back";
}

TEST_F(VehicleTest, OverturnClockKeepsItsValueWhenTheCarRightsItself) {
    FlatGround();
    CarController& car = Car({0, 1.2f, 0}, {}, {0, 0, 90});
    int reports = 0;
    car.onOverturned = [&](CarController&) { ++reports; };
    world.RunSeconds(2);
    float held = car.overturn.timer;
    EXPECT_GT(held, 1.5f);
    // Setting the pose by hand stands in for a car that rolls back onto its wheels.
    car.transform().setEulerAngles({0, 0, 0});
    car.transform().setPosition({0, 0.8f, 0});
    world.RunSeconds(1);
    // Time spent upright neither resets the clock nor adds to it.
    EXPECT_NEAR(car.overturn.timer, held, 1e-4f);
    car.transform().setEulerAngles({0, 0, 90});
    car.transform().setPosition({0, 1.2f, 0});
    // 1.3 s alone would be too short, but with the 2 s kept from before it makes about 3.3 s and
    // passes the limit.
    world.RunSeconds(1.3f);
    EXPECT_EQ(reports, 1) << "fires after 3 s on its side in all";
}

TEST_F(VehicleTest, EngineHeatFollowsTheFourStepsOfEachPhysicsStep) {
    struct Case {
        // The last two rows test the limits: the third would come to 14.96 and is held at 15, the
        // fourth to about 120.12 and is held at 120.
        float heat, rpm, rate, cool, threshold, expected;
    } cases[] = {
        {50, 5000, 10, 3, 90, 50 + 0.1f - 0.006f},          // power on, below the threshold
        {95, 5000, 10, 3, 90, 95 + 0.1f - 0.06f - 0.006f},  // above it the water cools too
        {15, 0, 0.8f, 20, 90, 15},                          // never below 15
        {119.99f, 7000, 10, 3, 130, 120},                   // never above 120
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CarController::EngineHeatStep(c.heat, c.rpm, 0.02f, c.rate, c.cool, c.threshold),
                    c.expected, 1e-4f)
            << c.heat << " at " << c.rpm;
}

TEST_F(VehicleTest, HeatSimulationRunsEveryPhysicsStepWhenSwitchedOn) {
    FlatGround();
    CarController& car = Car();
    car.NGear = true;
    car.input.throttle = 1;
    car.engineHeatRate = 10;
    car.engineCoolRate = 3;
    // Heat stops at 120, so a threshold of 500 keeps the water cooling out of the sum below.
    car.engineCoolingWaterThreshold = 500;
    world.RunSeconds(2);
    EXPECT_EQ(car.engineHeat, 15) << "off until switched on";
    // The expected rise is worked out for 7000 rpm, so the test stops here if the engine is not
    // there yet.
    ASSERT_NEAR(car.engineRPM, 7000, 50) << "revved up to the top in neutral";
    car.useEngineHeat = true;
    float before = car.engineHeat;
    world.RunSeconds(1);  // 50 steps at 7000 rpm
    // 10 degrees a second at 10,000 rpm makes 7 at 7000; the steady cooling takes a tenth of 3.
    EXPECT_NEAR(car.engineHeat - before, 7.0f - 0.3f, 0.1f);
}

TEST_F(VehicleTest, MessagesSwitchControlEngineLightsAndTilt) {
    FlatGround();
    // Assembled without the fixture's Car(), which switches control on by itself.
    EXPECT_FALSE(AssembleVehicle(GameObject::Create("OnShow"), {}).canControl) << "inert until handed over";
    CarController& car = Car();
    GameObject& go = car.gameObject();
    go.BroadcastMessage("DisableController");
    EXPECT_FALSE(car.canControl);
    go.BroadcastMessage("EnableController");
    EXPECT_TRUE(car.canControl);
    go.BroadcastMessage("DisableEngine");
    EXPECT_FALSE(car.engineRunning);
    go.BroadcastMessage("EnableEngine");
    EXPECT_TRUE(car.engineRunning);
    go.BroadcastMessage("EnableLights");
    EXPECT_TRUE(car.lowBeamHeadLightsOn);
    go.BroadcastMessage("EnableAccelerometer");
    EXPECT_TRUE(car.useAccelerometerForSteering);
    go.BroadcastMessage("DisableAccelerometer");
    EXPECT_FALSE(car.useAccelerometerForSteering);
    go.BroadcastMessage("Horn");  // without a clip: nothing to play, nothing breaks
}
