/*
 * Binds the generic observable to sprite pointers, with or without a property name, and adds no
 * behaviour of its own.
 */
#pragma once

#include "engine/core/sprite.h"
#include "foundation/observable.h"

namespace Core::PropertyBindingSystem {

class SpriteObservable : public Observable<SpriteObservable, engine::SpritePtr> {
 public:
  SpriteObservable() = default;
  explicit SpriteObservable(const std::string& propertyName) : Observable(propertyName) {}
};

}  // namespace Core::PropertyBindingSystem
