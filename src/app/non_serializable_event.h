#pragma once

#include "app/scene_event.h"

namespace Core {

// A one-argument event that code owns; nothing wires it in the scene file.
template <class T>
class NonSerializableEvent : public SceneEvent<T> {};

}  // namespace Core
