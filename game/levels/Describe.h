#pragma once
// How the level scripts write an object into the log: its name and what it is, or "null" when
// the reference is empty.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace levels {

inline std::string Describe(const eng::GameObject* go) {
    return go ? go->name() + " (GameObject)" : std::string("null");
}

inline std::string Describe(const eng::Component* c) {
    return c ? c->gameObject().name() + " (" + std::string(c->typeName()) + ")" : std::string("null");
}

}  // namespace levels
