/*
 * Awake looks up the canvas group and the text, hides the overlay and publishes it as Instance, so
 * it must run before ShowError can show anything. ShowError stores the retry action that Retry
 * later runs, and Retry can be reached by name from scene data as well as from code.
 */
#include "game/shell/login_error.h"

#include "app/persistent_call.h"
#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/shell/canvas_group_fade.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<LoginError>("LoginError")
      .Field("retryButton", [](LoginError& overlay, const nlohmann::json& value) {
        overlay.retryButton = engine::SceneFile::ResolveRef(value);
      });
  Core::PersistentCall::RegisterMethod<LoginError>(
      "Retry", [](LoginError& overlay, const engine::Value&) { overlay.Retry(); });
  return true;
}();

}  // namespace

engine::Ref<LoginError> LoginError::Instance;

void LoginError::Awake() {
  Instance = this;
  canvas_ = Owner().GetComponent<engine::ui::CanvasGroup>();
  text_ = Owner().GetComponentInChildren<engine::ui::Text>(true);
  if (auto* group = canvas_.Get()) {
    group->alpha = 0;
    group->blocksRaycasts = false;
    group->interactable = false;
  } else {
    engine::Debug::LogError("LoginError on \"" + Owner().Name() + "\" has no canvas group");
  }
}

void LoginError::OnDestroy() {
  // Another overlay may have put itself into Instance since; clearing without this comparison
  // would drop that one.
  if (Instance.Get() == this) Instance = nullptr;
}

void LoginError::ShowError(const std::string& errorMessage, std::optional<Action> retryAction) {
  if (auto* group = canvas_.Get()) {
    // Only the alpha takes time. The input flags below change at once, so the scene beneath gets
    // no clicks during the half second of the fade.
    FadeCanvasGroup(*group, 1.0f, kFadeSeconds);
    group->blocksRaycasts = true;
    group->interactable = true;
  }
  if (auto* text = text_.Get()) text->SetText(errorMessage);
  // Assigned even when there is no action, so a retry from an earlier error can't run under a new
  // message.
  retry_ = std::move(retryAction);
  if (auto* button = retryButton.Get()) button->SetActive(retry_.has_value());
}

void LoginError::Retry() {
  // The optional may be empty, or it may hold an empty std::function, whose call would throw; both
  // are checked.
  if (retry_ && *retry_) (*retry_)();
}

const std::string& LoginError::Message() const {
  // Static because the method returns a reference, which must outlive the call when there is no
  // text component.
  static const std::string kNone;
  return text_ ? text_->text() : kNone;
}
