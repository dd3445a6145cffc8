#include "characters/model.h"

#include <algorithm>

#include "engine/core/type_registry.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<Model>("Core.Model")
      .Field("Tags", &Model::Tags)
      .Field("Gender", &Model::Gender);
  return true;
}();

}  // namespace

void Model::AddOverwritingTag(const std::string& tag) {
  if (!HasTag(tag)) Tags.push_back(tag);
}

bool Model::RemoveTag(const std::string& tag) {
  auto it = std::find(Tags.begin(), Tags.end(), tag);
  if (it == Tags.end()) return false;
  Tags.erase(it);
  return true;
}

bool Model::HasTag(const std::string& tag) const {
  return std::find(Tags.begin(), Tags.end(), tag) != Tags.end();
}

}  // namespace Core
