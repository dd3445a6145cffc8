/*
 * Picks a sprite from a list by a shifted, clamped index and sets it as the override of the image
 * on the same object.
 */
#include "ui/widgets/multi_image.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<MultiImage>("Core.Gui.MultiImage")
      .Field("indexOffset", &MultiImage::indexOffset);
  return true;
}();

}  // namespace

void MultiImage::SetActiveImage(int index) {
  if (sprites.empty()) return;
  auto* image = Owner().GetComponent<engine::ui::Image>();
  if (!image) {
    engine::Debug::LogWarning("MultiImage: no image on " + Owner().Name(), this);
    return;
  }
  // With three sprites and offset 1, index 0 shows sprites[1] and index 2 gives 3, clamped to 2.
  // The empty-list return above keeps the upper bound from being -1.
  const int last = static_cast<int>(sprites.size()) - 1;
  image->SetOverrideSprite(
      sprites[static_cast<std::size_t>(std::clamp(index + indexOffset, 0, last))]);
}

}  // namespace Core::Gui
