#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class Text;
}

namespace Core::Gui::Animation {

// Makes a text briefly grow and shrink back whenever it is told that the text changed.
class BulgeTextEffect : public engine::Component {
 public:
  int bulgeAmount = 8;    // font-size points at the peak
  float duration = 0.3f;  // of the growth, and again of the shrinking
  int startSize = 0;
  bool isConfigured = false;

  // The text on the same element, found on first use.
  engine::ui::Text* TextComponent();
  // Takes the size to grow from and return to.
  void Configure();
  // Plays one bulge; wired to the text's change event.
  void OnChanged();

  void Awake() override { Configure(); }

 private:
  engine::Ref<engine::ui::Text> textComponent_;
};

}  // namespace Core::Gui::Animation
