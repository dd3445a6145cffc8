/*
 * Registers the person component and does its tag operations by linear search, so tags stay in the
 * order they were added.
 */
#include "characters/model.h"

#include <algorithm>

namespace Core {
namespace {

const bool kRegistered = [] {
  auto builder = engine::TypeRegistry::Register<Model>("Core.Model");
  Model::SceneFields(builder);
  return true;
}();

}  // namespace

void Model::AddOverwritingTag(const std::string& tag) {
  if (!HasTag(tag)) Tags.push_back(tag);
}

bool Model::RemoveTag(const std::string& tag) {
  auto it = std::find(Tags.begin(), Tags.end(), tag);
  if (it == Tags.end()) return false;
  // Erases by position, so a second copy pushed straight into Tags survives.
  Tags.erase(it);
  return true;
}

bool Model::HasTag(const std::string& tag) const {
  return std::find(Tags.begin(), Tags.end(), tag) != Tags.end();
}

}  // namespace Core
