#pragma once

#include <any>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message_bus.h"
#include "app/settings.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/models/dialog_xml.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "foundation/texts.h"
#include "game/shell/panel_message_receiver.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/button_world.h"
#include "tests/support/dialog_runner_doubles.h"

namespace testsupport {

// The game scene as a scenario script finds it: ButtonWorld's organizer, cast and sounds, plus the
// learner with the cinematic camera, the dialog runner on a scripted view, a head on every cast
// member, and texts and sounds a test names. A script is staged below the driver with its own
// navigation nodes, camera positions and button positions.
class StoryWorld : public ButtonWorld {
 protected:
  // Same place on the floor, within the distance at which a walk counts as arrived.
  static bool SameXZ(engine::Vector3 a, engine::Vector3 b) {
    return glm::distance(engine::Vector3(a.x, 0, a.z), engine::Vector3(b.x, 0, b.z)) < 0.45f;
  }

  void SetUp() override {
    beforeRegistry = [this] { DressCast(); };
    ButtonWorld::SetUp();
    engine::SceneObject* hub = engine::SceneObject::Create("BrisdalSim", game);
    hub->AddComponent<Core::Settings>();
    hub->AddComponent<Core::BrisdalSim>()->SetDialogLanguage("english");
    if (!Core::DataCarrier::Exists())
      engine::SceneObject::Create("Carrier", game)->AddComponent<Core::DataCarrier>();
    dialogs =
        engine::SceneObject::Create("Dialogs", game)->AddComponent<Core::Dialogs::DialogManager>();
    dialogs->SetDialogPanel(&view);
    Core::Dialogs::DialogCache::AllDialogs.clear();

    engine::SceneObject* learner = engine::SceneObject::Create("Learner", game);
    learner->AddComponent<Core::PlayerControl>();
    player = learner->AddComponent<Core::Player>();
    camera = learner->AddComponent<Core::CustomCameraControl>();
    camera->customCamera = engine::SceneObject::Create("Cinematic", game);
    player->SetCustomCameraControl(camera);
  }
  // The chief engineer and `moreCast` join the cast; everyone gets an animator with a head and
  // the archetype of their name.
  void DressCast() {
    std::vector<std::string> joining{"CE"};
    joining.insert(joining.end(), moreCast.begin(), moreCast.end());
    for (const auto& name : joining) {
      engine::SceneObject* person = engine::SceneObject::Create(name, game);
      person->AddComponent<Core::Character>();
      person->AddComponent<Core::FuseCharacterSetup>();
      cast.emplace_back(person);
    }
    for (auto& ref : cast) {
      engine::SceneObject* person = ref.Get();
      // The button world's cook comes without a rig.
      if (!person->GetComponent<Core::FuseCharacterSetup>())
        person->AddComponent<Core::FuseCharacterSetup>();
      auto* animator = person->GetComponent<engine::Animator>();
      if (!animator) animator = person->AddComponent<engine::Animator>();
      engine::SceneObject::CreateChild("HeadBone", *person)
          ->GetTransform()
          .SetLocalPosition({0, 1.7f, 0});
      animator->SetBoneName(engine::HumanBodyBones::Head, "HeadBone");
      person->GetComponent<Core::Character>()->SetArchetype(person->Name());
    }
  }
  void TearDown() override {
    dialogs->SetDialogPanel(nullptr);
    Core::Dialogs::DialogCache::AllDialogs.clear();
    Core::Utilities::Texts::Reset();
    ButtonWorld::TearDown();
  }

