#pragma once

#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "app/settings.h"
#include "characters/character.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/i_dialog_player.h"
#include "dialogs/models/dialog.h"
#include "dialogs/models/dialog_xml.h"
#include "engine/core/scene_object.h"
#include "tests/support/dialog_runner_doubles.h"
#include "tests/support/engine_fixture.h"

namespace testsupport {

inline constexpr float kDialogStep = 0.1f;

// A scene for conversations: the hub (dialog language "english") with its settings, the session
// carrier, the dialog manager bound to a scripted view, a learner and NPCs by archetype. Every
// bus message of the dialog kinds is recorded in delivery order.
class DialogRunnerTest : public EngineTest {
 protected:
  using Type = Core::MessageSystem::Message::Type;
  struct Sent {
    Type type;
    std::any data;
  };

  void SetUp() override;
  void TearDown() override;

  // Adds an NPC of that archetype to the scene.
  Core::Character* Npc(const std::string& archetype);
  // Reads one dialog element into the library.
  std::shared_ptr<Core::Dialogs::Models::Dialog> AddDialog(const std::string& xml);
  // Steps frames of 0.1 s for about that many seconds.
  static void Seconds(float seconds);

  // The recorded kinds, in order; optionally only these kinds.
  std::vector<Type> Kinds(const std::vector<Type>& only = {}) const;
  // The payloads of one kind.
  std::vector<std::any> Payloads(Type type) const;
  // Texts of the view calls that begin with `prefix`.
  std::vector<std::string> Calls(const std::string& prefix) const;

  Core::Dialogs::DialogManager* manager = nullptr;
  Core::Settings* settings = nullptr;
  ScriptedDialogPanel panel;
  DialogTestPlayer* player = nullptr;
  std::vector<Sent> sent;
};

inline void DialogRunnerTest::SetUp() {
  EngineTest::SetUp();
  engine::SceneObject* hubObject = engine::SceneObject::Create("BrisdalSim");
  settings = hubObject->AddComponent<Core::Settings>();
  Core::BrisdalSim* hub = hubObject->AddComponent<Core::BrisdalSim>();
  hub->SetDialogLanguage("english");
  engine::SceneObject::Create("Carrier")->AddComponent<Core::DataCarrier>();
  manager = engine::SceneObject::Create("Dialogs")->AddComponent<Core::Dialogs::DialogManager>();
  manager->SetDialogPanel(&panel);
  player = engine::SceneObject::Create("Player")->AddComponent<DialogTestPlayer>();
  player->view = &panel;
  Frames(1, kDialogStep);  // start steps: the manager makes its parser

  Core::MessageSystem::MessageBus& bus = Core::DataCarrier::Instance().MessageBus();
  for (Type type :
       {Type::DIALOG_START, Type::DIALOG_END, Type::DIALOG_PAUSE, Type::DIALOG_RESUME,
        Type::DIALOG_TAG, Type::DIALOG_NODE, Type::DIALOG_NPC_START_TALK, Type::TRACKED_NODE,
        Type::NPC_TAG_ADDED, Type::PLAYER_TAG_ADDED, Type::DIALOG_TAG_INTERACTION}) {
    bus.Register(type, [this, type](const Core::MessageSystem::MessageData& data) {
      sent.push_back({type, data});
    });
  }
}

inline void DialogRunnerTest::TearDown() {
  manager->SetDialogPanel(nullptr);
  Core::Dialogs::DialogCache::AllDialogs.clear();
  EngineTest::TearDown();
}

inline Core::Character* DialogRunnerTest::Npc(const std::string& archetype) {
  auto* npc = engine::SceneObject::Create(archetype)->AddComponent<Core::Character>();
  npc->SetArchetype(archetype);
  return npc;
}

inline std::shared_ptr<Core::Dialogs::Models::Dialog> DialogRunnerTest::AddDialog(
    const std::string& xml) {
  auto parsed = Core::Dialogs::Models::DialogXml::Parse(xml, "test");
  EXPECT_TRUE(parsed) << parsed.Error();
  if (!parsed) return nullptr;
  Core::Dialogs::DialogCache::AllDialogs.push_back(*parsed);
  Core::Dialogs::DialogCache::ResolveDialogs();
  return *parsed;
}

inline void DialogRunnerTest::Seconds(float seconds) {
  Frames(static_cast<int>(seconds / kDialogStep + 0.5f), kDialogStep);
}

inline std::vector<DialogRunnerTest::Type> DialogRunnerTest::Kinds(
    const std::vector<Type>& only) const {
  std::vector<Type> kinds;
  for (const Sent& message : sent) {
    if (only.empty() || std::find(only.begin(), only.end(), message.type) != only.end()) {
      kinds.push_back(message.type);
    }
  }
  return kinds;
}

inline std::vector<std::any> DialogRunnerTest::Payloads(Type type) const {
  std::vector<std::any> payloads;
  for (const Sent& message : sent) {
    if (message.type == type) payloads.push_back(message.data);
  }
  return payloads;
}

inline std::vector<std::string> DialogRunnerTest::Calls(const std::string& prefix) const {
  std::vector<std::string> calls;
  for (const std::string& call : panel.calls) {
    if (call.rfind(prefix, 0) == 0) calls.push_back(call);
  }
  return calls;
}

}  // namespace testsupport
