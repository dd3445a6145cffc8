/*
 * Makes the two-layout tween loadable from scene data and gives it a target. Registration runs at
 * static initialisation, loaded fields go straight into the tween module, and enabling the
 * component supplies its owner as a fallback target.
 */
#include "ui/panels/rect_transform_tween.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core::Gui::Animation {
namespace {

// The bool exists to make the lambda run during static initialisation.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<RectTransformTween>("Core.Gui.Animation.RectTransformTween")
      .Field("transitionTime",
             [](RectTransformTween& t, const nlohmann::json& j) {
               t.rectTransformTween.transitionTime = j.get<float>();
             })
      .Field("easeType",
             [](RectTransformTween& t, const nlohmann::json& j) {
               t.rectTransformTween.easeType = static_cast<Easing>(j.get<int>());
             })
      .Field("loops", [](RectTransformTween& t,
                         const nlohmann::json& j) { t.rectTransformTween.loops = j.get<int>(); })
      .Field("loopType",
             [](RectTransformTween& t, const nlohmann::json& j) {
               t.rectTransformTween.loopType = static_cast<Looping>(j.get<int>());
             })
      .Field("startRectData",
             [](RectTransformTween& t, const nlohmann::json& j) {
               // Anything but a JSON object gives null here and so clears the layout.
               t.rectTransformTween.SetStartRectData(RectTransformData::FromJson(j));
             })
      .Field("endRectData", [](RectTransformTween& t, const nlohmann::json& j) {
        t.rectTransformTween.SetEndRectData(RectTransformData::FromJson(j));
      });
  return true;
}();

}  // namespace

void RectTransformTween::OnEnable() {
  // A target set earlier wins over the owner.
  if (!rectTransformTween.Target()) rectTransformTween.SetTarget(&Owner());
}

void RectTransformTween::Reset() {
  // The target comes first because both Define calls read its rectangle; when they succeed, the
  // second leaves the state at IsAtEnd.
  rectTransformTween.SetTarget(&Owner());
  rectTransformTween.DefineStartRect();
  rectTransformTween.DefineEndRect();
}

}  // namespace Core::Gui::Animation
