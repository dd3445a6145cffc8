/*
 * Takes one usable object from its opening to the end of its dialog. ShowOptions turns the other
 * offered sounds down, fills the wheel, moves the camera, shows the inspect text and starts
 * listening for DIALOG_END. The wheel's choice comes back to AnOptionHasBeenClicked: acting marks
 * the element done and starts its dialog after a delay, while "Ignore" goes on with the story and
 * leaves the element open to another try. isRunning_ spans the time from opening to the end,
 * isDone_ records that the learner acted, and EndRun undoes what the run had switched.
 */
#include "game/scenarios/world_action_element.h"

#include <nlohmann/json.hpp>

#include "app/data_carrier.h"
#include "app/message_bus.h"
#include "app/message_listener.h"
#include "characters/character.h"
#include "characters/fuse_character_setup.h"
#include "characters/lipsync_manager.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/dialog_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "foundation/execute.h"
#include "foundation/texts.h"
#include "game/scenarios/action_wheel.h"
#include "game/scenarios/character_getter.h"
#include "game/scenarios/examination_view.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/scenario_fields.h"
#include "player/custom_camera_control.h"
#include "player/player.h"

namespace {

using Core::MessageSystem::Message;
using Core::MessageSystem::MessageData;
using Core::MessageSystem::MessageListener;
using E = WorldActionElement;
using J = nlohmann::json;

// Registering and unregistering both build their listener here, so both name the same object and
// member. The handler is virtual, so a derived class's override is the one that runs.
MessageListener DialogEndListener(E& element) {
  return MessageListener::Member(&element, &E::DialogEndHandler);
}

const bool kRegistered = [] {
  engine::TypeRegistry::Register<E>("WorldActionElement")
      .Field("localizedTitleAndInspect", &E::localizedTitleAndInspect)
      .Field("actionTitle", &E::actionTitle)
      .Field("inspectString", &E::inspectString)
      .Field("dialogName", &E::dialogName)
      .Field("usePhoneFilter", &E::usePhoneFilter)
      .Field("wheelItems", ScenarioFields::ObjectListField(&E::wheelItems))
      .Field("inspectTransform",
             [](E& e, const J& v) { e.inspectTransform = ScenarioFields::RequireObject(v); })
      .Field("lipsyncAudioToCharacter", ScenarioFields::EnumField(&E::lipsyncAudioToCharacter));
  return true;
}();

}  // namespace

// Copies the scene settings alone. The button pair, the sound and the flags stay at their
// defaults: a copied listening_ would claim a registration that belongs to the other object.
WorldActionElement::WorldActionElement(const WorldActionElement& other)
    : engine::Component(other),
      localizedTitleAndInspect(other.localizedTitleAndInspect),
      actionTitle(other.actionTitle),
      inspectString(other.inspectString),
      dialogName(other.dialogName),
      usePhoneFilter(other.usePhoneFilter),
      wheelItems(other.wheelItems),
      inspectTransform(other.inspectTransform),
      lipsyncAudioToCharacter(other.lipsyncAudioToCharacter) {}

WorldActionElement::~WorldActionElement() = default;

