#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "game/scenarios/inspection_action_element.h"

namespace engine {
class SceneObject;
}

// One timed safety inspection of the galley or the workshop. It owns the fault spots below it,
// draws which of them are faulty this time (a set number per kind), makes the drawn ones blink
// and clickable, freezes every spot while one is examined, notices when every fault that counts
// has been dealt with, and at the end turns what was left unfixed into the learner's tags, game
// tags and relation changes. The inspection scenario owns the clock and calls these in order:
// SelectInspectionErrors and SwitchObjectsForSelected, ActivateTriggersSelectedElements, then,
// once AllAreFinished or the time is up, GenerateResults and DeActivateTriggersSelectedElements.
class InspectionOrganizer : public engine::Component {
 public:
  using Element = InspectionActionElement;
  using ErrorType = Element::InspectionErrorType;

  // The thinning of one kind stops after this many removals (so at most one more).
  static constexpr int kMostRemovals = 100;
  static constexpr const char* kFanFixed = "FanFixed";
  static constexpr const char* kShipIsBurning = "ShipIsBurning";
  static constexpr const char* kGalleyBurning = "GalleyBurning";
  static constexpr const char* kGalleySmoke = "GalleySmoke";
  static constexpr const char* kFitterInjured = "FitterInjured";
  static constexpr int kInjuryRelationChange = -20;
  static constexpr const char* kChapterEndPanel = "ChapterEndScreen";

  // --- scene settings
  bool isGalleyOrganizer = false;
  int numberOfFireItems = 0;
  int numberOfInjuryItems = 0;
  int numberOfAuditErrors = 0;
  int numberOfDistractions = 0;
  // The dialog whose nodes 0, 1, 2... are played, one per distraction taken up.
  std::string escalatingDialogName;

  // --- run-time state
  bool fanCleaned = false;
  bool allAreFinished = false;
  std::vector<engine::Ref<Element>> inpsectionElements;
  std::vector<engine::Ref<Element>> selectedInpsectionElements;
  engine::Ref<engine::SceneObject> wheelItem1, wheelItem2;
  int escalationDialogIterator = 0;

  InspectionOrganizer() = default;
  // A copy has collected and drawn nothing.
  InspectionOrganizer(const InspectionOrganizer& other);

  void SelectInspectionErrors();
  // At most `count` spots of the kind, chosen uniformly at random, in hierarchy order.
  std::vector<engine::Ref<Element>> GetRandomItemsByType(int count, ErrorType errorType);
  void SwitchObjectsForSelected();
  void ActivateTriggersSelectedElements();
  void DeActivateTriggersSelectedElements();
  void PauseAndCount();
  void UnPauseAndCheckIfFinished();
  // Plays the next node of the escalating dialog; false (with an error line) when it cannot be
  // played, so the distraction does not wait for an end that never comes.
  bool PlayEscalatingDialog();
  void GenerateResults();

  bool AllAreFinished() const { return allAreFinished; }
  bool FanCleaned() const { return fanCleaned; }
  void SetFanCleaned(bool value) { fanCleaned = value; }

  // The organizer of the galley (or of the workshop) among the loaded scenes, found by its room:
  // it lives in its location scene, which a scene-file link from the scenario cannot reach. Null,
  // with an error line, when that room's scene holds none.
  static InspectionOrganizer* FindLoaded(bool galley);

  // Seeds the draw. Unseeded, the first draw seeds it: with the app's global seed (`--seed`)
  // from that seed and the organizer's object name, so the draw does not depend on how much
  // randomness the run used before; without one from the engine's random source.
  void SeedDraw(std::uint32_t seed);

  void Start() override;

 private:
  std::vector<Element*> Drawn() const;
  int RandomIndex(int size);
  void GalleyResults(const std::vector<Element*>& drawn);
  void WorkshopResults(const std::vector<Element*>& drawn);

  engine::SeededRandom random_{0};
  bool seeded_ = false;
};
