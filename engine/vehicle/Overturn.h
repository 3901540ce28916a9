#pragma once
// Watching for a vehicle that lies on its side or roof and stands still. The clock runs while
// the vehicle is overturned and slow, keeps its value when it is not, and fires (and restarts)
// once it passes the reset time.
#include <functional>

namespace eng {

class Rigidbody;
class Transform;

struct OverturnWatch {
    static constexpr float kRollMin = 60;  // degrees: strictly between these the vehicle is over
    static constexpr float kRollMax = 300;

    float timer = 0;  // s

    // Roll of a rotation in 0..360 degrees.
    static float RollOf(const Transform& t);
    static bool Overturned(const Transform& t);
    // One frame of `dt` seconds; true when the overturn fires.
    bool Tick(const Transform& t, const Rigidbody* body, float speedKmh, bool enabled, float dt);
};

}  // namespace eng
