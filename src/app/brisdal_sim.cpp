#include "app/brisdal_sim.h"

#include "app/console.h"
#include "app/fps_maintainer.h"
#include "dialogs/audio/audio_collection_base.h"
#include "dialogs/audio/audio_manager.h"

#include "app/c.h"
#include "app/settings.h"
#include "app/string_extensions.h"
#include "dialogs/game_interaction_manager.h"
#include "dialogs/requirements_manager.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "foundation/texts.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<BrisdalSim>("Core.BrisdalSim").Field("debug", &BrisdalSim::debug);
  return true;
}();

}  // namespace

BrisdalSim::BrisdalSim(const BrisdalSim& other)
    : PropertyBindingSystem::ObservableBehaviour(other), debug(other.debug) {}

BrisdalSim* BrisdalSim::Instance() {
  if (BrisdalSim* cached = s_instance.Get()) return cached;
  engine::Debug::Log(
      Extension::StringExtensions::C("First call to BrisdalSim instance!", Extension::C::Magenta));
  engine::SceneObject* object = engine::Scenes::Find(kObjectName);
  if (!object) {
    engine::Debug::LogError("Could not find BrisdalSim GameObject");
    return nullptr;
  }
  auto* hub = object->GetComponent<BrisdalSim>();
  if (!hub) {
    // Scenes always pair the two; a bare object is reported like a missing one.
    engine::Debug::LogError("The BrisdalSim GameObject has no BrisdalSim component", object);
    return nullptr;
  }
  s_instance = hub;
  // Fresh for every hub found anew: a new scene's dialogs and requirement functions start empty.
  hub->SetGameInteractionManager(std::make_shared<Core::GameInteractionManager>());
  hub->SetRequirementsManager(std::make_shared<Dialogs::RequirementsManager>());
  return hub;
}

void BrisdalSim::Awake() { s_exists = true; }

void BrisdalSim::SetIsRunning(bool value) {
  if (isRunning_.Value() == value) return;
  if (debug) engine::Debug::Log(TypeName() + ".IsRunning = " + (value ? "True" : "False"), this);
  isRunning_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
  isRunningChanged_.Invoke(value);
}

int BrisdalSim::AddIsRunningChanged(std::function<void(bool)> listener) {
  return isRunningChanged_.Add(std::move(listener));
}

void BrisdalSim::RemoveIsRunningChanged(int id) { isRunningChanged_.Remove(id); }

void BrisdalSim::SetCurrentLanguage(const std::string& value) {
  if (currentLanguage_ == value) return;
  currentLanguage_ = value;
  if (!value.empty()) Utilities::Texts::Instance().SetLanguage(value, false);
}

Core::Settings& BrisdalSim::Settings() { return Core::Settings::Instance(); }
ConsoleSystem::Console& BrisdalSim::Console() { return ConsoleSystem::Console::Instance(); }
Core::AudioManager& BrisdalSim::AudioManager() { return Core::AudioManager::Instance(); }
Core::FPSMaintainer& BrisdalSim::FPSMaintainer() { return Core::FPSMaintainer::Instance(); }
Core::IAudioClipProvider& BrisdalSim::AudioCollection() { return AudioCollectionBase::Current(); }

}  // namespace Core
