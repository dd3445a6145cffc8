/*
 * Shows one of two icons for the class of a mindset: "up" for class 2, "down" for class 0 and
 * neither in between. Start hides and scales both icons and may raise the object; Update then
 * polls the class each frame, so SetMindset can be called at any time and takes effect at the next
 * Update.
 */
#include "characters/mindset_view.h"

#include <nlohmann/json.hpp>

#include "characters/mindset.h"
#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

void Show(const engine::Ref<engine::SceneObject>& icon, bool shown) {
  if (engine::SceneObject* o = icon.Get()) {
    // Update calls this every frame, so SetActive is kept for real changes. An unset icon is
    // skipped.
    if (o->activeSelf() != shown) o->SetActive(shown);
  }
}

const bool kRegistered = [] {
  // "down", "up": {"ref": path}; "iconScale": [x, y, z].
  engine::TypeRegistry::Register<MindsetView>("Core.MindsetView")
      .Field("disableMidsetIcons", &MindsetView::disableMidsetIcons)
      .Field("down", [](MindsetView& v,
                        const nlohmann::json& j) { v.down = engine::SceneFile::ResolveRef(j); })
      .Field("up", [](MindsetView& v,
                      const nlohmann::json& j) { v.up = engine::SceneFile::ResolveRef(j); })
      .Field("iconScale",
             [](MindsetView& v, const nlohmann::json& j) {
               // Anything but three numbers is logged and leaves the scale unchanged.
               if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() &&
                   j[2].is_number()) {
                 v.iconScale = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
               } else {
                 engine::Debug::LogError(v.Owner().Name() +
                                         ".MindsetView.iconScale: [x, y, z] is expected");
               }
             })
      .Field("raiseBy", &MindsetView::raiseBy);
  return true;
}();

}  // namespace

MindsetView::MindsetView(const MindsetView& other)
    : engine::Component(other),
      disableMidsetIcons(other.disableMidsetIcons),
      down(other.down),
      up(other.up),
      iconScale(other.iconScale),
      raiseBy(other.raiseBy) {}

void MindsetView::SetMindset(Mindset* mindset) {
  mindset_ = mindset;
  // Assigning a mindset rearms the message, so it can appear once more if the mindset is later set
  // to null.
  if (mindset) reportedMissing_ = false;
}

void MindsetView::Start() {
  for (const auto* icon : {&down, &up}) {
    if (engine::SceneObject* o = icon->Get()) {
      // Both start hidden, so no icon shows before Update has a class to go by.
      o->SetActive(false);
      o->GetTransform().SetLocalScale(iconScale);
    }
  }
  if (raiseBy != 0.0f) {
    engine::Transform& t = Owner().GetTransform();
    // The shift follows the object's own up direction and is added to its current position, so a
    // tilted object moves along its tilt.
    t.SetPosition(t.position() + t.up() * raiseBy);
  }
}

void MindsetView::Update() {
  // This stops updates without hiding anything: an icon already shown stays as it is.
  if (disableMidsetIcons) return;
  if (!mindset_) {
    if (!reportedMissing_) {
      engine::Debug::Log("MindsetView must have mindset assigned", this);
      reportedMissing_ = true;
    }
    return;
  }
  const int mindsetClass = mindset_->GetClass();
  Show(up, mindsetClass == 2);
  Show(down, mindsetClass == 0);
}

}  // namespace Core