  // Each key reads "text of <key>".
  static void UseTexts(const std::vector<std::string>& keys) {
    Core::Utilities::Texts::Reset();
    std::string table = "<Texts>";
    for (const auto& key : keys)
      table += "<Text k=\"" + key + "\"><english>text of " + key + "</english></Text>";
    Core::Utilities::Texts::Initialize("english", table + "</Texts>");
  }
  // Two-second clips under the given names.
  static void UseSounds(const std::vector<std::string>& names) {
    auto& audio = Core::AudioManager::Instance();
    for (const auto& name : names)
      audio.AudioNameVolumeList.push_back(
          {engine::AudioClip::Create(name, 2000, 1, 1000), name, 0.5f});
  }
  // A one-line dialog of the Captain's in the library, under "<id>_<name>".
  static void UseDialog(const std::string& idAndName) {
    const std::string name = idAndName.substr(idAndName.find('_') + 1);
    auto parsed = Core::Dialogs::Models::DialogXml::Parse(
        "<Dialog id=\"" + idAndName.substr(0, idAndName.find('_')) + "\"><Name>" + name +
            "</Name><Roots><DialogNode id=\"1\" player=\"false\"><NPC name=\"Captain\" "
            "gender=\"Male\"/><LanguageSpecifications><LanguageSpecification "
            "language=\"english\"><Phrase>Listen.</Phrase></LanguageSpecification>"
            "</LanguageSpecifications><Meta><OverrideTime>1000000</OverrideTime></Meta>"
            "</DialogNode></Roots></Dialog>",
        "test");
    ASSERT_TRUE(parsed) << parsed.Error();
    Core::Dialogs::DialogCache::AllDialogs.push_back(*parsed);
    Core::Dialogs::DialogCache::ResolveDialogs();
  }

  // A panel whose messages go to its receiver.
  PanelMessageReceiver* MessagePanel(const std::string& name) {
    return AddPanel(name)->Owner().AddComponent<PanelMessageReceiver>();
  }

  // Named children of a new container below `owner`, spaced along x from 1.
  static engine::Ref<engine::SceneObject> Container(engine::SceneObject& owner,
                                                    const std::string& name,
                                                    const std::vector<std::string>& children) {
    engine::SceneObject* container = engine::SceneObject::CreateChild(name, owner);
    float x = 1;
    for (const auto& child : children)
      engine::SceneObject::CreateChild(child, *container)->GetTransform().SetPosition({x++, 0, 3});
    return engine::Ref<engine::SceneObject>(container);
  }

  // A script of type T below the driver, with its positions.
  template <class T>
  T* Stage(ScenarioType type, std::vector<Cast> characters, const std::vector<std::string>& nodes,
           const std::vector<std::string>& camPositions,
           const std::vector<std::string>& buttonPositions = {}) {
    engine::SceneObject* object =
        engine::SceneObject::CreateChild(ScenarioMaster::NameOf(type), *masterObject);
    T* script = object->AddComponent<T>();
    script->scenarioType = type;
    script->sceneToLoad = SceneNames::None;
    script->showBlackOutOnStart = false;
    script->scenarioCharacters = std::move(characters);
    script->navNodesObject = Container(*object, "NavNodes", nodes);
    script->camPosObject = Container(*object, "CamPositions", camPositions);
    script->buttonPosObject = Container(*object, "ButtonPositions", buttonPositions);
    script->Init();
    return script;
  }

  bool Shown(const std::string& panel) {
    return panels->GetPanel(panel)->IsShownOrInShowTransision();
  }
  // Whether a sound of that name plays now.
  static bool Plays(const std::string& name) {
    for (engine::AudioSource* source : Core::AudioManager::Instance().Sources()) {
      if (source && source->isPlaying() && source->clip() && source->clip()->Name() == name)
        return true;
    }
    return false;
  }
  engine::Vector3 CameraAt() const { return camera->customCamera->GetTransform().position(); }
  engine::Vector3 At(const std::string& who) {
    return Registry().GetC(who)->Character->Owner().GetTransform().position();
  }
  void SendDialogEnd(const std::string& name) {
    Core::DataCarrier::Instance().MessageBus().SendMessage(
        Core::MessageSystem::Message::Type::DIALOG_END,
        std::any(std::vector<std::any>{name, {}, {}}));
  }

  // Set before SetUp by a fixture that needs more of the crew.
  std::vector<std::string> moreCast;
  Core::Dialogs::DialogManager* dialogs = nullptr;
  ScriptedDialogPanel view;
  Core::Player* player = nullptr;
  Core::CustomCameraControl* camera = nullptr;
};

}  // namespace testsupport
