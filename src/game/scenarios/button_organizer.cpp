/*
 * Offers the player actions as buttons and keeps the pairs on offer in activeButtons. An offer
 * makes a corner button, may join it to a button in the world, and stores both in one shared pair
 * through Offer. Presses go to the world button when there is one, otherwise straight to the
 * running scenario. Pairs leave the list through DestroyButtonPair, and HideIfActionsAreZero
 * follows changes of the list to refresh the shown count. The end of a dialog brings hidden
 * buttons back.
 */
#include "game/scenarios/button_organizer.h"

#include <algorithm>
#include <array>

#include "app/data_carrier.h"
#include "app/message_bus.h"
#include "app/message_listener.h"
#include "characters/character.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/text_mesh.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "foundation/texts.h"
#include "game/scenarios/character_getter.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/scenario_master.h"
#include "game/scenarios/world_action_element.h"
#include "game/scenarios/world_button.h"
#include "game/shell/panel_message_receiver.h"
#include "ui/panels/panel_supervisor.h"

namespace {

using Core::MessageSystem::Message;
using Core::MessageSystem::MessageListener;
using Type = ButtonOrganizer::ButtonType;

// {"ButtonType": "Inspect" or 1, "Foreground": "sprite name", "Background": "sprite name"}
ButtonOrganizer::ButtonImagePair ReadImagePair(const nlohmann::json& j) {
  // A name's position here becomes its ButtonType value, so the order has to match the enum:
  // "Inspect" is at position 1 and gives the same kind as the number 1.
  static constexpr std::array<const char*, 3> kTypes = {"Interact", "Inspect", "TalkTo"};
  ButtonOrganizer::ButtonImagePair pair;
  const nlohmann::json& type = j.at("ButtonType");
  int value = -1;
  if (type.is_number_integer()) {
    value = type.get<int>();
  } else {
    const std::string name = type.get<std::string>();
    const auto* found = std::find(kTypes.begin(), kTypes.end(), name);
    value = found == kTypes.end() ? -1 : static_cast<int>(found - kTypes.begin());
  }
  // One test covers both spellings: an unknown name arrives as -1, and a number such as 3 lies
  // past the last kind. Either one throws.
  if (value < 0 || value >= static_cast<int>(kTypes.size()))
    throw std::invalid_argument("unknown button type " + type.dump());
  pair.ButtonType = static_cast<Type>(value);
  auto sprite = [&](const char* key) -> engine::SpritePtr {
    // A picture may be left out, which gives a null sprite; otherwise just the sprite's name is
    // filled in here.
    if (!j.contains(key)) return nullptr;
    auto s = std::make_shared<engine::Sprite>();
    s->name = j.at(key).get<std::string>();
    return s;
  };
  pair.Foreground = sprite("Foreground");
  pair.Background = sprite("Background");
  return pair;
}

const bool kRegistered = [] {
  using B = ButtonOrganizer;
  using J = nlohmann::json;
  // Builds the setter for one object field from a pointer to that member, so the five references
  // below share the same way of resolving.
  auto objectField = [](engine::Ref<engine::SceneObject> B::*member) {
    return [member](B& b, const J& v) { b.*member = engine::SceneFile::ResolveRef(v); };
  };
  engine::TypeRegistry::Register<B>("ButtonOrganizer")
      .Field("itemButtonTemplate", objectField(&B::itemButtonTemplate))
      .Field("cornerContiner", objectField(&B::cornerContiner))
      .Field("cornerButtonTemplate", objectField(&B::cornerButtonTemplate))
      .Field("cornerButtonTalkTemplate", objectField(&B::cornerButtonTalkTemplate))
      .Field("bigCornerActionListButton", objectField(&B::bigCornerActionListButton))
      .Field("imagePairs", [](B& b, const J& v) {
        // The pairs are gathered aside and moved in at the end, so an entry that throws leaves the
        // previous pictures untouched.
        std::vector<B::ButtonImagePair> pairs;
        for (const J& entry : v) pairs.push_back(ReadImagePair(entry));
        b.imagePairs = std::move(pairs);
      });
  return true;
}();

// Registering and unregistering both run through this list, so a message added here is also
// dropped again in OnOnDestroy.
void EachHandler(ButtonOrganizer& organizer,
                 const std::function<void(Message::Type, MessageListener)>& op) {
  op(Message::Type::DIALOG_END,
     MessageListener::Member(&organizer, &ButtonOrganizer::DialogEndHandler));
}

void SetFirstText(engine::SceneObject& button, const std::string& text) {
  if (auto* label = button.GetComponentInChildren<engine::ui::Text>(true)) {
    label->SetText(text);
  } else {
    // A button without a text stays in use; it merely shows no caption of its own.
    engine::Debug::LogWarning("The button " + button.Name() + " has no text for \"" + text + "\"",
                              &button);
  }
}

}  // namespace

