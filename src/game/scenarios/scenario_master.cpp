/*
 * Runs the game one scenario at a time: it ends the current scenario, swaps the location scene
 * behind an optional blackout and starts the next. StartPart prepares a chapter and hands its
 * first scenario to StartScenarioByType, which sets up two chained waits, one to swap the scenes
 * and one to start the scenario once they are in place. InitializeNow has to fill the scenario
 * list before a type can be found. Scene operations still running sit in one process-wide list.
 * Static registration ties scene-file fields and button entries to the members, and the remaining
 * methods pass UI actions to panels, dialog and score.
 */
#include "game/scenarios/scenario_master.h"

#include <algorithm>
#include <array>

#include "app/persistent_call.h"
#include "app/settings.h"
#include "backend/playthroughs/playthrough.h"
#include "characters/character.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/autonome_npc_conversation.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/dialog_parser.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/image_effects.h"
#include "engine/render/material.h"
#include "engine/resources/assets.h"
#include "foundation/execute.h"
#include "game/scenarios/button_organizer.h"
#include "game/scenarios/character_getter.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/scenario_fields.h"
#include "game/shell/chapter_state_manager.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "game/shell/tolvan_story_line.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "ui/panels/i_supervised_panel.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/dialog_panel.h"
#include "ui/widgets/progress_bar.h"

