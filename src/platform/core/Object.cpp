/*
 * Numbers objects from 1 and clears the shared life record on destruction, so a Ref that outlives
 * its object reads empty.
 */
#include "platform/core/Object.h"

namespace platform {

namespace {
int g_nextInstanceId = 1;
}

Object::Object() : instanceId_(g_nextInstanceId++), life_(std::make_shared<detail::Life>()) {
    life_->object = this;
}

Object::~Object() { life_->object = nullptr; }

}  // namespace platform
