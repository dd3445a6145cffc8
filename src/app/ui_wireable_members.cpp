// The members of the UI elements that scene files may wire to an event: a label's text and an
// image's fill (for a property binder's value events), a go-on panel's hiding (for its own
// button, which leaves it to the next step to show it again) and a panel's showing.
#include "app/persistent_call.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/panels/two_state_panel.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  PersistentCall::RegisterMethod<engine::ui::Text>(
      "SetText",
      [](engine::ui::Text& text, const engine::Value& v) { text.SetText(v.ToString()); });
  PersistentCall::RegisterMethod<engine::ui::Image>(
      "SetFillAmount",
      [](engine::ui::Image& image, const engine::Value& v) { image.SetFillAmount(v.ToFloat()); });
  PersistentCall::RegisterMethod<engine::ui::Image>(
      "SetSprite", [](engine::ui::Image& image, const engine::Value& v) {
        const auto* sprite = v.TryGet<engine::SpritePtr>();
        image.SetSprite(sprite ? *sprite : nullptr);
      });
  using Core::Gui::PanelSupervision::TwoStatePanel;
  PersistentCall::RegisterMethod<TwoStatePanel>(
      "Hide", [](TwoStatePanel& panel, const engine::Value&) { panel.Hide(); });
  // A developer panel's own opener.
  PersistentCall::RegisterMethod<TwoStatePanel>(
      "Show", [](TwoStatePanel& panel, const engine::Value&) { panel.Show(); });
  return true;
}();

}  // namespace
}  // namespace Core
