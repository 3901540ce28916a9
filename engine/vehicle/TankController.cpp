/*
 * Drives a tracked hull by giving its two rows of wheels separate motor torques. Update poses the
 * models, handles an overturn and refreshes the input; FixedUpdate measures the speed and turns
 * the latest input into torque and braking. The two share input and speed_: the overturn check in
 * Update uses the speed from the last physics step.
 */
#include "engine/vehicle/TankController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Prefs.h"

namespace eng {

TankController::TankController() {
    // These messages switch two separate flags, and FixedUpdate uses the input only while both are
    // true.
    Answer("EnableController", [this] { canControl = true; });
    Answer("DisableController", [this] { canControl = false; });
    Answer("EnableEngine", [this] { engineRunning = true; });
    Answer("DisableEngine", [this] { engineRunning = false; });
}

void TankController::Awake() {
    if (!rigid) rigid = GetComponent<Rigidbody>();
}

void TankController::Update() {
    auto align = [](std::vector<Ref<WheelCollider>>& track, std::vector<Ref<Transform>>& models) {
        // Wheels and models pair by index up to the shorter list, and a pair with a null on either
        // side is skipped.
        for (std::size_t i = 0; i < track.size() && i < models.size(); ++i) {
            WheelCollider* wc = track[i].get();
            Transform* m = models[i].get();
            if (!wc || !m) continue;
            glm::vec3 p;
            glm::quat q;
            wc->GetWorldPose(p, q);
            m->SetPositionAndRotation(p, q);
        }
    };
    align(leftTrack, leftModels);
    align(rightTrack, rightModels);
    if (overturn.Tick(transform(), rigid.get(), speed_, autoReset, Time::deltaTime())) {
        if (onOverturned) {
            onOverturned(*this);
        } else {
            // With no handler set, the hull is raised 1.5 m and levelled, keeping only its
            // heading.
            float yaw = transform().eulerAngles().y;
            transform().SetPositionAndRotation(transform().position() + glm::vec3(0, 1.5f, 0),
                                               Transform::FromEuler({0, yaw, 0}));
        }
    }
    // The steering choice follows the options from the next frame on, without a message.
    steeringByTilt = Prefs::getInt(kControllerTypeKey, 0) != 0;
    if (!externalController) input = ReadPlayerInput(steeringByTilt);
}

void TankController::FixedUpdate() {
    Rigidbody* rb = rigid.get();
    if (!rb) return;
    speed_ = glm::dot(rb->velocity(), transform().forward()) * 3.6f;
    DriverInput in = canControl && engineRunning ? input : DriverInput{0, 0, 0, 1};
    // Throttle wins over the brake: throttle 0.5 with brake 1 drives at 0.5, while brake 1 alone
    // gives -1.
    float drive = in.throttle - (in.throttle > 0 ? 0.0f : in.brake);  // brake at rest backs up
    // Torque is cut only when it would push further in the direction of travel, so above the limit
    // the opposite drive still slows the hull.
    bool tooFast = std::fabs(speed_) > maxSpeed && drive * speed_ > 0;
    // Drive 0 with steer 1 gives 1 and -1, a turn on the spot. Drive 1 with steer 0.5 gives 1 and
    // 0.5, because the clamp leaves the outer track at full.
    float left = std::clamp(drive + in.steer, -1.0f, 1.0f);
    float right = std::clamp(drive - in.steer, -1.0f, 1.0f);
    auto apply = [&](std::vector<Ref<WheelCollider>>& track, float share) {
        int n = 0;
        for (auto& w : track)
            if (w) ++n;
        for (auto& w : track) {
            WheelCollider* wc = w.get();
            if (!wc) continue;
            wc->motorTorque = tooFast ? 0.0f : engineTorque * share / float(std::max(1, n));
            // A fifth of the brake torque, 800 by default, holds a track that has neither drive
            // nor steering. The steer test keeps it off when the two cancel out in a turn, as with
            // drive 0.5 and steer -0.5 on the left.
            wc->brakeTorque =
                in.handbrake * brakeTorque + (share == 0 && in.steer == 0 ? 0.2f * brakeTorque : 0.0f);
            wc->steerAngle = 0;
        }
    };
    apply(leftTrack, left);
    apply(rightTrack, right);
}

}  // namespace eng
