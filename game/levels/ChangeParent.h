#pragma once
// On a load carried by the truck: when it falls onto the ground it leaves the truck and becomes
// part of the level's environment, so it stays where it fell.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
}
class GamePlayHandler;

class ChangeParent : public eng::Component {
public:
    eng::Ref<eng::GameObject> OldParent;  // the load's holder under the truck
    eng::Ref<eng::GameObject> NewParent;  // the object tagged "Enviroment", found on the first frame

    void Start() override;
    void OnCollisionEnter(const eng::Collision& collision) override;

private:
    eng::Ref<GamePlayHandler> GPH;  // the level controller, found on the first frame
};
