#pragma once
// The towed trailer's guard: a rock, or a car, against the trailer ends the run as it would
// against the cab. The trailer is rigid behind the truck and dips to the ground over logs and
// crests, so the ground alone does not count.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GamePlayHandler;

class TrailerGuard : public eng::Component {
public:
    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;

private:
    bool hit_ = false;
    eng::Ref<GamePlayHandler> gph_;
};