// ---------------------------------------------------------------- life

void ButtonOrganizer::OnStart() {
  // Keeps a second start from subscribing the handler twice, which would run it twice for each
  // dialog end.
  if (!registered_) {
    registered_ = true;
    auto& bus = Core::DataCarrier::Instance().MessageBus();
    EachHandler(*this, [&](Message::Type type, MessageListener l) { bus.Register(type, l); });
  }
  engine::SceneObject* big = bigCornerActionListButton.Get();
  // The subscription is already made by now, so a missing big button costs the pulse but not the
  // reaction to dialog ends.
  if (!big) {
    engine::Debug::LogWarning("ButtonOrganizer: no big corner button; nothing pulses", this);
    return;
  }
  cornerButtonTween_.Build(*big);
}

void ButtonOrganizer::OnOnDestroy() {
  HideButtons();
  cornerButtonTween_.Kill();
  // The bus is reached through the data carrier; when that is already gone, there is nothing to
  // unregister from.
  if (!registered_ || !Core::DataCarrier::Exists()) return;
  auto& bus = Core::DataCarrier::Instance().MessageBus();
  EachHandler(*this, [&](Message::Type type, MessageListener l) { bus.UnRegister(type, l); });
}

bool ButtonOrganizer::PulseIsPlaying() const { return cornerButtonTween_.IsPlaying(); }

void ButtonOrganizer::Pulse() { cornerButtonTween_.Restart(); }

// ---------------------------------------------------------------- offering actions

engine::SceneObject* ButtonOrganizer::MakeCornerButton(
    const engine::Ref<engine::SceneObject>& buttonTemplate, const std::string& action,
    const std::string& text) {
  engine::SceneObject* original = buttonTemplate.Get();
  if (!original) {
    engine::Debug::LogError("ButtonOrganizer: no corner button template for " + action, this);
    return nullptr;
  }
  // Without a container the button hangs below the organizer's own object.
  engine::SceneObject* parent = cornerContiner.Get();
  if (!parent) parent = &Owner();
  engine::SceneObject* corner = engine::Instantiate(*original, parent);
  // The copy takes the action as its object name, and its scale and active state are set outright,
  // so the template itself may be inactive or scaled.
  corner->SetName(action);
  corner->GetTransform().SetLocalScale({1, 1, 1});
  corner->SetActive(true);
  SetFirstText(*corner, text);
  return corner;
}

ButtonOrganizer::Pair ButtonOrganizer::Offer(const std::string& action, ButtonType type,
                                             engine::SceneObject* corner, WorldButton* worldButton,
                                             WorldActionElement* element) {
  // The pair is shared: the list and the world button activated later hold the same object, and
  // DestroyButtonPair finds it by that identity. Either button may be null, and the pair still
  // counts as an offered action.
  auto pair = std::make_shared<ButtonPairData>(
      action, type, engine::Ref<engine::SceneObject>(corner), engine::Ref<WorldButton>(worldButton),
      engine::Ref<WorldActionElement>(element));
  activeButtons.push_back(pair);
  engine::ui::Button* control =
      corner ? corner->GetComponentInChildren<engine::ui::Button>(true) : nullptr;
  if (corner && !control)
    engine::Debug::LogWarning("The corner button " + action + " has no button to press", corner);
  if (!control) return pair;
  // The handler holds a reference it resolves at the press, not a raw pointer, so a press after
  // the world button is gone does nothing.
  if (worldButton) {
    // The corner twin is the same press as the world button, and dropped the same way.
    control->onClick.Add([button = engine::Ref<WorldButton>(worldButton)] {
      if (WorldButton* b = button.Get()) b->WorldButtonClicked();
    });
  } else {
    // The action is captured by value because the handler outlives this call.
    control->onClick.Add([action] { SendToCurrentScenario(action); });
  }
  return pair;
}

