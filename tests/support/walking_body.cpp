/*
 * Builds a body, head and eyes as nested scene objects, each placed relative to its parent, with
 * the animator and the navigation agent on the outermost one.
 */
#include "tests/support/walking_body.h"

#include <utility>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"

namespace testsupport {

engine::SceneObject* MakeWalkingBody(const std::string& name) {
  engine::SceneObject* body = engine::SceneObject::Create(name);
  body->AddComponent<engine::Animator>()->locomotion.enabled = true;
  engine::SceneObject* head = engine::SceneObject::Create("Head");
  head->SetParent(body, false);
  head->GetTransform().SetLocalPosition({0, 1.7f, 0});
  // The offsets add to the head's, so the eyes end 6 cm apart and 1.75 m above the body's origin.
  for (const auto& [eyeName, x] : {std::pair{"LeftEye", -0.03f}, std::pair{"RightEye", 0.03f}}) {
    engine::SceneObject* eye = engine::SceneObject::Create(eyeName);
    eye->SetParent(head, false);
    eye->GetTransform().SetLocalPosition({x, 0.05f, 0.08f});
  }
  body->AddComponent<engine::NavMeshAgent>();
  return body;
}

}  // namespace testsupport
