/*
 * Turns key state into movement each frame: yaw goes straight to the transform, while walking sets
 * the body's horizontal velocity and passes the same signed speed to the animator.
 */
#include "game/levels/StickManController.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Animator.h"

void StickManController::Update() {
    const float dt = eng::Time::deltaTime();
    eng::Transform& t = transform();
    if (eng::Input::GetKey(Left))
        t.Rotate({0, -TurnSpeed * dt, 0}, eng::Space::Self);
    else if (eng::Input::GetKey(Right))
        t.Rotate({0, TurnSpeed * dt, 0}, eng::Space::Self);

    float speed = eng::Input::GetKey(Slow) ? MoveSpeed / kSlowDivisor : MoveSpeed;
    eng::Rigidbody* rb = Physic.get();
    eng::Animator* anim = Animation.get();
    const bool forward = eng::Input::GetKey(Forward);
    if (!forward && !eng::Input::GetKey(Backward)) {
        // Keeping the vertical velocity lets a fall go on; zeroing it would halt the figure in
        // mid-air each frame.
        if (rb) rb->setVelocity({0, rb->velocity().y, 0});
        if (anim) anim->SetFloat("Speed", 0);
        return;
    }
    // Forward wins when both keys are held. Backing up slowly gives -10 / 3, about -3.3.
    if (!forward) speed = -speed;  // backing up
    if (rb) {
        const glm::vec3 v = t.forward() * speed;
        rb->setVelocity({v.x, rb->velocity().y, v.z});
    }
    if (anim) anim->SetFloat("Speed", speed);
}
