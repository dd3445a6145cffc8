/*
 * Maps the shadow's scene fields and turns changes into redraws, which are requested only while
 * the application is playing.
 */
#include "ui/widgets/soft_shadow.h"

#include "engine/core/application.h"
#include "engine/core/type_registry.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<SoftShadow>("Core.Gui.SoftShadow")
      .BaseType<engine::ui::MeshGraphic>()
      .Field("offset",
             [](SoftShadow& s, const nlohmann::json& j) {
               // Reads x, then y; at throws when the array has fewer than two entries.
               s.offset = {j.at(0).get<float>(), j.at(1).get<float>()};
             })
      .Field("blur", &SoftShadow::blur)
      .Field("spread", &SoftShadow::spread)
      .Field("fillCenter", &SoftShadow::fillCenter);
  return true;
}();

}  // namespace

void SoftShadow::SetColor(const engine::Color& value) {
  engine::ui::MeshGraphic::SetColor(value);
  ForceUpdate();
}

void SoftShadow::ForceUpdate() {
  if (engine::Application::isPlaying()) SetVerticesDirty();
}

// Elements that survive a resize keep their old values, so a rebuild has to overwrite them.
void SoftShadow::Resize(std::size_t vertexCount, std::size_t indexCount) {
  if (vertices_.size() != vertexCount) vertices_.resize(vertexCount);
  if (indices_.size() != indexCount) indices_.resize(indexCount);
}

}  // namespace Core::Gui
