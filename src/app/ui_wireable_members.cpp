// The members of the platform's UI elements that scene files may wire to an event, such as a
// property binder's value events: a label's text and an image's fill.
#include "app/persistent_call.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  PersistentCall::RegisterMethod<engine::ui::Text>(
      "SetText",
      [](engine::ui::Text& text, const engine::Value& v) { text.SetText(v.ToString()); });
  PersistentCall::RegisterMethod<engine::ui::Image>(
      "SetFillAmount",
      [](engine::ui::Image& image, const engine::Value& v) { image.SetFillAmount(v.ToFloat()); });
  return true;
}();

}  // namespace
}  // namespace Core
