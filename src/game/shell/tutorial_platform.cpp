/*
 * Picks between a touch and a mouse version of a tutorial hint once, at start, by asking whether
 * the application runs on a mobile platform.
 */
#include "game/shell/tutorial_platform.h"

#include "engine/core/application.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"
#include "foundation/texts.h"
#include "game/shell/scene_fields.h"

namespace {

using T = TutorialPlatform;

// Runs during static initialisation, so that the type and its fields are known by name before
// scene data is read.
const bool kRegistered = [] {
  using J = nlohmann::json;
  engine::TypeRegistry::Register<T>("TutorialPlatform")
      .Field("touchImage",
             [](T& t, const J& v) { t.touchImage = engine::SceneFile::ResolveRef(v); })
      .Field("mouseImage",
             [](T& t, const J& v) { t.mouseImage = engine::SceneFile::ResolveRef(v); })
      .Field("instructionText", [](T& t, const J& v) {
        t.instructionText = SceneFields::ComponentOf<engine::ui::Text>(v);
      });
  return true;
}();

}  // namespace

void TutorialPlatform::Start() {
  const bool touch = engine::Application::isMobilePlatform();
  // Each reference is checked by itself, so a missing picture does not keep the other one or the
  // text from being set.
  if (auto* image = touchImage.Get()) image->SetActive(touch);
  if (auto* image = mouseImage.Get()) image->SetActive(!touch);
  if (auto* text = instructionText.Get())
    text->SetText(Core::Utilities::Texts::GetLocalizedString(touch ? kTouchText : kMouseText));
}
