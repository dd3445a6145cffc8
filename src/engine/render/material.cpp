#include "engine/render/material.h"

namespace engine {

Color Material::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::White() : it->second;
}

}  // namespace engine