void ButtonOrganizer::AddCharacterButton(Core::Character* character, const std::string& action,
                                         const engine::AudioClipPtr& /*audioClip*/,
                                         WorldActionElement* worldActionElement,
                                         bool /*destroyOnClick*/) {
  const std::string name = character ? character->Owner().Name() : std::string();
  // The caption uses the object's name, with one exception: "ChCook" reads "Talk to Cook", while
  // an object named "Anna" would read "Talk to Anna".
  engine::SceneObject* corner = MakeCornerButton(
      cornerButtonTalkTemplate, action, name == "ChCook" ? "Talk to Cook" : "Talk to " + name);
  WorldButton* worldButton = nullptr;
  if (!character) {
    engine::Debug::LogError("ButtonOrganizer.AddCharacterButton: no character for " + action, this);
  } else if (CharacterGetter::TolvanCharacter* record = CharacterGetter::Instance().GetC(name)) {
    // This button belongs to the character's record and is reused from one offer to the next,
    // unlike the copies AddItemButton makes.
    worldButton = record->WorldButton.Get();
    if (!worldButton)
      engine::Debug::LogError("The character " + name + " has no world button; " + action +
                                  " is offered in the corner list only",
                              this);
  }
  Pair pair = Offer(action, ButtonType::TalkTo, corner, worldButton, worldActionElement);
  Pulse();
  HideIfActionsAreZero();
  // Activation needs the finished pair, so it has to come after Offer.
  if (worldButton) worldButton->ActivateButton(pair);
}

void ButtonOrganizer::AddItemButton(const std::string& buttonText, const std::string& action,
                                    engine::Transform* objectToBindTo, ButtonType buttonType,
                                    WorldActionElement* worldActionElement) {
  // The text is localized once for both buttons; AddCornerButton, in contrast, shows its text as
  // given.
  const std::string text = Core::Utilities::Texts::GetLocalizedString(buttonText);
  engine::SceneObject* corner = MakeCornerButton(cornerButtonTemplate, action, text);
  Pulse();
  WorldButton* worldButton = nullptr;
  engine::SceneObject* original = itemButtonTemplate.Get();
  if (!objectToBindTo || !original) {
    engine::Debug::LogError(std::string("ButtonOrganizer.AddItemButton: ") +
                                (original ? "nothing to bind " : "no world button template for ") +
                                action + "; it is offered in the corner list only",
                            this);
  } else {
    // The copy becomes a child of the bound object, so it moves along with it.
    engine::SceneObject* copy = engine::Instantiate(*original, &objectToBindTo->Owner());
    copy->SetName(action);
    copy->SetActive(true);
    if (auto* label = copy->GetComponentInChildren<engine::TextMesh>(true)) label->SetText(text);
    worldButton = copy->GetComponentInChildren<WorldButton>(true);
    if (!worldButton)
      engine::Debug::LogError("The world button template has no WorldButton; " + action +
                                  " is offered in the corner list only",
                              this);
  }
  // Runs even when no world button could be made; the corner button then sends the action to the
  // scenario by itself.
  Pair pair = Offer(action, buttonType, corner, worldButton, worldActionElement);
  if (worldButton) worldButton->ActivateButton(pair);
  HideIfActionsAreZero();
}

void ButtonOrganizer::AddCornerButton(const std::string& buttonText, const std::string& action) {
  engine::SceneObject* corner = MakeCornerButton(cornerButtonTemplate, action, buttonText);
  // With no world button, Offer wires the press directly to SendToCurrentScenario.
  Offer(action, ButtonType::Interact, corner, nullptr, nullptr);
  HideIfActionsAreZero();
  Pulse();
}

// True means that a scenario was running and received the action, not that it did anything with
// it.
bool ButtonOrganizer::SendToCurrentScenario(const std::string& action) {
  ScenarioBase* scenario =
      ScenarioMaster::Exists() ? ScenarioMaster::Instance().GetCurrentScenario() : nullptr;
  if (!scenario) {
    engine::Debug::LogWarning("No scenario runs; the action " + action + " is dropped");
    return false;
  }
  scenario->ActionReceived(action);
  return true;
}

// ---------------------------------------------------------------- removing and showing

void ButtonOrganizer::DestroyButtonPair(const Pair& pair) {
  // A delayed removal may come after the scripts cleared the list; by then a character's button
  // may serve a newer pair and must not be hidden again.
  const auto found =
      pair ? std::find(activeButtons.begin(), activeButtons.end(), pair) : activeButtons.end();
  // A null or already removed pair skips the removal but still refreshes the count below.
  if (found != activeButtons.end()) {
    if (WorldButton* button = pair->WorldButton.Get()) {
      // A character's button is only hidden, since later offers need it again; an item's button
      // was made for this pair and is destroyed with it.
      if (button->CharacterButton()) {
        button->HideButton();
      } else {
        engine::Destroy(&button->Owner());
      }
    }
    if (engine::SceneObject* corner = pair->CornerButton.Get()) engine::Destroy(corner);
    activeButtons.erase(found);
  }
  HideIfActionsAreZero();
}

