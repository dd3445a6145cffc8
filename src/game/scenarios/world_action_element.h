#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/message.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/scenarios/button_organizer.h"
#include "game/scenarios/examination_view.h"
#include "game/scenarios/scenario_master.h"

class ScenarioBase;

namespace Core {
class Character;
}

namespace engine {
class AudioSource;
class SceneObject;
class Transform;
}  // namespace engine

// A thing in a room that the learner can use: a ringing telephone, a calling radio, a coffee
// machine, a crew member to be questioned. A world button (or an inspection's trigger) opens it:
// the cinematic camera moves to it, its title and explanation show on "InspectText" and the
// action wheel offers its options. Acting starts its dialog half a second later and ends its
// sound; ignoring hands the story back to the scenario. Inspection faults derive from it and
// replace the option and end handling.
class WorldActionElement : public engine::Component {
 public:
  using Pair = ButtonOrganizer::Pair;
  using ScenarioCharacters = ScenarioMaster::ScenarioCharacters;

  static constexpr const char* kInspectPanel = ExaminationView::kInspectPanel;
  static constexpr const char* kInspectChild = "InspectTrans";
  static constexpr const char* kAlreadyDecided = ExaminationView::kAlreadyDecided;
  static constexpr float kLowVolume = 0.1f;
  static constexpr float kDialogDelay = 0.5f;
  static constexpr float kCameraBlendSeconds = 3.0f;

  // --- scene settings
  // Text key of "title:explanation".
  std::string localizedTitleAndInspect;
  std::string actionTitle;
  std::string inspectString;
  std::string dialogName;
  bool usePhoneFilter = false;
  // The action wheel's option buttons this element offers.
  std::vector<engine::Ref<engine::SceneObject>> wheelItems;
  // Where the cinematic camera goes (held through its object); unset: the direct child
  // "InspectTrans".
  engine::Ref<engine::SceneObject> inspectTransform;
  // Whose mouth follows the element's sound.
  ScenarioCharacters lipsyncAudioToCharacter = ScenarioCharacters::None;

  WorldActionElement() = default;
  // A copy is idle and listens to nothing.
  WorldActionElement(const WorldActionElement& other);
  ~WorldActionElement() override;

  // Opens the element. `pair` is the button pair it was opened through; null from a trigger.
  virtual void ShowOptions(Pair pair);
  // DIALOG_END while the element runs: the first one after opening ends the run, whichever
  // dialog it was.
  virtual void DialogEndHandler(const Core::MessageSystem::MessageData& payload);
  // The action wheel's callback.
  virtual void AnOptionHasBeenClicked(const std::string& actionName);

  // Starts (once; a playing sound is not restarted) or stops the element's sound.
  void ToggleAudio(bool play);
  // Turns the sound down to 0.1 or back to its own volume. Virtual so that test doubles of the
  // button organizer's elements can record it.
  virtual void ToggleVolume(bool low);
  // The text after the last ":" of `tag`, or the whole tag.
  static std::string GetSubTag(const std::string& tag);
  // The scenario's characters that are there.
  static std::vector<Core::Character*> ScenarioCast(const ScenarioBase& scenario);

  bool IsDone() const { return isDone_; }
  void SetIsDone(bool value) { isDone_ = value; }
  bool IsRunning() const { return isRunning_; }
  void SetIsRunning(bool value) { isRunning_ = value; }
  engine::AudioSource* GetAudioSource() const { return audioSource_.Get(); }
  float OriginalVolume() const { return originalVolume_; }
  const Pair& CurrentButtonPair() const { return currentButtonPair_; }

  void Start() override;
  void OnDestroy() override;

 protected:
  // The dialog step, half a second after acting.
  void StartElementDialog();
  void RegisterDialogEnd();
  void UnregisterDialogEnd();
  // The scenario that runs now, or null with a warning naming what was dropped: buttons, wheels
  // and triggers outlive scenarios, and a choice made between two of them reaches none.
  ScenarioBase* RunningScenario(const std::string& what) const;
  // Each character's rig (found under its archetype name) looks at the cinematic camera.
  static void CastLooksAtCamera(const std::vector<Core::Character*>& characters);
  // Starts `dialog` between the learner and the running scenario's characters, who then look at
  // the cinematic camera; false when no scenario runs or the dialog does not start.
  bool StartDialogWithCast(const std::string& dialog);

  Pair currentButtonPair_;

 private:
  // The run ends without a dialog end: no scenario to talk with, or the dialog did not start.
  void EndRun();

  engine::Ref<engine::AudioSource> audioSource_;
  float originalVolume_ = 1;
  bool isDone_ = false;
  bool isRunning_ = false;
  bool listening_ = false;
};
