/*
 * Drives a truck over the test course in steps of 1/60 s and prints its state, with a simple
 * steering rule in place of a player. RunDriveTest builds the engine, loads the course, hooks the
 * overturn and log callbacks, then repeats: steer, advance a frame, report, check for the end.
 * Overturning, reaching the end and running out of time all return 0; 2 means the engine could not
 * be made, 1 that the truck is missing.
 */
#include "app/DriveTest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/scenes/DriveTestCourse.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarController.h"

namespace app {

namespace {
// The bounds are tested in course order, so a z exactly on a bound belongs to the section that
// starts there. Everything past the last bound is "side slope".
const char* SectionAt(float z) {
    if (z < content::kCourseSlopeStart) return "flat";
    if (z < content::kCourseSlopeEnd) return "slope";
    if (z < content::kCourseMudStart) return "flat";
    if (z < content::kCourseMudEnd) return "mud";
    if (z < content::kCourseSideSlopeStart) return "flat";
    return "side slope";
}

// Full throttle, keeping to the middle of the course and heading along it.
void Autopilot(eng::CarController& car) {
    const eng::Transform& t = car.transform();
    float x = t.position().x;
    float yaw = t.eulerAngles().y;
    // Brings the angle to -180..180, so a heading of 350 counts as -10 and is corrected the short
    // way round.
    if (yaw > 180) yaw -= 360;
    car.input.throttle = 1;
    car.input.brake = 0;
    // Both terms steer against the error: at x = 2 and yaw = 5 the sum is -0.3 - 0.2 = -0.5. An
    // offset of about 6.7 alone already gives full lock.
    car.input.steer = std::clamp(-0.15f * x - 0.04f * yaw, -1.0f, 1.0f);
}
}  // namespace

int RunDriveTest(const WorldOptions& world, const DriveTestArgs& args) {
    eng::Log::setEcho(world.log);
    std::unique_ptr<eng::Engine> engine;
    try {
        engine = CreateGameEngine(world);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "towline drive-test: %s\n", ex.what());
        return 2;
    }
    // The scene has to be in the build before BuildIndexOf can find it by name.
    engine->AddSceneToBuild(content::kDriveTestScene, content::BuildDriveTestCourse);
    engine->LoadSceneNow(engine->BuildIndexOf(content::kDriveTestScene));
    eng::GameObject* truck = engine->FindByName("Truck");
    auto* car = truck ? truck->GetComponent<eng::CarController>() : nullptr;
    if (!car) {
        std::fprintf(stderr, "towline drive-test: the course has no truck\n");
        return 1;
    }
    bool overturned = false;
    // The loop condition reads the flag, so no further frame is run once it is set.
    car->onOverturned = [&](eng::CarController& c) {
        overturned = true;
        std::printf("overturned at z %.1f m on the %s\n", c.transform().position().z,
                    SectionAt(c.transform().position().z));
    };
    // Repeats just the log lines that begin with "mud:", stamped with the game time.
    eng::Log::messageLogged().Subscribe([&](const eng::LogMessage& m) {
        if (m.text.rfind("mud:", 0) == 0) std::printf("%6.1f s  %s\n", engine->time().time, m.text.c_str());
    });
    std::printf("drive test: truck of %.0f kg, torque %.0f, over flat, slope, mud and side slope\n",
                double(car->rigid ? car->rigid->mass : 0), double(car->engineTorque));
    const double frame = 1.0 / 60.0;
    int nextReport = 1;
    while (engine->time().time < args.duration && !overturned) {
        Autopilot(*car);
        engine->Frame(frame);
        // The small allowance absorbs rounding, as sixty steps of 1/60 may add up to slightly
        // under 1. A frame is far shorter than a second, so one report per frame is enough.
        if (engine->time().time + 1e-9 >= nextReport) {
            glm::vec3 p = car->transform().position();
            std::printf("%4d s  z %6.1f m  %-10s  speed %5.1f km/h  engine %4.0f rpm  gear %2d  heat %5.1f\n",
                        nextReport, p.z, SectionAt(p.z), car->speed(), car->engineRPM, car->currentGear,
                        car->engineHeat);
            ++nextReport;
        }
        if (car->transform().position().z > content::kCourseEnd) {
            std::printf("reached the end of the course\n");
            break;
        }
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace app
