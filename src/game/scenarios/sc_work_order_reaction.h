#pragma once

#include <cstdint>
#include <string>

#include "game/scenarios/sc_captains_office.h"

// The job-planning chapter's last talk: the Captain, typing at his desk, hears about the work
// order. On leaving, his relation to the learner follows what the chapter's dialogs recorded (the
// monkey fixed, someone injured), and the chapter's success screen follows.
class ScPartThreeOfficeReaction : public CaptainsOfficeTalk {
 public:
  static constexpr const char* kGoToMess = "_GoToMess";
  static constexpr const char* kDialog = "73_WorkOrderReaction";
  static constexpr const char* kMonkeyFixed = "monkeyfixed";
  static constexpr const char* kInjury = "injury";
  static constexpr std::int32_t kRelationStep = 20;

  ScPartThreeOfficeReaction()
      : CaptainsOfficeTalk({"03_Door_WorkOrderReaction", kDialog, kGoToMess, false}) {}

  // The change of the Captain's relation for the recorded tags: +20 with the monkey fixed, else
  // -20, and 40 less again with an injury. Not clamped.
  static std::int32_t RelationChange(bool monkeyFixed, bool injury);

 protected:
  void Leave() override;
};
