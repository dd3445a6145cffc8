/*
 * Finds the scene's hub, keeps its running state and language, and turns a game description into a
 * run time, game events and dialogs. The text and two-list forms of SetGameDescription both build
 * a SimDescription and hand it to the overload that applies it. That overload writes to the
 * storyline and event driver registered on the hub, so they must be there first. Instance() gives
 * a newly found hub fresh interaction and requirements managers, so dialogs added before the first
 * lookup do not survive it.
 */
#include "app/brisdal_sim.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "app/c.h"
#include "app/console.h"
#include "app/fps_maintainer.h"
#include "app/js_mediator.h"
#include "app/log.h"
#include "app/scene_loader.h"
#include "app/settings.h"
#include "app/string_extensions.h"
#include "dialogs/audio/audio_collection_base.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/game_event_csv_parser.h"
#include "dialogs/game_event_manager.h"
#include "dialogs/game_event_manager_driver.h"
#include "dialogs/game_interaction_manager.h"
#include "dialogs/requirements_manager.h"
#include "dialogs/sim_description.h"
#include "dialogs/storyline.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/type_registry.h"
#include "engine/resources/resources.h"
#include "engine/text/ascii_case.h"
#include "engine/text/number_text.h"
#include "foundation/texts.h"

namespace Core {
namespace {

// Runs during static initialisation; the bool just gives the lambda a place to run.
const bool kRegistered = [] {
  // "IsRunning" is the hub's observable property: bindings read it, and scene wiring can start
  // the simulation (a scene that opens straight into play, with no panel to unpause it).
  engine::TypeRegistry::Register<BrisdalSim>("Core.BrisdalSim")
      .Field("debug", &BrisdalSim::debug)
      // The scene's loader, through which its load triggers change scene.
      .Field("sceneLoader",
             [](BrisdalSim& hub, const nlohmann::json& j) {
               engine::SceneObject* holder = engine::SceneFile::ResolveRef(j);
               // A reference that resolves to no object, or to one without a SceneLoader, clears
               // the loader rather than keeping the old one.
               hub.SetSceneLoader(holder ? holder->GetComponent<SceneLoader>() : nullptr);
             })
      .Property({"IsRunning", "Boolean", false, true,
                 [](const engine::Object* hub) {
                   return engine::Value(static_cast<const BrisdalSim*>(hub)->IsRunning());
                 },
                 [](engine::Object* hub, const engine::Value& value) {
                   static_cast<BrisdalSim*>(hub)->SetIsRunning(value.ToBool());
                 }});
  return true;
}();

}  // namespace

// The running flag, languages, IsRunningChanged listeners and manager references are left out of
// the list and start at their defaults, so a copy of a running hub is stopped.
BrisdalSim::BrisdalSim(const BrisdalSim& other)
    : PropertyBindingSystem::ObservableBehaviour(other), debug(other.debug) {}

BrisdalSim* BrisdalSim::Instance() {
  // The search below runs once per found hub, and again after each failed call, since a failure
  // stores nothing.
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

// A hub under any object name sets this, so Exists() being true does not promise that Instance()
// finds one.
void BrisdalSim::Awake() { s_exists = true; }

void BrisdalSim::Start() {
  // A storyline has to be registered by now: one that arrives later is not asked from here.
  Core::Storyline* story = storyline_.Get();
  if (!story) return;
  if (debug) engine::Debug::Log(story->Owner().Name() + " (" + story->TypeName() + ")", this);
  story->ConfigureGameDescription();
}

void BrisdalSim::SetGameDescription(const std::string& text) {
  std::string description = text;
  if (description.empty()) {
    if (debug) engine::Debug::Log("START GAMEDESCRIPTION LOAD", this);
    // A session text that is present but empty still counts as found, so the resource is not
    // tried.
    if (const std::optional<std::string>& downloaded = JSMediator::GameDescription()) {
      description = *downloaded;
    } else {
      if (debug) engine::Debug::Log("LOADING GD FROM TEXT RESOURCE", this);
      // The module name is lower-cased for the path: a module "Galley" reads
      // "galley/GameDescription".
      const std::optional<std::string> resource = engine::Resources::LoadText(
          engine::ToLowerAscii(JSMediator::ModuleName()) + "/GameDescription");
      if (debug) {
        engine::Debug::Log(std::string("LOADED GameDescription ") + (resource ? "True" : "False"),
                           this);
      }
      // Without any description the session runs as an empty one.
      if (resource) description = *resource;
    }
  }
  try {
    // Naming SimDescription selects the applying overload. The catch covers parsing and applying
    // alike, and steps finished before a throw stay applied.
    SetGameDescription(SimDescription(description));
  } catch (const std::exception& error) {
    engine::Debug::LogError(std::string("The game description is not applied: ") + error.what(),
                            this);
  }
}

void BrisdalSim::SetGameDescription(const SimDescription& gameDescription) {
  // Loaded before any entry is registered below and, being the first step, even when the run time
  // turns out to be unusable.
  Dialogs::DialogCache::LoadAllDialogs();
  // A description without this key leaves the clock alone. With a value such as "ten" the method
  // ends at the error, before events and dialogs.
  if (gameDescription.ContainsKey("PlayTimeInSeconds")) {
    const std::string value = gameDescription.GetPropertyValue("PlayTimeInSeconds").value_or("");
    const std::optional<std::int32_t> seconds = engine::ParseInteger<std::int32_t>(value);
    if (!seconds) {
      engine::Debug::LogError("The game description's PlayTimeInSeconds is not a whole number: \"" +
                                  value + "\"; its game events and dialogs are not applied",
                              this);
      return;
    }
    // Without a storyline the run time is dropped with no log line, and events and dialogs still
    // apply.
    if (Core::Storyline* story = storyline_.Get()) story->OverrideRunTime(*seconds);
  }
  // An absent list leaves the driver's events as they are; a present one replaces its event
  // manager as a whole.
  if (const std::vector<std::string>* lines = gameDescription.GetGameEvents()) {
    auto events = GameEventCSVParser::ParseGameEvents(*lines);
    if (debug) {
      engine::Debug::Log(
          Extension::Log::Message(this, "Parsed " + std::to_string(events.size()) + " game events",
                                  engine::LogLevel::Message),
          this);
    }
    if (GameEventManagerDriver* driver = gameEventManager_.Get()) {
      driver->SetEventManager(std::make_shared<Core::GameEventManager>(events));
    } else {
      engine::Debug::LogWarning(
          "The game description has game events but the scene has no "
          "game-event driver",
          this);
    }
  }
  if (const std::vector<std::string>* dialogs = gameDescription.GetAvailableDialogs()) {
    // A hub not yet returned by Instance() may have no manager. An existing one is kept, so a
    // second description adds to its dialogs instead of starting over.
    if (!gameInteractionManager_) {
      gameInteractionManager_ = std::make_shared<Core::GameInteractionManager>();
    }
    for (const std::string& entry : *dialogs) {
      // The whole entry is the name unless a whole number follows the first semicolon. "A;3;x"
      // leaves "3;x", of which "3" is parsed: name "A", weight 3. "A;heavy" does not parse, so the
      // name stays "A;heavy" with weight 0.
      std::string name = entry;
      int weight = 0;
      if (const std::size_t at = entry.find(';'); at != std::string::npos) {
        const std::string rest = entry.substr(at + 1);
        if (const std::optional<std::int32_t> parsed =
                engine::ParseInteger<std::int32_t>(rest.substr(0, rest.find(';')))) {
          name = entry.substr(0, at);
          weight = *parsed;
        }
      }
      gameInteractionManager_->AddDialog(name, weight);
    }
  }
}

void BrisdalSim::SetGameDescription(const std::vector<std::string>* gameEvents,
                                    const std::vector<std::string>* availableDialogs) {
  // An empty description would still load the dialog library, so this returns before building one.
  if (!gameEvents && !availableDialogs) return;
  SimDescription::ListProperties lists;
  if (gameEvents) lists["GameEvents"] = *gameEvents;
  if (availableDialogs) lists["AvailableDialogs"] = *availableDialogs;
  // The lists hold no PlayTimeInSeconds, so the clock is untouched. Unlike the text form, this one
  // lets exceptions reach the caller.
  SetGameDescription(SimDescription(std::move(lists)));
}

void BrisdalSim::SetIsRunning(bool value) {
  // Lets an IsRunningChanged listener set the same value again without causing a loop.
  if (isRunning_.Value() == value) return;
  if (debug) engine::Debug::Log(TypeName() + ".IsRunning = " + (value ? "True" : "False"), this);
  // The value is set before the event is invoked, so an IsRunningChanged listener that reads
  // IsRunning() sees the new state.
  isRunning_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
  isRunningChanged_.Invoke(value);
}

// The returned id is what RemoveIsRunningChanged takes; a listener that captures an object must be
// removed before that object goes.
int BrisdalSim::AddIsRunningChanged(std::function<void(bool)> listener) {
  return isRunningChanged_.Add(std::move(listener));
}

void BrisdalSim::RemoveIsRunningChanged(int id) { isRunningChanged_.Remove(id); }

void BrisdalSim::SetCurrentLanguage(const std::string& value) {
  if (currentLanguage_ == value) return;
  // Stored even when empty: the hub then reports no language while Texts keeps its last one.
  currentLanguage_ = value;
  if (!value.empty()) Utilities::Texts::Instance().SetLanguage(value, false);
}

Core::Settings& BrisdalSim::Settings() { return Core::Settings::Instance(); }
ConsoleSystem::Console& BrisdalSim::Console() { return ConsoleSystem::Console::Instance(); }
Core::AudioManager& BrisdalSim::AudioManager() { return Core::AudioManager::Instance(); }
Core::FPSMaintainer& BrisdalSim::FPSMaintainer() { return Core::FPSMaintainer::Instance(); }
Core::IAudioClipProvider& BrisdalSim::AudioCollection() { return AudioCollectionBase::Current(); }

}  // namespace Core
