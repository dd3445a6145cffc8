#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/story_steps.h"

class FunnyItem;
class WorldActionElement;

// The first chapter's bridge watch: the Captain hands the watch over and leaves, the learner
// greets the lookout and watches; the Captain storms back in angry and the learner decides what
// to tell him. From then on the bridge is free to walk: the tags the dialogs set offer the
// answer to the Captain, talks with the lookout, e-mails on the laptop and a cup from the
// (broken) coffee machine. Once the learner has had coffee and one other talk, the storm follows.
class ScPartOneBridgeNormal : public ScenarioBase {
 public:
  // The scripted part, in its order.
  static constexpr const char* kEnter = "_Enter";
  static constexpr const char* kBridgeHandoverEnd = "BridgeHandoverEnd";
  static constexpr const char* kGreetLookout = "_GreetLookout";
  static constexpr const char* kReadyToObserve = "ReadyToObserve";
  static constexpr const char* kObserveLookout = "_ObserveLookout";
  static constexpr const char* kCaptainEnters = "_CaptainEnters";
  static constexpr const char* kDecide = "DecideWhatToSayToCaptain";
  // The free walk and what it offers.
  static constexpr const char* kTalkToCaptainNow = "TalkToCaptainNow";
  static constexpr const char* kWalkAround = "WalkAroundAndInteract";
  static constexpr const char* kTalkToLookout = "TalkToLookout";
  static constexpr const char* kTrustedLookoutTalk = "TrustedLookoutTalk";
  static constexpr const char* kEmailTheCaptain = "EmailTheCaptain";
  static constexpr const char* kEmailHeadOffice = "EmailHeadOffice";
  static constexpr const char* kDrinkCoffee = "_DrinkCoffee";
  static constexpr const char* kCoffeeBrokenLookout = "CoffeeBrokenLookout";
  static constexpr const char* kCoffeeBrokenCaptain = "CoffeeBrokenCaptain";
  static constexpr const char* kGoToStress = "GoToStress";
  // Set when the learner promises the Captain a talk later; the success screen reads it.
  static constexpr const char* kWillTalkLater = "willTalkToCaptainLater";
  // The Captain's dialog, which must end with a deciding tag.
  static constexpr const char* kCaptainsDialog = "70_TheCaptain01";
  static constexpr float kObserveSeconds = 30;
  static constexpr float kCaptainEntersAfter = 5;
  static constexpr float kTrustTalkAfter = 5;

  // --- scene settings
  // The coffee machine, opened by the coffee button.
  engine::Ref<WorldActionElement> coffeMaker;
  // The bridge telephone; placed for the scene's sake, the script does not use it.
  engine::Ref<WorldActionElement> phoneCaptain;

  // --- state: false in a new scene and never reset by the script
  // The Captain has been sent out once during the free walk.
  bool captainHasLeft = false;
  bool coffeeSpawned = false;
  bool coffeeDone = false;
  bool trustTalkButtonSpawned = false;
  // At least one talk other than the coffee talks has happened.
  bool noneCoffeeDialogsDone = false;
  // The active funny items on the scenario's object and below, collected at each start.
  std::vector<engine::Ref<FunnyItem>> funnyItems;

  // The base start, then the funny items are collected.
  void StartScenario() override;
  // Ends like any scenario and takes the watch's buttons and radio with it, so the storm starts
  // from a clean set.
  void EndScenario() override;
  // Any event but those of the table does nothing beyond the shift.
  void DoNextStoryEvent() override;
  void ActionReceived(const std::string& action) override;
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override;
  // Chooses the pending event from the learner's tags when a dialog ends; without a deciding tag
  // the pending event stays (the step that started the dialog runs again) and false is returned.
  bool SetStoryEventByCondition();

 private:
  struct Event;
  struct Decision;

  void FirstScenarioEvent();
  void Enter();
  void BridgeHandoverEnd();
  void GreetLookout();
  void ReadyToObserve();
  void ObserveLookout();
  void CaptainEnters();
  void Decide();
  void TalkToCaptainNow();
  void WalkAround();
  void TalkToLookout();
  void TrustedLookoutTalk();
  void Email();
  void DrinkCoffee();
  void CoffeeBrokenLookout();
  void CoffeeBrokenCaptain();
  void GoToStress();
  // The Captain leaves by the door: it slams, opens after 3 s and closes after 4.5 s.
  void CaptainLeaves();
  void DeactivateLaptop();

  BridgeSteps steps_{*this};
  bool emailView_ = false;
};
