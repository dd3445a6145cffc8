#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/render/text_mesh.h"
#include "ui/panels/fader.h"

namespace Tolvan::Pilot {

// The game's fader: the screen fade is the base's, always without a message; the caption lives in
// a text-mesh label, which keeps its own colour and only fades.
class FaderMeshText : public Core::Gui::Fader {
 public:
  engine::Ref<engine::TextMesh> fadeTextMesh;

  void FadeOut(float speed, const std::string& message, std::function<void()> completeCallback,
               float delay, std::optional<engine::Color> fadeToColor) override;
  void FadeIn(float speed, const std::string& message, std::function<void()> completeCallback,
              float delay, std::optional<engine::Color> fadeFromColor) override;
  // The wait at the faded screen runs on a timer owned by the fader, so it ends with the fader.
  void FadeOutAndIn(float speed, float waitAtFaded, const std::string& message,
                    std::function<void()> middleCallback, std::function<void()> completeCallback,
                    std::optional<engine::Color> fadeColor) override;
};

}  // namespace Tolvan::Pilot