namespace {

using Core::Utilities::Execute;
using Panels = Core::Gui::PanelSupervision::PanelSupervisor;

// The course module's identifier: six lower-case hexadecimal digits.
bool IsScenarioToken(const std::string& token) {
  // The ranges are spelled out because isxdigit would also take upper case. "0a1b2c" passes;
  // "C4F0B1" fails on its capitals and "c4f0b" on its length of five.
  return token.size() == 6 && std::all_of(token.begin(), token.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// A sky material, named or described; one that cannot be had keeps the sky already set.
std::function<void(ScenarioMaster&, const nlohmann::json&)> SkyField(
    std::shared_ptr<engine::Material> ScenarioMaster::*member, const std::string& field) {
  // The member pointer and field name are captured by value, as the closure outlives this call in
  // the type registry. The material is looked up before the assignment, so a throw leaves the
  // member untouched.
  return [member, field](ScenarioMaster& driver, const nlohmann::json& value) {
    auto material = engine::Materials::FromJson(value, "ScenarioMaster." + field);
    if (!material) throw std::invalid_argument("no such material: " + value.dump());
    driver.*member = std::move(material);
  };
}

// A whole number from `least` to `most`, `what` naming it in the error.
std::function<void(ScenarioMaster&, const nlohmann::json&)> WholeNumberField(
    int ScenarioMaster::*member, int least, int most, const std::string& what) {
  // A value that is not an integer is mapped to one below the range, so a single test refuses it
  // too: with 1 to 1000, 2.5 becomes 0 and fails. The subtraction and the comparison use long
  // long, so the lowest int cannot overflow and a large number is refused before the cast could
  // cut it down.
  return [=](ScenarioMaster& driver, const nlohmann::json& value) {
    const long long number = value.is_number_integer() ? value.get<long long>() : least - 1LL;
    if (number < least || number > most) {
      throw std::invalid_argument(value.dump() + " is not a " + what + " from " +
                                  std::to_string(least) + " to " + std::to_string(most));
    }
    driver.*member = static_cast<int>(number);
  };
}

// The driver's scene fields and the UI entries that scene buttons wire, in one place: the
// dialog camera's settings belong here too.
const bool kRegistered = [] {
  using M = ScenarioMaster;
  using namespace ScenarioFields;
  // This runs during static initialisation. The strings are the keys that scene files use, so a
  // member can be renamed freely, but changing a string, even the spelling defualtDirectionals,
  // cuts off the files that use it. The handlers written in this file refuse a value by throwing
  // before they assign, which is what keeps the default in place.
  engine::TypeRegistry::Register<M>("ScenarioMaster")
      .Field("startScenarioType", EnumField(&M::startScenarioType))
      .Field("tweakableTransform", ObjectField(&M::tweakableTransform))
      .Field("frontShipCamTrans", ObjectField(&M::frontShipCamTrans))
      .Field("advancedWater", ObjectField(&M::advancedWater))
      .Field("simpleWater", ObjectField(&M::simpleWater))
      .Field("skyLine", ObjectField(&M::skyLine))
      .Field("ripples", ObjectField(&M::ripples))
      .Field("defaultSkybox", SkyField(&M::defaultSkybox, "defaultSkybox"))
      .Field("alternativeSkybox", SkyField(&M::alternativeSkybox, "alternativeSkybox"))
      .Field("defualtDirectionals", ObjectField(&M::defualtDirectionals))
      .Field("alternativeDirectionals", ObjectField(&M::alternativeDirectionals))
      .Field("birdsParticle", ObjectField(&M::birdsParticle))
      .Field("fireWorks", ObjectField(&M::fireWorks))
      .Field("badWeather", ObjectField(&M::badWeather))
      .Field("rocks", ObjectField(&M::rocks))
      .Field("autonomeNpcConversation", ComponentField(&M::autonomeNpcConversation))
      .Field("scoreBar", ComponentField(&M::scoreBar))
      .Field("scenarioToken",
             [](M& driver, const nlohmann::json& value) {
               // A value that is not a string, such as 123456, already throws here, before its
               // form is looked at.
               const auto token = value.get<std::string>();
               // The platform refuses any other form; the default stays usable.
               if (!IsScenarioToken(token))
                 throw std::invalid_argument("\"" + token +
                                             "\" is not six lower-case hexadecimal digits");
               driver.scenarioToken = token;
             })
      .Field("debugButtons", &M::debugButtons)
      .Field("debugToolsAllowed", &M::debugToolsAllowed)
      .Field("debugUnlockCount", WholeNumberField(&M::debugUnlockCount, 1, 1000, "count"))
      // The dialog camera and look-at.
      .Field("EnableAutoCam",
             [](M& driver, const nlohmann::json& value) {
               // This field and EnableAutoLookAt go through their setters instead of writing a
               // member directly.
               driver.SetEnableAutoCam(value.get<bool>());
             })
      .Field("EnableAutoLookAt",
             [](M& driver, const nlohmann::json& value) {
               driver.SetEnableAutoLookAt(value.get<bool>());
             })
      .Field("stopLookAtForCurrentTalkingCharacter", &M::stopLookAtForCurrentTalkingCharacter)
      .Field("blendTime",
             [](M& driver, const nlohmann::json& value) {
               const auto seconds = value.get<float>();
               // Written as a negated comparison so that NaN, for which every ordering test is
               // false, is refused along with negative values. Zero is accepted.
               if (!(seconds >= 0)) throw std::invalid_argument("a blend takes no negative time");
               driver.blendTime = seconds;
             })
      .Field("headFocusPercent",
             WholeNumberField(&M::headFocusPercent, 0, 100, "whole percentage"));
  using Core::PersistentCall;
  // Adapts a method without parameters to the call form of the registry and drops the argument a
  // button may send. DebugLog is registered apart from these because it uses that argument.
  const auto entry = [](const char* name, void (M::*method)()) {
    PersistentCall::RegisterMethod<M>(
        name, [method](M& driver, const engine::Value&) { (driver.*method)(); });
  };
  entry("GoToNextEventOnCurrentScenario", &M::GoToNextEventOnCurrentScenario);
  entry("GoToNextEventOnCurrentScenarioAnyway", &M::GoToNextEventOnCurrentScenarioAnyway);
  entry("TurnDebugOn", &M::TurnDebugOn);
  entry("PopulateScenarioDropdown", &M::PopulateScenarioDropdown);
  entry("OnDropdownChanged", &M::OnDropdownChanged);
  entry("ResetAll", &M::ResetAll);
  entry("GoToENDScenario", &M::GoToENDScenario);
  entry("SwitchTimeScale", &M::SwitchTimeScale);
  PersistentCall::RegisterMethod<M>("DebugLog", [](M& driver, const engine::Value& text) {
    driver.DebugLog(text.ToString());
  });
  entry("HideReflection", &M::HideReflection);
  entry("EndDialog", &M::EndDialog);
  entry("PauseDialog", &M::PauseDialog);
  entry("UnPauseDialog", &M::UnPauseDialog);
  return true;
}();

// Gives the name at the enum's numeric position, or the number as text when it lies outside the
// table, so a log line can still show a bad value. The sign is tested before the cast to size_t,
// where -1 would become a huge index.
template <std::size_t N>
std::string NameIn(const std::array<const char*, N>& names, int value) {
  return value >= 0 && value < static_cast<int>(N) ? names[static_cast<std::size_t>(value)]
                                                   : std::to_string(value);
}

// Every asynchronous scene operation started through the driver, while it runs. Process-wide: it
// survives scene changes, including the menu scene's load of the game scene.
std::vector<std::shared_ptr<engine::AsyncOperation>>& Loads() {
  // A function-local static is built on first use, so it does not depend on the order in which
  // source files are initialised.
  static std::vector<std::shared_ptr<engine::AsyncOperation>> loads;
  return loads;
}

void DropFinishedLoads() {
  // Drops null entries and finished operations. Nothing removes an operation at the moment it
  // finishes, so this has to run before the list is read.
  std::erase_if(Loads(), [](const auto& op) { return !op || op->isDone(); });
}

// Holds a shared reference to the operation, so callers may ignore the returned pointer. A null
// from the engine is passed through and not stored.
std::shared_ptr<engine::AsyncOperation> Keep(std::shared_ptr<engine::AsyncOperation> op) {
  DropFinishedLoads();
  if (op) Loads().push_back(op);
  return op;
}

std::string LoadedSceneName(int index) {
  // The index is a position among the scenes loaded at this moment, not a SceneNames value. With
  // three scenes loaded, 0 to 2 are valid; 3 or -1 logs an error and gives an empty name.
  engine::Scene* scene = index >= 0 && index < engine::Scenes::sceneCount()
                             ? engine::Scenes::GetSceneAt(index)
                             : nullptr;
  if (!scene) {
    engine::Debug::LogError("No loaded scene at position " + std::to_string(index));
    return {};
  }
  return scene->name();
}

// A scene that is known but still loading counts as not loaded, which the waits in
// StartScenarioByType depend on.
bool SceneLoaded(const std::string& name) {
  engine::Scene* scene = engine::Scenes::GetSceneByName(name);
  return scene && scene->isLoaded();
}

}  // namespace

std::string ScenarioMaster::NameOf(Chapters value) {
  // The tables in these four functions are indexed by the enum's value, so their order has to
  // follow the enum. A value inserted in the middle needs its name at the same place.
  static constexpr std::array<const char*, 6> kNames = {"None",        "SignOn", "PreInspection",
                                                        "JobPlanning", "Audit",  "All"};
  return NameIn(kNames, static_cast<int>(value));
}

std::string ScenarioMaster::NameOf(SceneNames value) {
  // These names are also what LoadScene and UnloadScene hand to the engine, so each except "None"
  // has to match the name of a scene and not merely read well in a log.
  static constexpr std::array<const char*, kSceneNameCount> kNames = {
      "None",   "Bridge",   "Conference",   "Galley",    "Mess",
      "Office", "Workshop", "Ship_Harbour", "ShipFront", "ShipCrash"};
  return NameIn(kNames, static_cast<int>(value));
}

std::string ScenarioMaster::NameOf(ScenarioCharacters value) {
  static constexpr std::array<const char*, 10> kNames = {
      "Bosun", "Lookout", "Cadet", "ChCook", "Captain", "CE", "CO", "VHF", "Auditor", "None"};
  return NameIn(kNames, static_cast<int>(value));
}

std::string ScenarioMaster::NameOf(ScenarioType value) {
  // The 29 entries cover the values 0 to 28: 1 gives "Menu" and 18 "ScoreScreen", while 29 would
  // come back as the text "29".
  static constexpr std::array<const char*, 29> kNames = {"None",
                                                         "Menu",
                                                         "BridgeRadar",
                                                         "BridgeStress",
                                                         "Mess",
                                                         "MorningMeeting",
                                                         "CaptainsOffice",
                                                         "ShipIsBurning",
                                                         "SaftyInspectionGalley",
                                                         "SaftyInspectionWorkshop",
                                                         "MainMenu",
                                                         "ScenarioGrounded",
                                                         "Introduction",
                                                         "SuccessScreen",
                                                         "PreInspectionMeeting",
                                                         "MessPartThree",
                                                         "PlanJobMeeting",
                                                         "OfficeWorkOrderReaction",
                                                         "ScoreScreen",
                                                         "GalleyBurning",
                                                         "PreAuditMeeting",
                                                         "SmokeInGalley",
                                                         "OfficeLater",
                                                         "InspectionSuccess",
                                                         "WorkOrderSuccess",
                                                         "FinalScoreScreen",
                                                         "AuditWelcome",
                                                         "Epilogue",
                                                         "NotInUse"};
  return NameIn(kNames, static_cast<int>(value));
}

ScenarioMaster::ScenarioMaster() = default;

// The reference is resolved on each call, and null is returned when no object is set or it no
// longer exists, so callers check before use.
engine::Transform* ScenarioMaster::TweakableTransform() const {
  engine::SceneObject* object = tweakableTransform.Get();
  return object ? &object->GetTransform() : nullptr;
}

engine::Transform* ScenarioMaster::FrontShipCamTrans() const {
  engine::SceneObject* object = frontShipCamTrans.Get();
  return object ? &object->GetTransform() : nullptr;
}

void ScenarioMaster::OnOnDestroy() {
  // Without the cancel, the second wait would go on being polled: its condition returns false once
  // the driver is gone and so could not complete.
  CancelWaitingSwitch();
  // A freeze belongs to this driver's debug mode, which ends with it.
  if (!TimeScaleIsZero) engine::Time::SetTimeScale(1.0f);
  // Counterpart of RegisterDialogCamera in InitializeNow.
  UnregisterDialogCamera();
}

// ---------------------------------------------------------------- start-up and switching

void ScenarioMaster::InitializeNow() {
  // Cleared first, so a second call rebuilds the list instead of adding each scenario twice. The
  // list holds references, and its readers skip entries whose scenario has gone.
  scenarios.clear();
  for (ScenarioBase* scenario : Owner().GetComponentsInChildren<ScenarioBase>(false))
    scenarios.emplace_back(scenario);
  for (const auto& ref : scenarios) {
    if (ScenarioBase* scenario = ref.Get()) scenario->Owner().SetActive(false);
  }
  // The start comes after the list is filled, because StartScenarioByType finds its scenario
  // there, and after the scripts' objects are switched off, so that the switching-off cannot hit
  // the scenario just chosen.
  RegisterDialogCamera();
  StartScenarioByType(startScenarioType);
  Panels::Instance().HidePanel("ScenarioDropdown");
}

// Either wait may be null, as before the first switch, and then there is nothing to cancel.
// Resetting both pointers makes a repeated call harmless.
void ScenarioMaster::CancelWaitingSwitch() {
  if (waitForBlackOut_) waitForBlackOut_->Cancel();
  if (waitForScenes_) waitForScenes_->Cancel();
  waitForBlackOut_.reset();
  waitForScenes_.reset();
}

// Replaces the current scenario with the first one of the given type. The method returns before
// the new scenario runs: it shows the blackout if one is wanted and leaves the scene swap and the
// start to two waits. A call made while an earlier switch is still waiting takes its place.
void ScenarioMaster::StartScenarioByType(ScenarioType type) {
  auto& panels = Panels::Instance();
  panels.HidePanel("FadeTextPanel");
  if (debugButtons) {
    panels.ShowPanel("SuperSkipButton");
    panels.ShowPanel("SuperSkipALLButton");
  }
  // A switch still waiting for its blackout or scenes would otherwise start its scenario beside
  // this one.
  CancelWaitingSwitch();
  // This has to come before currentScenarioType is overwritten, since the scenario to end is
  // looked up by that type; the other way round, the new scenario would be ended.
  EndCurrentScenario();
  currentScenarioType = type;
  ScenarioBase* scenario = GetScenarioByType(type);
  if (!scenario) {
    engine::Debug::LogWarning("No scenario of type " + NameOf(type) +
                              "; the running one has ended and nothing starts");
    return;
  }
  const bool blackOut = scenario->ShowBlackOutOnStart();
  if (blackOut) panels.ShowPanel(kBlackOutPanel);
  // A scenario that belongs to All, such as a menu, leaves the current chapter as it was.
  if (scenario->BelongsToChapter() != Chapters::All) currentChapter = scenario->BelongsToChapter();

  const SceneNames scene = scenario->SceneToLoad();
  // The waits run later, when the script or the driver may have been destroyed, so they hold
  // references that can turn null instead of plain pointers.
  engine::Ref<ScenarioBase> target(scenario);
  engine::Ref<ScenarioMaster> self(this);
  // First wait: hold the scene swap until the blackout is fully shown, so the player does not see
  // the location change. Without a blackout the condition is true at once.
  waitForBlackOut_ = Execute::OnCondition(
      [blackOut] {
        if (!blackOut) return true;
        // A missing blackout was reported when it was to be shown; polling it stays quiet.
        auto& supervisor = Panels::Instance();
        // The existence test comes first so that GetPanel is not asked for a missing panel on each
        // poll. Being on its way to Shown is not enough.
        return supervisor.PanelExists(kBlackOutPanel) &&
               supervisor.GetPanel(kBlackOutPanel)->State() ==
                   Core::Gui::PanelSupervision::TransitionState::Shown;
      },
      [self, scene] {
        ScenarioMaster* master = self.Get();
        if (!master) return;
        // Going from Galley to Mess requests the load of Mess and then the unload of Galley. A
        // location already loaded is kept and not loaded twice. For None nothing is loaded and the
        // loaded locations are removed.
        if (!master->SceneIsLoaded(scene)) master->LoadScene(scene);
        master->UnloadAllScenesExexpt(scene);
      });
  // Second wait: start the scenario once the other locations are gone and its own is there.
  waitForScenes_ = Execute::OnCondition(
      [self, scene] {
        ScenarioMaster* master = self.Get();
        if (!master) return false;
        // The location scene is loaded by the first wait; until then this one holds off.
        if (master->waitForBlackOut_ && !master->waitForBlackOut_->HasExecuted()) return false;
        // None can be satisfied by the unloads alone, as SceneIsLoaded is false for it.
        return master->AllScenesIsUnloadedExexpt(scene) &&
               (scene == SceneNames::None || master->SceneIsLoaded(scene));
      },
      [self, target, blackOut, serial = ++switchSerial_] {
        ScenarioBase* s = target.Get();
        if (!s) return;
        // The scenario starts before unused assets are released, so what it has taken into use by
        // then still counts as used.
        s->StartScenario();
        engine::Assets::UnloadUnusedAssets();
        // A first event may already have asked for the next scenario; its blackout stays.
        ScenarioMaster* master = self.Get();
        // A switch numbered 4 hides the blackout only while switchSerial_ is still 4. If
        // StartScenario began another switch, the number is 5 and the blackout is left for that
        // switch to handle.
        if (blackOut && master && master->switchSerial_ == serial)
          Panels::Instance().HidePanel(kBlackOutPanel);
      });
}

void ScenarioMaster::EndCurrentScenario() {
  // Looks the scenario up by the type last asked for, not by whether it runs, so a scenario still
  // waiting for its scenes is ended as well. If no script has that type, nothing happens.
  if (ScenarioBase* scenario = GetScenarioByType(currentScenarioType)) scenario->EndScenario();
}

ScenarioMaster::ScenarioType ScenarioMaster::FirstScenarioOf(Chapters chapter) {
  // None and All are no playable chapters and give ScenarioType::None, which StartPart takes as
  // the sign to stop.
  switch (chapter) {
    case Chapters::SignOn:
      return ScenarioType::Introduction;
    case Chapters::PreInspection:
      return ScenarioType::PreInspectionMeeting;
    case Chapters::JobPlanning:
      return ScenarioType::MessPartThree;
    case Chapters::Audit:
      return ScenarioType::PreAuditMeeting;
    case Chapters::None:
    case Chapters::All:
      break;
  }
  return ScenarioType::None;
}

// Starts a chapter from its beginning: it clears character tags and unfinished scores, starts the
// playthrough report, sets ambience and panels, and then starts the first scenario. The clearing
// comes first, so the new chapter does not begin with leftovers of an earlier attempt.
void ScenarioMaster::StartPart(Chapters chapter) {
  currentChapter = chapter;
  for (auto& character : CharacterGetter::Instance().GetAllTolvanCharacters()) {
    if (Core::Character* c = character.Character.Get()) c->Tags.clear();
  }
  if (ChapterStateManager::Exists()) {
    ChapterStateManager::Instance().ClearScoresAndTagsForUnfinishedChapters(chapter);
  } else {
    engine::Debug::LogError("ScenarioMaster.StartPart: the scene has no chapter state manager",
                            this);
  }
  const ScenarioType first = FirstScenarioOf(chapter);
  // For None and All the method ends here: the tags and scores have been cleared and
  // currentChapter is set, but no playthrough, sound or scenario starts.
  if (first == ScenarioType::None) return;

  if (scenarioToken.empty()) {
    // The platform would refuse it; the chapter is played without a report.
    engine::Debug::LogError("ScenarioMaster.StartPart: no scenario token; no playthrough starts",
                            this);
  } else {
    Core::Backend::Playthrough::Start(scenarioToken);
  }
  auto& panels = Panels::Instance();
  auto& audio = Core::AudioManager::Instance();
  // SignOn alone sets the relations of Captain and CO to 20 and plays the ferry sound; the other
  // chapters leave relations as they are and play chipambience. The order of panels differs too:
  // SignOn hides the menu before asking for the blackout, the others afterwards.
  if (chapter == Chapters::SignOn) {
    auto& tracker = TolvanScoreAndTagTracker::Instance();
    tracker.SetCharacterRelation("Captain", 20);
    tracker.SetCharacterRelation("CO", 20);
    panels.HidePanel("MainMenuPanel");
    panels.ShowPanel("BlackOut");
    audio.PlayAmbienceByname("ferry", true, 3.0f, -1.0f);
  } else {
    audio.PlayAmbienceByname("chipambience", true, 3.0f, -1.0f);
    panels.ShowPanel("BlackOut");
  }
  // A missing effect has already been logged by CameraVignette, so it is simply skipped and the
  // chapter goes on.
  if (auto* vignette = CameraVignette(*this)) vignette->SetEnabled(false);
  if (chapter != Chapters::SignOn) panels.HidePanel("MainMenuPanel");
  StartScenarioByType(first);
}

// Walks from the player to its camera, the camera's transform and the effect on that object. A
// missing link turns the rest into null, so one warning covers them; it names the component passed
// in as who, and the caller has to check for null.
engine::VignetteAndChromaticAberration* ScenarioMaster::CameraVignette(
    const engine::Component& who) {
  Core::Player* player = Core::Player::Instance();
  Core::CustomCameraControl* camera = player ? player->CustomCameraControl() : nullptr;
  engine::Transform* cameraTransform = camera ? camera->GetCustomCamera() : nullptr;
  auto* effect =
      cameraTransform
          ? cameraTransform->Owner().GetComponent<engine::VignetteAndChromaticAberration>()
          : nullptr;
  if (!effect) {
    engine::Debug::LogWarning(who.TypeName() + ": the cinematic camera has no vignette effect",
                              &who);
  }
  return effect;
}

// Goes by IsRunning and not by currentScenarioType, so during a switch, after the old scenario has
// ended and before the new one starts, callers have to expect null.
ScenarioBase* ScenarioMaster::GetCurrentScenario() const {
  for (const auto& ref : scenarios) {
    if (ScenarioBase* scenario = ref.Get(); scenario && scenario->IsRunning()) return scenario;
  }
  return nullptr;
}

// The first match in list order wins, so of two scripts with the same type the later one is not
// reached through this lookup.
ScenarioBase* ScenarioMaster::GetScenarioByType(ScenarioType type) const {
  for (const auto& ref : scenarios) {
    if (ScenarioBase* scenario = ref.Get(); scenario && scenario->GetScenarioType() == type)
      return scenario;
  }
  return nullptr;
}

// ---------------------------------------------------------------- scene operations

std::shared_ptr<engine::AsyncOperation> ScenarioMaster::LoadSceneAsync(const std::string& scene,
                                                                       engine::LoadSceneMode mode) {
  return Keep(engine::Scenes::LoadSceneAsync(scene, mode));
}

std::shared_ptr<engine::AsyncOperation> ScenarioMaster::LoadSceneAsync(int index,
                                                                       engine::LoadSceneMode mode) {
  const std::string name = LoadedSceneName(index);
  // The position is turned into a name first, and a bad position gives null without asking the
  // engine for anything.
  return name.empty() ? nullptr : LoadSceneAsync(name, mode);
}

std::shared_ptr<engine::AsyncOperation> ScenarioMaster::UnloadSceneAsync(const std::string& scene) {
  return Keep(engine::Scenes::UnloadSceneAsync(scene));
}

std::shared_ptr<engine::AsyncOperation> ScenarioMaster::UnloadSceneAsync(int index) {
  // Resolved at the time of the call, because positions can shift as scenes come and go.
  const std::string name = LoadedSceneName(index);
  return name.empty() ? nullptr : UnloadSceneAsync(name);
}

// Unloads count as well as loads, and so do operations started by an earlier driver, as the list
// outlives a scene change.
bool ScenarioMaster::IsLoading() {
  DropFinishedLoads();
  return !Loads().empty();
}

std::size_t ScenarioMaster::PendingSceneOperations() {
  DropFinishedLoads();
  return Loads().size();
}

void ScenarioMaster::LoadScene(SceneNames scene) {
  if (scene == SceneNames::None) return;
  // Additive mode keeps the scene of this driver loaded beside the location. The returned
  // operation can be dropped because Keep holds it.
  LoadSceneAsync(NameOf(scene), engine::LoadSceneMode::Additive);
}

void ScenarioMaster::UnloadScene(SceneNames scene) {
  // An unload is requested only for a loaded scene, so the loops below may call this for locations
  // that are not there.
  if (scene == SceneNames::None || !SceneIsLoaded(scene)) return;
  UnloadSceneAsync(NameOf(scene));
}

bool ScenarioMaster::SceneIsLoaded(SceneNames scene) const {
  return scene != SceneNames::None && SceneLoaded(NameOf(scene));
}

bool ScenarioMaster::MasterSceneIsLoaded() const { return SceneLoaded(kMasterSceneName); }

// Starts at 1 because 0 is None. It goes through SceneNames and not through the loaded scenes, so
// a scene without a value there is not touched. With None as keep, no location is spared.
void ScenarioMaster::UnloadAllScenesExexpt(SceneNames keep) {
  for (int i = 1; i < kSceneNameCount; ++i) {
    const auto scene = static_cast<SceneNames>(i);
    if (scene != keep) UnloadScene(scene);
  }
}

// Covers the same range as UnloadAllScenesExexpt, so it turns true once the unloads requested
// there are done.
bool ScenarioMaster::AllScenesIsUnloadedExexpt(SceneNames keep) const {
  for (int i = 1; i < kSceneNameCount; ++i) {
    const auto scene = static_cast<SceneNames>(i);
    if (scene != keep && SceneIsLoaded(scene)) return false;
  }
  return true;
}

void ScenarioMaster::UnloadAllScenes() {
  // Starting at 0 does no harm, since UnloadScene returns at once for None.
  for (int i = 0; i < kSceneNameCount; ++i) UnloadScene(static_cast<SceneNames>(i));
}

void ScenarioMaster::ResetAndGoHome() {
  if (TolvanStoryLine* storyline = TolvanStoryLine::Current()) {
    storyline->ResetAndGoHome();
  } else {
    engine::Debug::LogError("ScenarioMaster.ResetAndGoHome: the scene has no game storyline", this);
  }
}

void ScenarioMaster::QuitToInitialMenu() {
  auto& audio = Core::AudioManager::Instance();
  audio.FadeOutAmbiance(0.5f, false);
  audio.FadeOutAmbiance(0.5f, true);
  Panels::Instance().ShowPanel(kBlackOutPanel);
  // The delay of 0.75 seconds is longer than the 0.5 second fades, so they have time to end before
  // Single mode replaces the loaded scenes. The lambda captures nothing and so does not depend on
  // this driver still existing.
  Execute::Delayed(
      0.75f, [] { engine::Scenes::LoadSceneAsync("InitialMenu", engine::LoadSceneMode::Single); });
}

void ScenarioMaster::PopulateScoreScreen() {
  // Exists is asked before Instance, so a scene without a manager ends in a logged error and no
  // score report.
  if (ChapterStateManager::Exists()) {
    ChapterStateManager::Instance().PopulateScoreScreen();
  } else {
    engine::Debug::LogError(
        "ScenarioMaster.PopulateScoreScreen: the scene has no chapter state "
        "manager; nothing is reported",
        this);
  }
}

// ---------------------------------------------------------------- presentation switches

void ScenarioMaster::ToggleMovieView(bool bordersOn) {
  // Both branches touch the same three things, borders, HUD and buttons, in opposite ways. A
  // change to one needs its mirror in the other, or the view does not come back as it was.
  auto& panels = Panels::Instance();
  if (bordersOn) {
    panels.ShowPanel("MovieBoarders");
    panels.HidePanel("Hud");
    ButtonOrganizer::Instance().HideButtons();
  } else {
    panels.HidePanel("MovieBoarders");
    panels.ShowPanel("Hud");
    ButtonOrganizer::Instance().ShowButtons();
  }
}

void ScenarioMaster::HideReflection() {
  Panels::Instance().HidePanel("ReflectionPanel");
  // The reflection can close between two scenarios, when none runs.
  if (ScenarioBase* scenario = GetCurrentScenario()) {
    scenario->RefectionIsClosing();
  } else {
    engine::Debug::LogWarning("The reflection closed while no scenario runs");
  }
  // Runs in both cases, so the HUD and buttons return even when no scenario was there to be told.
  ToggleMovieView(false);
}

void ScenarioMaster::EnableEmailView(bool enable) {
  auto& dialogs = Core::Dialogs::DialogManager::Instance();
  // The view may not change under a running dialog, so the request is refused and the current view
  // stays.
  if (dialogs.IsInDialog()) {
    engine::Debug::LogError("Can't switch panels");
    return;
  }
  const char* panelName = enable ? "EmailDialogPanel" : "DialogPanel";
  Core::Gui::PanelSupervision::ISupervisedPanel* panel = Panels::Instance().GetPanel(panelName);
  Core::Gui::DialogPanel* view =
      panel ? panel->SceneObject().GetComponentInChildren<Core::Gui::DialogPanel>(true) : nullptr;
  // A missing panel and a panel without a dialog view both end here, before SetDialogPanel, so the
  // manager keeps the view it had.
  if (!view) {
    engine::Debug::LogError(std::string("No dialog view on the panel ") + panelName);
    return;
  }
  dialogs.SetDialogPanel(view);
}

void ScenarioMaster::EndDialog() {
  auto& dialogs = Core::Dialogs::DialogManager::Instance();
  // Skipping the paused, ended or idle case keeps a button press outside a dialog without effect.
  if (dialogs.IsInDialog()) dialogs.EndDialog();
}

void ScenarioMaster::PauseDialog() {
  auto& dialogs = Core::Dialogs::DialogManager::Instance();
  if (!dialogs.IsInDialog()) return;
  // The parser is reached only while a dialog runs, and its frame can still be null then, so both
  // are tested.
  if (auto& frame = dialogs.Parser()->DialogFrame) frame->Pause();
}

void ScenarioMaster::UnPauseDialog() {
  auto& dialogs = Core::Dialogs::DialogManager::Instance();
  if (!dialogs.IsInDialog()) return;
  // Uses the same two tests as PauseDialog, so a resume that arrives after the dialog has ended
  // does nothing.
  if (auto& frame = dialogs.Parser()->DialogFrame) frame->DoResume();
}

void ScenarioMaster::SetDialogPauseMode(bool value) {
  dialogPauseMode_ = value;
  auto& settings = Core::Settings::Instance();
  // True sets both waits to 0 and false sets both to 2. The values go into the shared settings, so
  // they replace what was set there before and apply beyond this driver.
  settings.minNPCDialogBoxDisplayWaitTime = value ? 0.0f : 2.0f;
  settings.dialogSelectionBoxDelay = value ? 0 : 2;
}

void ScenarioMaster::SetTotalScore(int value) {
  // The score is set through the property with this driver as its owner and the change event
  // attached. The bar is updated afterwards and is optional: without one the score is still kept.
  totalScore_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
  if (Core::Gui::ProgressBar* bar = scoreBar.Get()) bar->SetValue(static_cast<float>(value));
}

void ScenarioMaster::GoToNextEventOnCurrentScenario() {
  // A next button can be pressed between two scenarios, when none runs.
  if (ScenarioBase* scenario = GetCurrentScenario()) {
    scenario->DoNextStoryEvent();
  } else {
    engine::Debug::LogWarning("No running scenario to step");
  }
}

// Does the same as the method above. Both names are registered as button entries, so removing
// either would break the buttons wired to it.
void ScenarioMaster::GoToNextEventOnCurrentScenarioAnyway() { GoToNextEventOnCurrentScenario(); }
