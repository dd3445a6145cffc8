#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/message.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/core/sprite.h"
#include "foundation/highlander.h"
#include "game/scenarios/corner_pulse.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace Core {
class Character;
}
class WorldButton;
class WorldActionElement;

// The one place through which scenario scripts offer the learner's actions: a world button above
// a door, a device or a crew member, each with a matching button in the corner list. Pressing
// either sends the pair's action name to the running scenario; a big corner button shows how many
// actions are on offer and pulses when one is added.
class ButtonOrganizer : public Core::Utilities::Highlander<ButtonOrganizer> {
 public:
  enum class ButtonType { Interact = 0, Inspect = 1, TalkTo = 2 };

  // One offered action. Pairs are shared by the list, their world button and a bound element, and
  // are told apart by identity.
  struct ButtonPairData {
    ButtonPairData(std::string action, ButtonType buttonType,
                   engine::Ref<engine::SceneObject> cornerButton,
                   engine::Ref<::WorldButton> worldButton,
                   engine::Ref<::WorldActionElement> worldActionElement)
        : Action(std::move(action)),
          ButtonType(buttonType),
          CornerButton(std::move(cornerButton)),
          WorldButton(std::move(worldButton)),
          WorldActionElement(std::move(worldActionElement)) {}

    std::string Action;
    ButtonOrganizer::ButtonType ButtonType;
    engine::Ref<engine::SceneObject> CornerButton;
    engine::Ref<::WorldButton> WorldButton;
    engine::Ref<::WorldActionElement> WorldActionElement;
  };
  using Pair = std::shared_ptr<ButtonPairData>;

  // The pictures of the world buttons of one kind.
  struct ButtonImagePair {
    ButtonOrganizer::ButtonType ButtonType = ButtonOrganizer::ButtonType::Interact;
    engine::SpritePtr Foreground;
    engine::SpritePtr Background;
  };

  static constexpr const char* kActionsPanel = "InGameActions";
  // A pressed world button without an element removes its pair once its fade-out is over.
  static constexpr float kRemoveAfterPressSeconds = 0.6f;

  // --- scene settings
  engine::Ref<engine::SceneObject> itemButtonTemplate;
  engine::Ref<engine::SceneObject> cornerContiner;
  engine::Ref<engine::SceneObject> cornerButtonTemplate;
  engine::Ref<engine::SceneObject> cornerButtonTalkTemplate;
  std::vector<ButtonImagePair> imagePairs;
  // Carries the message receiver that shows the number of offered actions.
  engine::Ref<engine::SceneObject> bigCornerActionListButton;

  // --- state: the offered actions, in the order they were added
  std::vector<Pair> activeButtons;

  // A talk button on a crew member: the world button registered with the character, and a corner
  // button reading "Talk to ...". The clip and `destroyOnClick` are accepted for the callers'
  // sake and change nothing.
  void AddCharacterButton(Core::Character* character, const std::string& action,
                          const engine::AudioClipPtr& audioClip,
                          WorldActionElement* worldActionElement, bool destroyOnClick);
  // A world button bound to `objectToBindTo` plus its corner button, both with the localized
  // text of the key `buttonText`.
  void AddItemButton(const std::string& buttonText, const std::string& action,
                     engine::Transform* objectToBindTo, ButtonType buttonType,
                     WorldActionElement* worldActionElement);
  // A corner button only, showing `buttonText` as given; each press sends the action again.
  void AddCornerButton(const std::string& buttonText, const std::string& action);

  // Removes every offered action, last first.
  void ClearButtons();
  // Removes one offered action: a character's own world button is hidden, any other destroyed,
  // and the corner button destroyed. A pair that is not on offer (none, or one removed already)
  // only refreshes the count.
  void DestroyButtonPair(const Pair& pair);

  // Hide or show every world button, last pair first; corner buttons stay, and a shown pair's
  // corner button is set back to its full size.
  void HideButtons();
  void ShowButtons();
  // Turns the sounds of the bound elements down (`low`) or back up, all but `excludeButton`'s.
  void ToggleItemVolume(bool low, const Pair& excludeButton);
  // Shows the number of offered actions on the big corner button; at none the actions panel is
  // hidden (the organizer never shows it itself).
  void HideIfActionsAreZero();

  // The pictures of a button kind; null, with an error, when no image pair is of that kind.
  engine::SpritePtr GetForeGroundSprite(ButtonType type) const;
  engine::SpritePtr GetBackGroundSprite(ButtonType type) const;
  void SetButtonTemplate(engine::SceneObject* buttonTemplate);

  // After every conversation the world buttons come back.
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload);

  // Sends an action to the running scenario. Buttons outlive scenarios, so a press can come
  // while none runs (between two, or before the first): it is then logged and dropped, and the
  // result is false.
  static bool SendToCurrentScenario(const std::string& action);

  bool PulseIsPlaying() const;
  // How often the pulse has been started, the first one at the organizer's start included.
  int PulseStarts() const { return cornerButtonTween_.Starts(); }

  void OnStart() override;
  void OnOnDestroy() override;

 private:
  const ButtonImagePair* ImagePairOf(ButtonType type) const;
  // A copy of `buttonTemplate` in the corner list, named after the action, with `text` on it.
  engine::SceneObject* MakeCornerButton(const engine::Ref<engine::SceneObject>& buttonTemplate,
                                        const std::string& action, const std::string& text);
  // Appends the pair and wires its corner button: forwarded to the world button when there is
  // one, otherwise sent on at every press.
  Pair Offer(const std::string& action, ButtonType type, engine::SceneObject* corner,
             WorldButton* worldButton, WorldActionElement* element);
  void Pulse();

  CornerPulse cornerButtonTween_;
  bool registered_ = false;
};
