#pragma once

#include <memory>
#include <string>

#include "dialogs/i_dialog_player.h"
#include "engine/core/sprite.h"
#include "foundation/bool_observable.h"
#include "foundation/observable_behaviour.h"
#include "foundation/sprite_observable.h"
#include "foundation/string_observable.h"

namespace Core {

namespace Dialogs::Models {
class DialogNode;
}

// The scene component behind the reflection panel: the texts and pictures of a reflection line
// for the panel's view, the panel shown and hidden, the learner frozen while it is open, and
// HasRead once the reader is done. A conversation's reflection line waits for HasRead.
class AdvancedDialogFeedback : public PropertyBindingSystem::ObservableBehaviour {
 public:
  static constexpr const char* kPanelName = "ReflectionPanel";

  // Scene settings.
  float minimumReadTime = 1.0f;
  bool closeByClickingAnywhere = false;

  bool IsShowing = false;
  bool HasRead = true;

  void SetFeedbackNode(std::shared_ptr<Dialogs::Models::DialogNode> node);
  void ShowReflection(const std::string& text);
  void ShowReflection(const std::string& text, engine::SpritePtr image);
  // Fills the window for two localization tokens; the caller shows the panel.
  void SpawnAdvancedFeedbackWindow(const std::string& phrase, const std::string& feedback);
  void Close();
  void OnCloseClicked() { Close(); }
  void CloseClicked() { Close(); }

  const std::string& Phrase() const { return phrase_.Value(); }
  void SetPhrase(const std::string& value);
  const std::string& Feedback() const { return feedback_.Value(); }
  void SetFeedback(const std::string& value);
  const engine::SpritePtr& Image() const { return image_.Value(); }
  void SetImage(const engine::SpritePtr& value);
  const engine::SpritePtr& ExtraImage() const { return extraImage_.Value(); }
  void SetExtraImage(const engine::SpritePtr& value);
  bool HasImage() const { return hasImage_.Value(); }
  void SetHasImage(bool value);

  const std::shared_ptr<Dialogs::Models::DialogNode>& FeedbackNode() const { return feedbackNode_; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FreezePlayer();
  // The hub's storyline hears when the window opens and closes.
  static void TellStoryline(bool show);
  void ShowPanel();
  void HidePanel();
  void StampShown();

  std::shared_ptr<Dialogs::Models::DialogNode> feedbackNode_;
  bool giveBackControl_ = false;
  Dialogs::IDialogPlayer::ControlState stateBeforePause_ =
      Dialogs::IDialogPlayer::ControlState::PLAYER_CONTROLLER;
  bool cursorFreeBeforePause_ = false;
  double showTimeStamp_ = 0.0;
  PropertyBindingSystem::StringObservable phrase_{"Phrase"};
  PropertyBindingSystem::StringObservable feedback_{"Feedback"};
  PropertyBindingSystem::SpriteObservable image_{"Image"};
  PropertyBindingSystem::SpriteObservable extraImage_{"ExtraImage"};
  PropertyBindingSystem::BoolObservable hasImage_{"HasImage"};
};

}  // namespace Core
