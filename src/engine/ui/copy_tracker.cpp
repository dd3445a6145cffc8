/*
 * Finds the counterpart of a component in a copied object tree by noting sibling indices from the
 * target up to the original's object and replaying them from the copy's object, so both trees must
 * still have the same shape.
 */
#include "engine/ui/copy_tracker.h"

#include "engine/core/scene_object.h"

namespace engine::ui {

Component* CopyTracker::RemapComponent(const Component* target, const Component& original,
                                       const Component& copy) {
  if (!target || !target->HasOwner() || !original.HasOwner() || !copy.HasOwner()) return nullptr;
  const SceneObject& root = original.Owner();
  std::vector<int> path;  // child indices from the root down to the target's object
  for (const SceneObject* o = &target->Owner(); o != &root; o = o->Parent()) {
    if (!o || !o->Parent()) return nullptr;  // not below the original
    path.push_back(o->SiblingIndex());
  }
  const SceneObject* at = &copy.Owner();
  // A target at child 1 of child 2 gives path {1, 2}, so it is read backwards: child 2 first, then
  // child 1.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (*it >= at->ChildCount()) return nullptr;
    at = at->GetChild(*it);
  }
  const auto& from = target->Owner().Components();
  // The position in the component list tells two components of one type apart.
  for (std::size_t i = 0; i < from.size(); ++i)
    if (from[i].get() == target)
      return i < at->Components().size() ? at->Components()[i].get() : nullptr;
  return nullptr;
}

}  // namespace engine::ui
