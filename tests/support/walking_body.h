#pragma once

#include <string>

namespace engine {
class SceneObject;
}

namespace testsupport {

// A person's body for a walk by root motion: an animator with its walk's motion on, a head 1.7 m
// up with left and right eye bones a little in front, and a navigation agent. The caller adds
// the character and its rig.
engine::SceneObject* MakeWalkingBody(const std::string& name);

}  // namespace testsupport
