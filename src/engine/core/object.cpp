/*
 * Gives each object a fresh id and its own control block, which the destructor marks destroyed so
 * that handles outliving the object read as absent.
 */
#include "engine/core/object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> nextInstanceId{1};
}

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : name_(std::move(name)), control_(std::make_shared<ObjectControl>()), id_(nextInstanceId++) {
  control_->target = this;
}

Object::Object(const Object& other) : Object(other.name_) {}

Object::~Object() {
  control_->destroyed = true;
  control_->target = nullptr;
}

}  // namespace engine
