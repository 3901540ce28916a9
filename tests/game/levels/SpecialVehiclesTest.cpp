// The tank's turret and gun, and the walking figure.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Animator.h"
#include "game/levels/StickManController.h"
#include "game/levels/TankGunController.h"
#include "tests/support/TestWorld.h"

namespace {

// Drives a tank gun and a walking figure through simulated key presses and checks the resulting
// bodies, objects and animator values. The tank fixture builds a turret that can only yaw, with a
// barrel and muzzle parented in a chain, so a turn or pitch carries the firing point along. Tests
// move the aim object or press fire, run frames, then read back steering, pitch, ammo or the
// spawned objects found by tag. The figure's fixture wires a body and an animator to its
// controller, and its tests hold keys over a number of frames. Input keys stay down until
// released, so each helper or test has to let them go.
struct TankGunTest : ::testing::Test {
    testing_support::TestWorld world{{.registerContent = false}};
    TankGunController* gun = nullptr;
    eng::Rigidbody* turretBody = nullptr;
    eng::GameObject* aim = nullptr;

    TankGunTest() {
        auto& hull = eng::GameObject::Create("Hull");
        auto& turret = eng::GameObject::Create("Turret");
        turret.transform().setPosition({0, 2, 0});
        turret.AddComponent<eng::BoxCollider>().size = {2, 1, 3};
        turretBody = &turret.AddComponent<eng::Rigidbody>();
        turretBody->useGravity = false;
        // Without drag, the spin after a few steps is exactly the sum of the applied acceleration,
        // which the turning test divides back out.
        turretBody->angularDrag = 0;
        turretBody->constraints = eng::kFreezePosition | eng::kFreezeRotationX | eng::kFreezeRotationZ;
        auto& barrel = eng::GameObject::Create("Barrel");
        barrel.transform().SetParent(&turret.transform(), false);
        auto& muzzle = eng::GameObject::Create("Muzzle");
        muzzle.transform().SetParent(&barrel.transform(), false);
        muzzle.transform().setLocalPosition({0, 0, 4});
        aim = &eng::GameObject::Create("Aim");
        // Level with the turret and straight ahead, so the gun starts with nothing to correct and
        // a first shot flies along +z.
        aim->transform().setPosition({0, 2, 50});

        gun = &turret.AddComponent<TankGunController>();
        gun->tank = hull;
        gun->barrel = barrel;
        gun->barrelOut = &muzzle.transform();
        gun->target = &aim->transform();
        gun->fireSoundClip = std::make_shared<eng::AudioClip>("shot", 1.5f);
        gun->bullet = eng::MakePrefab("Shell", [](eng::GameObject& g) {
            g.setTag("Shell");
            // Without gravity the shell keeps its launch velocity, so it can be measured after the
            // firing frames.
            g.AddComponent<eng::Rigidbody>().useGravity = false;
        });
        // Both smokes carry the same tag, so one shot shows up as a count of two.
        gun->fireSmoke = eng::MakePrefab("FireSmoke", [](eng::GameObject& g) { g.setTag("Smoke"); });
        gun->groundSmoke = eng::MakePrefab("GroundSmoke", [](eng::GameObject& g) { g.setTag("Smoke"); });
    }
    // One frame with the key down and one with it up, so that the next call is a new press.
    void Fire() {
        eng::Input::state().SetKey("fire1", true);
        world.RunFrames(1);
        eng::Input::state().SetKey("fire1", false);
        world.RunFrames(1);
    }
    int Shells() { return int(world.engine().FindAllWithTag("Shell").size()); }
};

TEST_F(TankGunTest, FirstShotIsReadyThenOneEveryReload) {
    Fire();
    EXPECT_EQ(Shells(), 1);
    EXPECT_EQ(gun->ammo, 14);
    EXPECT_EQ(world.engine().FindAllWithTag("Smoke").size(), 2u);
    ASSERT_NE(world.engine().FindByName("FireSound"), nullptr);
    EXPECT_EQ(world.engine().FindByName("FireSound")->transform().parent(), &gun->transform());
    // The shell leaves the muzzle at the launch speed; the turret kicks back.
    auto* shell = world.engine().FindAllWithTag("Shell").front()->GetComponent<eng::Rigidbody>();
    EXPECT_NEAR(shell->velocity().z, 250, 1);
    world.RunSeconds(2.5);
    EXPECT_EQ(world.engine().FindByName("FireSound"), nullptr);  // gone after the clip
    Fire();                                                      // 2.5 s after: still reloading
    EXPECT_EQ(Shells(), 1);
    // This brings the wait to a little over 3 s since the first shot. It is enough only if the
    // refused press above did not restart the reload.
    world.RunSeconds(0.6);
    Fire();
    EXPECT_EQ(Shells(), 2);
}

TEST_F(TankGunTest, FifteenShellsAndNoMore) {
    // With no reload wait, ammunition is the only limit: 20 presses, 15 shells, and the count
    // stops at 0 instead of going negative.
    gun->reloadTime = 0;
    for (int i = 0; i < 20; ++i) Fire();
    EXPECT_EQ(Shells(), 15);
    EXPECT_EQ(gun->ammo, 0);
}

TEST_F(TankGunTest, TurretTurnsTowardTheAimByItsSidewaysShare) {
    // At a share of 1, three steps of 0.02 s reach 10 x 0.06 = 0.6 rad/s, below the limit of 1.0
    // that the start-up test checks.
    gun->rotationTorque = 10;  // slow enough to stay under the top angular speed
    struct Case {
        glm::vec3 aim;
        float share;
    };
    // The share is the sideways part of the unit direction to the aim: 50 right and 50 ahead gives
    // 50 / sqrt(5000) = 0.707, straight right gives 1, and left is negative.
    for (Case c : {Case{{0, 2, 50}, 0}, Case{{50, 2, 50}, std::sqrt(0.5f)}, Case{{50, 2, 0}, 1},
                   Case{{-50, 2, 50}, -std::sqrt(0.5f)}}) {
        SCOPED_TRACE(c.share);
        // Heading and spin carry over from the previous case, and both would falsify the share and
        // the measured acceleration.
        gun->transform().setRotation(glm::quat(1, 0, 0, 0));
        turretBody->setAngularVelocity({0, 0, 0});
        aim->transform().setPosition(c.aim);
        // Frames and physics steps have different lengths, so the steps actually taken are counted
        // and the speed is divided by their time.
        const auto steps0 = eng::PhysicsWorld::Of(world.engine()).stepCount();
        world.RunFrames(3);  // a step or two of 0.02 s
        const float steps = float(eng::PhysicsWorld::Of(world.engine()).stepCount() - steps0);
        ASSERT_GT(steps, 0);
        EXPECT_NEAR(gun->inputSteer(), c.share, 0.01f);
        // Turning acceleration = share x rotationTorque.
        EXPECT_NEAR(turretBody->angularVelocity().y / (steps * 0.02f), c.share * 10, 0.15f);
    }
}

TEST_F(TankGunTest, BarrelFollowsTheAimWithinItsElevationLimits) {
    struct Case {
        glm::vec3 aim;
        float pitch;  // local, degrees: positive points down
    };
    // From the turret's height of 2, the first two aims lie 45 degrees down and up and must stop
    // at the limits of 10 and -25. The third is 5 degrees down, inside the limits, and must be
    // reached exactly.
    for (Case c : {Case{{0, -48, 50}, 10}, Case{{0, 52, 50}, -25},
                   Case{{0, 2 - 50 * std::tan(glm::radians(5.0f)), 50}, 5}}) {
        SCOPED_TRACE(c.pitch);
        aim->transform().setPosition(c.aim);
        world.RunSeconds(3);
        float pitch = gun->barrel->transform().localEulerAngles().x;
        // Euler angles can come back in the range 0 to 360: a barrel raised by 25 degrees reads
        // 335, and 335 - 360 = -25.
        if (pitch > 180) pitch -= 360;
        EXPECT_NEAR(pitch, c.pitch, 0.2f);
    }
}

TEST_F(TankGunTest, StartTagsTheTurretCollidersAndLimitsTheHinge) {
    // The fixture sets none of the values checked below, so they must come from the controller's
    // first frame.
    world.RunFrames(1);
    EXPECT_EQ(gun->tag(), "Player");
    EXPECT_EQ(turretBody->maxAngularVelocity, 1.0f);
    EXPECT_EQ(turretBody->interpolation, eng::RigidbodyInterpolation::Interpolate);
}

struct StickManTest : ::testing::Test {
    testing_support::TestWorld world{{.registerContent = false}};
    StickManController* man = nullptr;
    eng::Rigidbody* body = nullptr;
    eng::Animator* anim = nullptr;
    StickManTest() {
        auto& go = eng::GameObject::Create("StickMan");
        go.AddComponent<eng::BoxCollider>();
        body = &go.AddComponent<eng::Rigidbody>();
        // Keeps the vertical speed set by a test constant, so any change to it would come from the
        // controller.
        body->useGravity = false;
        anim = &go.AddComponent<eng::Animator>();
        man = &go.AddComponent<StickManController>();
        man->Physic = body;
        man->Animation = anim;
    }
    // Only changes the key state; the controller sees it when the next frame runs.
    void Hold(std::initializer_list<const char*> keys, bool down) {
        for (const char* k : keys) eng::Input::state().SetKey(k, down);
    }
};

TEST_F(StickManTest, KeysGiveSpeedAndDirection) {
    struct Case {
        std::initializer_list<const char*> keys;
        float speed;
    };
    // Up wins when both directions are held, and right shift cuts the speed to a third: -10 / 3 =
    // -3.33.
    for (Case c : {Case{{}, 0}, Case{{"up"}, 10}, Case{{"down"}, -10}, Case{{"up", "down"}, 10},
                   Case{{"down", "right shift"}, -10.0f / 3}}) {
        Hold(c.keys, true);
        body->setVelocity({0, -2, 0});  // falling: the vertical speed is kept
        world.RunFrames(2);
        EXPECT_NEAR(body->velocity().z, c.speed, 1e-3f);
        EXPECT_NEAR(body->velocity().y, -2, 1e-3f);
        // The animator receives the signed speed, so walking backwards reads as negative.
        EXPECT_NEAR(anim->GetFloat("Speed"), c.speed, 1e-4f);
        Hold(c.keys, false);
        // A frame without keys lets the next case start from no input.
        world.RunFrames(1);
    }
}

TEST_F(StickManTest, TurnsAtItsTurnSpeed) {
    world.RunFrames(1);
    Hold({"left"}, true);
    // 15 frames at 60 a second are 0.25 s, and 0.25 x 360 = 90 degrees: the figure turns from +z
    // to face -x.
    world.RunFrames(15);  // a quarter turn at 360 degrees a second
    Hold({"left"}, false);
    EXPECT_NEAR(man->transform().forward().x, -1, 1e-3f);
    // A second quarter turn to the left ends at -z. Had right won, the figure would face +z again;
    // had the keys cancelled out, it would still face -x.
    Hold({"right", "left"}, true);  // left wins
    world.RunFrames(15);
    EXPECT_NEAR(man->transform().forward().z, -1, 1e-3f);
}

}  // namespace
