/*
 * Start finds the environment object by tag, and a later hit on ground tagged OffRoad or Road
 * moves OldParent, not necessarily this object, under it. If either reference is empty, the
 * hierarchy stays unchanged.
 */
#include "game/levels/ChangeParent.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "game/levels/GamePlayHandler.h"

void ChangeParent::Start() {
    GPH = eng::FindObjectOfType<GamePlayHandler>();
    NewParent = eng::GameObject::FindWithTag("Enviroment");
}

void ChangeParent::OnCollisionEnter(const eng::Collision& collision) {
    eng::GameObject* other = collision.gameObject;
    if (!other || !(other->CompareTag("OffRoad") || other->CompareTag("Road"))) return;
    eng::GameObject* load = OldParent.get();
    eng::GameObject* world = NewParent.get();
    if (load && world) load->transform().SetParent(&world->transform(), true);
}
