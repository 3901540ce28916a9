/*
 * Numbers objects from 1 upward and clears the shared alive flag on destruction.
 */
#include "engine/core/Object.h"

namespace eng {

namespace {
std::uint64_t g_nextId = 1;
}

Object::Object() : life_(std::make_shared<detail::LifeBlock>()), id_(g_nextId++) {}
Object::~Object() {
    life_->alive = false;
}

}  // namespace eng