void ButtonOrganizer::ClearButtons() {
  while (!activeButtons.empty()) {
    // A copy, not a reference: DestroyButtonPair erases the list element while still holding its
    // argument by reference.
    const Pair last = activeButtons.back();
    DestroyButtonPair(last);
  }
  // Needed for a list that was empty from the start, where the loop never reaches the refresh in
  // DestroyButtonPair.
  HideIfActionsAreZero();
}

// Hides the world buttons alone. The pairs and their corner buttons stay, so ShowButtons can bring
// everything back.
void ButtonOrganizer::HideButtons() {
  for (auto it = activeButtons.rbegin(); it != activeButtons.rend(); ++it) {
    if (WorldButton* button = (*it)->WorldButton.Get()) button->HideButton();
  }
}

void ButtonOrganizer::ShowButtons() {
  for (auto it = activeButtons.rbegin(); it != activeButtons.rend(); ++it) {
    WorldButton* button = (*it)->WorldButton.Get();
    // A pair without a world button is passed over whole, including the scale of its corner
    // button.
    if (!button) continue;
    button->ShowButton();
    if (engine::SceneObject* corner = (*it)->CornerButton.Get())
      corner->GetTransform().SetLocalScale({1, 1, 1});
  }
}

void ButtonOrganizer::ToggleItemVolume(bool low, const Pair& excludeButton) {
  // A copy: an element may change the list while its sound is turned.
  const std::vector<Pair> pairs = activeButtons;
  for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
    // Compared by identity, so another pair with the same action still has its volume changed.
    if (*it == excludeButton) continue;
    if (WorldActionElement* element = (*it)->WorldActionElement.Get()) element->ToggleVolume(low);
  }
}

void ButtonOrganizer::HideIfActionsAreZero() {
  engine::SceneObject* big = bigCornerActionListButton.Get();
  auto* receiver = big ? big->GetComponentInChildren<PanelMessageReceiver>(true) : nullptr;
  if (receiver) {
    Core::Gui::PanelMessageData count;
    // The count is sent whatever it is, not just at zero: three pairs on offer send "3".
    count.SetBody(std::to_string(activeButtons.size()));
    receiver->SetMessage(count, false);
  } else {
    engine::Debug::LogWarning("ButtonOrganizer: no message receiver shows the number of actions",
                              this);
  }
  // Independent of the receiver: the panel closes on an empty list even when no count can be
  // shown.
  if (activeButtons.empty())
    Core::Gui::PanelSupervision::PanelSupervisor::Instance().HidePanel(kActionsPanel);
}

void ButtonOrganizer::DialogEndHandler(const Core::MessageSystem::MessageData& /*payload*/) {
  ShowButtons();
  HideIfActionsAreZero();
}

// ---------------------------------------------------------------- pictures

const ButtonOrganizer::ButtonImagePair* ButtonOrganizer::ImagePairOf(ButtonType type) const {
  // The first entry of a kind wins if the scene lists it twice.
  for (const ButtonImagePair& pair : imagePairs) {
    if (pair.ButtonType == type) return &pair;
  }
  engine::Debug::LogError(
      "ButtonOrganizer: no pictures for button kind " + std::to_string(static_cast<int>(type)),
      this);
  return nullptr;
}

engine::SpritePtr ButtonOrganizer::GetForeGroundSprite(ButtonType type) const {
  const ButtonImagePair* pair = ImagePairOf(type);
  // Null has two meanings: no entry for this kind, which ImagePairOf logs, or an entry without
  // this picture, which passes silently.
  return pair ? pair->Foreground : nullptr;
}

engine::SpritePtr ButtonOrganizer::GetBackGroundSprite(ButtonType type) const {
  const ButtonImagePair* pair = ImagePairOf(type);
  return pair ? pair->Background : nullptr;
}

void ButtonOrganizer::SetButtonTemplate(engine::SceneObject* buttonTemplate) {
  // Affects later AddItemButton calls only; copies already made stay as they are. With null, those
  // calls log an error and offer their action in the corner list alone.
  itemButtonTemplate = buttonTemplate;
}
