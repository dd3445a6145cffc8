#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
namespace ui {
class CanvasGroup;
class Text;
}  // namespace ui
}  // namespace engine

// The login scene's error overlay: a message with an optional retry button, faded in over the
// scene. One per login scene; it stays shown until the scene goes.
class LoginError : public engine::Component {
 public:
  using Action = std::function<void()>;

  static constexpr float kFadeSeconds = 0.5f;

  // The overlay of the current scene; empty until one has become active.
  static engine::Ref<LoginError> Instance;

  // Set in the scene editor.
  engine::Ref<engine::SceneObject> retryButton;

  // Fades the overlay in with the message; the retry button shows only with an action.
  void ShowError(const std::string& errorMessage, std::optional<Action> retryAction);
  // The retry button's entry: runs the stored action, if any. The overlay stays.
  void Retry();

  const std::string& Message() const;
  bool HasRetry() const { return retry_.has_value(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::ui::CanvasGroup> canvas_;
  engine::Ref<engine::ui::Text> text_;
  std::optional<Action> retry_;
};