void WorldActionElement::Start() {
  if (!inspectTransform) inspectTransform = Owner().FindChild(kInspectChild);
  audioSource_ = Owner().GetComponent<engine::AudioSource>();
  // Remembered before the element is first turned down, since ToggleVolume(false) goes back to
  // this value.
  if (engine::AudioSource* source = audioSource_.Get()) originalVolume_ = source->volume();

  if (localizedTitleAndInspect.empty()) return;
  const std::string text = Core::Utilities::Texts::Instance().GetText(localizedTitleAndInspect);
  // "Telephone:It keeps ringing:dropped" gives the title "Telephone" and the explanation "It keeps
  // ringing"; what follows the second colon is left out. A text without a colon leaves the strings
  // set in the scene as they are.
  const std::size_t first = text.find(':');
  if (first != std::string::npos) {
    const std::size_t second = text.find(':', first + 1);
    actionTitle = text.substr(0, first);
    inspectString = text.substr(
        first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  }
}

// The listener was made from a plain pointer to this element, so it has to go before the element
// does.
void WorldActionElement::OnDestroy() { UnregisterDialogEnd(); }

void WorldActionElement::ToggleAudio(bool play) {
  engine::AudioSource* source = audioSource_.Get();
  if (!source) return;
  if (!play) {
    source->Stop();
    return;
  }
  // Returns before the lip-sync step as well: the character's mouth may be following another
  // source by now.
  if (source->isPlaying()) return;
  source->Play();
  if (lipsyncAudioToCharacter == ScenarioCharacters::None) return;
  CharacterGetter::TolvanCharacter* record =
      CharacterGetter::Instance().GetC(ScenarioMaster::NameOf(lipsyncAudioToCharacter));
  Core::LipsyncManager* lipsync = record ? record->LipsyncManager.Get() : nullptr;
  if (lipsync) {
    lipsync->StartLipsync(source);
  } else if (record) {
    engine::Debug::LogWarning("WorldActionElement " + Owner().Name() + ": " +
                                  ScenarioMaster::NameOf(lipsyncAudioToCharacter) +
                                  " has no lip-sync",
                              this);
  }
}

void WorldActionElement::ToggleVolume(bool low) {
  if (engine::AudioSource* source = audioSource_.Get())
    source->SetVolume(low ? kLowVolume : originalVolume_);
}

std::string WorldActionElement::GetSubTag(const std::string& tag) {
  const std::size_t last = tag.rfind(':');
  return last == std::string::npos ? tag : tag.substr(last + 1);
}

void WorldActionElement::RegisterDialogEnd() {
  ExaminationView::RegisterOnce(listening_, Message::Type::DIALOG_END, DialogEndListener(*this));
}

void WorldActionElement::UnregisterDialogEnd() {
  ExaminationView::UnregisterOnce(listening_, Message::Type::DIALOG_END, DialogEndListener(*this));
}

void WorldActionElement::ShowOptions(Pair pair) {
  currentButtonPair_ = std::move(pair);
  if (isDone_) {
    // Done but still running means that the dialog is pending or under way; the click then passes
    // without a word. The notice is for an element whose run has ended.
    if (!isRunning_) ExaminationView::SayAlreadyDecided();
    return;
  }
  // Only an element that opens turns the others down: a decided one shows no options, and
  // nothing would bring their sounds back up.
  ButtonOrganizer::Instance().ToggleItemVolume(true, currentButtonPair_);
  isRunning_ = true;
  ScenarioMaster::Instance().ToggleMovieView(true);
  ActionWheel::Instance().PoplulateWheel(wheelItems,
                                         [self = engine::Ref<E>(this)](const std::string& name) {
                                           // The wheel may outlive the element, so the callback
                                           // holds a Ref and does nothing once that yields null.
                                           if (E* element = self.Get())
                                             element->AnOptionHasBeenClicked(name);
                                         });
  if (engine::SceneObject* destination = inspectTransform.Get()) {
    Core::CustomCameraControl::Instance().MoveTo(destination->GetTransform(), kCameraBlendSeconds,
                                                 false, true);
  } else {
    engine::Debug::LogWarning(
        "WorldActionElement " + Owner().Name() + ": no inspect position; the camera stays", this);
  }
  ExaminationView::ShowInspectText(actionTitle, inspectString, "WorldActionElement", this);
  RegisterDialogEnd();
}

// Acting and "Ignore" are the two outcomes; another name just closes the wheel.
void WorldActionElement::AnOptionHasBeenClicked(const std::string& actionName) {
  engine::Debug::Log("Calling: " + actionName, this);
  ActionWheel::Instance().CloseWheel();
  ButtonOrganizer& organizer = ButtonOrganizer::Instance();
  if (actionName == "Call" || actionName == "Talk" || actionName == "Answer" ||
      actionName == "Pry" || actionName == "Discuss") {
    // Set at the click and not at the dialog's start, so that opening the element again during the
    // delay offers no second choice.
    isDone_ = true;
    Core::Utilities::Execute::Delayed(kDialogDelay, [self = engine::Ref<E>(this)] {
      if (E* element = self.Get()) element->StartElementDialog();
    });
    // Pry and Discuss are reported to the scenario as well; the other three lead to the dialog
    // alone.
    if (actionName == "Pry" || actionName == "Discuss")
      ButtonOrganizer::SendToCurrentScenario(actionName);
    ToggleAudio(false);
    organizer.DestroyButtonPair(currentButtonPair_);
  } else if (actionName == "Ignore") {
    // No pair is exempt here, so the sounds of the offered elements come back up together.
    organizer.ToggleItemVolume(false, nullptr);
    organizer.ShowButtons();
    if (ScenarioBase* scenario = RunningScenario("the next story event"))
      scenario->DoNextStoryEvent();
    ScenarioMaster::Instance().ToggleMovieView(false);
    // isDone_ stays false, so an ignored element can be opened again.
    isRunning_ = false;
  }
}

ScenarioBase* WorldActionElement::RunningScenario(const std::string& what) const {
  ScenarioBase* scenario =
      ScenarioMaster::Exists() ? ScenarioMaster::Instance().GetCurrentScenario() : nullptr;
  if (!scenario) {
    engine::Debug::LogWarning(
        "WorldActionElement " + Owner().Name() + ": no scenario runs; " + what + " dropped", this);
  }
  return scenario;
}

// Drops null entries, so that users of the list, such as CastLooksAtCamera, can dereference its
// characters without a check.
std::vector<Core::Character*> WorldActionElement::ScenarioCast(const ScenarioBase& scenario) {
  std::vector<Core::Character*> characters;
  for (Core::Character* character : scenario.GetScenarioCharactersList())
    if (character) characters.push_back(character);
  return characters;
}

// A missing camera ends the step, and a character without a record or a rig is passed over;
// neither stops the dialog.
void WorldActionElement::CastLooksAtCamera(const std::vector<Core::Character*>& characters) {
  engine::Transform* eyes = Core::CustomCameraControl::Instance().GetCustomCamera();
  if (!eyes) return;
  CharacterGetter& registry = CharacterGetter::Instance();
  for (Core::Character* character : characters) {
    CharacterGetter::TolvanCharacter* record = registry.GetC(character->Archetype());
    Core::FuseCharacterSetup* rig = record ? record->FuseCharacterSetup.Get() : nullptr;
    if (rig) rig->StartLookAt(eyes);
  }
}

bool WorldActionElement::StartDialogWithCast(const std::string& dialog) {
  ScenarioBase* scenario = RunningScenario("the dialog " + dialog);
  if (!scenario) return false;
  const std::vector<Core::Character*> characters = ScenarioCast(*scenario);
  // The same cast goes to the dialog and then to the camera step, which is reached only if the
  // dialog started; after a failed start nobody is turned.
  if (!Core::Dialogs::DialogManager::Instance().StartDialog(dialog, Core::Player::Instance(),
                                                            characters))
    return false;
  CastLooksAtCamera(characters);
  return true;
}

void WorldActionElement::StartElementDialog() {
  // Set before the dialog starts, so that its first line can already pass through the filter. If
  // the start fails, EndRun clears it again.
  if (usePhoneFilter) Core::AudioManager::Instance().SetUsePhoneFilterforNpc(true);
  const bool started = StartDialogWithCast(dialogName);
  // The click has already stopped the sound; this stops one that was started again during the
  // delay.
  if (engine::AudioSource* source = audioSource_.Get()) source->Stop();
  if (!started) {
    engine::Debug::LogWarning("WorldActionElement " + Owner().Name() + ": the dialog " +
                                  dialogName + " did not start; the element's run ends",
                              this);
    EndRun();
  }
}

// Reached from a dialog's end and from a failed start. It leaves isDone_ alone, so the decision
// stands, and it clears the phone filter whether or not this element set it.
void WorldActionElement::EndRun() {
  UnregisterDialogEnd();
  Core::AudioManager::Instance().SetUsePhoneFilterforNpc(false);
  isRunning_ = false;
  // The others were turned down while this one was examined; its run is over, so they sound
  // again (otherwise only an "Ignore" would ever bring them back).
  ButtonOrganizer::Instance().ToggleItemVolume(false, nullptr);
}

void WorldActionElement::DialogEndHandler(const MessageData& /*payload*/) {
  // "Ignore" does not unregister, so the end of a later dialog can still arrive here. Going on
  // would turn up sounds that another open element had turned down.
  if (!isRunning_) return;
  EndRun();
}
