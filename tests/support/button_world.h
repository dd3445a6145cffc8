#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/audio/audio_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/scenarios/button_organizer.h"
#include "game/scenarios/world_action_element.h"
#include "game/scenarios/world_button.h"
#include "game/shell/panel_message_receiver.h"
#include "tests/support/scenario_world.h"

namespace testsupport {

// A world action element for tests: it records how the organizer and the world buttons use it.
class RecordingElement : public WorldActionElement {
 public:
  std::vector<ButtonOrganizer::Pair> opened;
  std::vector<bool> volumes;  // one entry per ToggleVolume call: true for turned down

  void ShowOptions(ButtonOrganizer::Pair pair) override { opened.push_back(std::move(pair)); }
  void ToggleVolume(bool low) override { volumes.push_back(low); }
};

// The game scene of ScenarioWorld with the button organizer as the scene editor sets it up: the
// three templates (inactive, as templates are), the corner list, the big corner button with its
// message receiver, pictures for the Interact and Inspect kinds, the "InGameActions" panel, the
// "buttonCreated" sound, and a talk button on the Captain.
class ButtonWorld : public ScenarioWorld {
 protected:
  using Type = ButtonOrganizer::ButtonType;
  using Pair = ButtonOrganizer::Pair;

  void SetUp() override {
    ScenarioWorld::SetUp();
    AddPanel(ButtonOrganizer::kActionsPanel);

    engine::SceneObject* audioObject = engine::SceneObject::Create("Audio", game);
    audioObject->SetActive(false);
    auto* audio = audioObject->AddComponent<Core::AudioManager>();
    createdClip = engine::AudioClip::Create("Created", 200, 1, 1000);
    audio->AudioNameVolumeList = {{createdClip, WorldButton::kCreatedSound, 1.0f}};
    audioObject->SetActive(true);

    engine::SceneObject* organizerObject = engine::SceneObject::Create("Buttons", game);
    organizerObject->SetActive(false);
    organizer = organizerObject->AddComponent<ButtonOrganizer>();
    organizer->cornerContiner = engine::SceneObject::CreateChild("CornerList", *organizerObject);
    organizer->cornerButtonTemplate = CornerTemplate("CornerTemplate", *organizerObject);
    organizer->cornerButtonTalkTemplate = CornerTemplate("TalkTemplate", *organizerObject);
    engine::SceneObject* item = WorldButtonObject("ItemTemplate", *organizerObject, false);
    item->SetActive(false);
    organizer->itemButtonTemplate = item;
    bigButton = engine::SceneObject::CreateChild("ActionsButton", *organizerObject);
    countReceiver = bigButton->AddComponent<PanelMessageReceiver>();
    organizer->bigCornerActionListButton = bigButton;
    organizer->imagePairs = {{Type::Interact, Sprite("InteractFg"), Sprite("InteractBg")},
                             {Type::Inspect, Sprite("InspectFg"), Sprite("InspectBg")}};
    organizerObject->SetActive(true);

    // The Captain and the cook carry their own talk buttons, found by the registry.
    engine::SceneObject* cook = engine::SceneObject::Create("ChCook", game);
    cook->AddComponent<Core::Character>();
    cast.emplace_back(cook);
    captainButton =
        WorldButtonObject("TalkButton", *cast[0].Get(), true)->GetComponent<WorldButton>();
    cookButton = WorldButtonObject("TalkButton", *cook, true)->GetComponent<WorldButton>();
    if (beforeRegistry) beforeRegistry();
    Registry();
    Frames(1);
  }

  Core::Character* Person(const std::string& name) {
    return Registry().GetC(name)->Character.Get();
  }

  static engine::SpritePtr Sprite(const std::string& name) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name;
    return sprite;
  }

  static engine::SceneObject* CornerTemplate(const std::string& name, engine::SceneObject& parent) {
    engine::SceneObject* corner = engine::SceneObject::CreateChild(name, parent);
    corner->SetActive(false);
    corner->AddComponent<engine::ui::Button>();
    engine::SceneObject::CreateChild("Label", *corner)->AddComponent<engine::ui::Text>();
    return corner;
  }

  // A world button as its template is built: canvas group, button, two images and a label.
  static engine::SceneObject* WorldButtonObject(const std::string& name,
                                                engine::SceneObject& parent, bool character) {
    engine::SceneObject* object = engine::SceneObject::CreateChild(name, parent);
    object->AddComponent<engine::ui::CanvasGroup>();
    engine::SceneObject::CreateChild("Press", *object)->AddComponent<engine::ui::Button>();
    auto* fg = engine::SceneObject::CreateChild("Fg", *object)->AddComponent<engine::ui::Image>();
    auto* bg = engine::SceneObject::CreateChild("Bg", *object)->AddComponent<engine::ui::Image>();
    engine::SceneObject::CreateChild("Label", *object)->AddComponent<engine::TextMesh>();
    auto* button = object->AddComponent<WorldButton>();
    button->characterButton = character;
    button->foregroundImage = fg;
    button->backGroundImage = bg;
    return object;
  }

  // A place in the world that a button is bound to.
  engine::Transform& Spot(const std::string& name, engine::Vector3 position = {0, 0, 0}) {
    engine::SceneObject* spot = engine::SceneObject::Create(name, game);
    spot->GetTransform().SetPosition(position);
    return spot->GetTransform();
  }

  RecordingElement* Element(const std::string& name) {
    return engine::SceneObject::Create(name, game)->AddComponent<RecordingElement>();
  }

  // The scenario that receives the presses, running at once.
  RecordingScenario* Running(ScenarioType type = ScenarioType::Mess) {
    RecordingScenario* scenario = AddScenario(type, SceneNames::None);
    scenario->showBlackOutOnStart = false;
    master->scenarios.emplace_back(scenario);
    master->StartScenarioByType(type);
    return scenario;
  }

  static void Press(engine::SceneObject& buttonObject) {
    buttonObject.GetComponentInChildren<engine::ui::Button>(true)->onClick.Invoke();
  }
  static void Press(WorldButton& button) { Press(button.Owner()); }

  Pair PairOf(const std::string& action) const {
    for (const Pair& pair : organizer->activeButtons)
      if (pair->Action == action) return pair;
    return nullptr;
  }
  std::vector<std::string> Actions() const {
    std::vector<std::string> actions;
    for (const Pair& pair : organizer->activeButtons) actions.push_back(pair->Action);
    return actions;
  }
  std::string Count() const { return countReceiver->Body(); }
  static float Alpha(const WorldButton& button) {
    return button.Owner().GetComponent<engine::ui::CanvasGroup>()->alpha;
  }
  int CreatedSoundsPlaying() const {
    int playing = 0;
    for (engine::AudioSource* source : Core::AudioManager::Instance().Sources())
      if (source && source->isPlaying() && source->clip() == createdClip) ++playing;
    return playing;
  }

  // Set before SetUp by a fixture that adds to the cast or its parts before the registry reads
  // them.
  std::function<void()> beforeRegistry;
  ButtonOrganizer* organizer = nullptr;
  engine::SceneObject* bigButton = nullptr;
  PanelMessageReceiver* countReceiver = nullptr;
  WorldButton* captainButton = nullptr;
  WorldButton* cookButton = nullptr;
  engine::AudioClipPtr createdClip;
};

}  // namespace testsupport
