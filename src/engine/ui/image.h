#pragma once

#include <string>

#include "engine/core/sprite.h"
#include "engine/ui/layout_interfaces.h"
#include "engine/ui/mesh_graphic.h"

namespace engine::ui {

// A sprite on a rectangle.
class Image : public MeshGraphic, public ILayoutElement {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod {
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4
  };

  const SpritePtr& sprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite);
  // A sprite known by name only (scene files and tests).
  void SetSpriteByName(const std::string& name);
  const SpritePtr& overrideSprite() const { return overrideSprite_; }
  void SetOverrideSprite(SpritePtr sprite);
  // The override sprite when set, else the sprite.
  const SpritePtr& activeSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }

  Type type() const { return type_; }
  void SetType(Type type);
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // clamped to 0..1
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method);
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool value);
  bool fillCenter = true;

  std::string mainTextureName() const override;
  Vector2 mainTextureSize() const override;
  // Sizes the rectangle to the sprite's pixel size.
  void SetNativeSize();

  float preferredWidth() const override;
  float preferredHeight() const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  // The rectangle the sprite covers, shrunk to the sprite's aspect when asked.
  Rect DrawingRect() const;
  SpritePtr sprite_, overrideSprite_;
  Type type_ = Type::Simple;
  float fillAmount_ = 1;
  FillMethod fillMethod_ = FillMethod::Radial360;
  bool preserveAspect_ = false;
};

}  // namespace engine::ui
