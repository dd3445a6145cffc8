/*
 * Runs the closing scene as a chain of story events, each handled by a method that schedules timed
 * steps. The walk-up table drives the first event: each entry becomes a walk with its own arrival
 * test, and the entry whose `within` is 0 starts the crate on arrival. The crate event leaves the
 * rockets pending for the end of its line to release, while the events after that follow by timer.
 * Delayed steps fetch characters and scene objects again when they fire.
 */
#include "game/scenarios/sc_epilogue.h"

#include <memory>

#include "characters/character.h"
#include "characters/fuse_character_setup.h"
#include "dialogs/autonome_npc_conversation.h"
#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tween_animation.h"
#include "game/scenarios/scenario_fields.h"
#include "game/scenarios/scenario_master.h"

namespace {

using E = ScEpilog;
using Record = CharacterGetter::TolvanCharacter;

// The initialiser runs for its side effect. The strings are independent of the C++ names, so
// renaming a member leaves its registered field name unchanged.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<E>("ScEpilog")
      .BaseType<ScenarioBase>()
      .Field("autonomeNpcConversation", ScenarioFields::ComponentField(&E::autonomeNpcConversation))
      .Field("craneBottlesTweener", ScenarioFields::ComponentField(&E::craneBottlesTweener))
      .Field("beerCrate", ScenarioFields::ObjectField(&E::beerCrate));
  return true;
}();

// Looks in the crowd start one after the other, each within a second.
constexpr float kStagger = 1.0f;

float Draw() { return engine::Random::Range(0.0f, kStagger); }

}  // namespace

const std::vector<ScEpilog::WalkUp>& ScEpilog::WalkUps() {
  static const std::vector<WalkUp> kWalkUps{
      {"Cadet", 10, true, 0, 1, 1}, {"Bosun", 13, true, -1, 2, 1}, {"Lookout", 17, true, -1, 3, 1},
      {"CE", 19, false, -1, 4, 1},  {"CO", 24, true, -1, 5, 2},    {"Captain", 25, false, -1, 6, 0},
  };
  return kWalkUps;
}

void ScEpilog::DoNextStoryEvent() {
  ScenarioBase::DoNextStoryEvent();
  const std::string event = CurrentStoryEvent();
  if (event == kFirstScenarioEvent) {
    FirstScenarioEvent();
  } else if (event == kLowerBeerBottles) {
    LowerBeerBottles();
  } else if (event == kFireRockets) {
    FireRockets();
  } else if (event == kDoBlackOut) {
    DoBlackOut();
  } else if (event == kGoToFinalScreens) {
    // Despite its name, this event leaves for the initial menu.
    ScenarioMaster::Instance().QuitToInitialMenu();
  }
}

// No action is matched by name here. With the rockets pending, an unknown "_Dance" is logged and
// still sets them off.
void ScEpilog::ActionReceived(const std::string& action) {
  if (!IsRunning()) return;
  ScenarioBase::ActionReceived(action);
  steps_.RoomAction(action);
}

void ScEpilog::DialogEndHandler(const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  ScenarioBase::DialogEndHandler(payload);
  steps_.RoomDialogEnd({kEnter});
}

// The crane is whatever object carries the tween. A non-null result therefore also tells the
// caller that craneBottlesTweener can be used without another test.
engine::SceneObject* ScEpilog::Crane() const {
  engine::TweenAnimation* tween = craneBottlesTweener.Get();
  if (!tween) engine::Debug::LogWarning("ScEpilog: no crane tween; the crane is skipped");
  return tween ? &tween->Owner() : nullptr;
}

std::vector<std::string> ScEpilog::Crew(const std::string& but) const {
  std::vector<std::string> crew;
  for (const WalkUp& walker : WalkUps()) {
    if (walker.who != but) crew.emplace_back(walker.who);
  }
  return crew;
}

// The walk-up passes `announced` as false so that its lines don't move the story on; the crate's
// line passes true because its end must release the rockets.
void ScEpilog::Line(int node, bool announced) const {
  steps_.Conversation(autonomeNpcConversation.Get(), kDialog, node, true, announced);
}

void ScEpilog::StaggeredLook(const std::vector<std::string>& who, engine::Transform* target) const {
  if (!target) return;
  // The delay can last up to a second, so the owner is held by reference and tested again when the
  // look starts; a raw transform could dangle by then.
  engine::Ref<engine::SceneObject> held(&target->Owner());
  for (const std::string& name : who) {
    steps_.After(Draw(), [this, name, held] {
      engine::SceneObject* object = held.Get();
      if (!object) return;
      WithCharacter(name, [object](Record& record) {
        if (Core::FuseCharacterSetup* rig = record.FuseCharacterSetup.Get())
          rig->LookAtTrans(&object->GetTransform(), true);
      });
    });
  }
}

void ScEpilog::StaggeredLookAtHead(const std::vector<std::string>& who,
                                   const std::string& whose) const {
  for (const std::string& name : who)
    steps_.After(Draw(), [this, name, whose] { steps_.LookAtHead(name, whose); });
}

void ScEpilog::FirstScenarioEvent() {
  if (engine::SceneObject* crane = Crane()) crane->SetActive(false);
  steps_.Hide("DialogPanel");
  steps_.Hide("Hud");
  steps_.Ambience("introMusic", 1, 0.5f);
  for (Core::Character* character : GetScenarioCharactersList()) {
    if (!character) continue;  // reported by the registry
    engine::Transform& transform = character->Owner().GetTransform();
    // Relative to the current scale: 1 becomes 0.75, and a second run would make it 0.5625.
    transform.SetLocalScale(transform.localScale() * 0.75f);
  }
  steps_.CameraTrackBetween("Initial", "FinalDestination", "CamLookAt1", 8);
  for (const WalkUp& walker : WalkUps())
    steps_.After(walker.at, [this, &walker] { StartWalk(walker); });
}

void ScEpilog::StartWalk(const WalkUp& walker) {
  // The mark is found by name, "Bosun" walking to "BosunDestination", so a new table entry needs a
  // matching nav node.
  steps_.WalkTo(walker.who, std::string(walker.who) + "Destination");
  if (walker.looksAtCamera) steps_.LookAtCamera(walker.who);
  if (walker.lineAtOnce >= 0) Line(walker.lineAtOnce, false);
  // Shared by the arrival step and the late check below, which both outlive this call.
  auto arrived = std::make_shared<bool>(false);
  const std::string who = walker.who;
  steps_.When(
      [this, &walker, who] {
        if (walker.within <= 0) return steps_.HasArrived(who);
        bool near = false;
        WithCharacter(who, [&](Record& record) {
          Core::FuseCharacterSetup* rig = record.FuseCharacterSetup.Get();
          // Remaining distance, so the CO with `within` 2 speaks while still walking. A missing
          // rig counts as not there yet.
          near = rig && rig->GetDistanceToDestination() <= walker.within;
        });
        return near;
      },
      [this, &walker, arrived] {
        *arrived = true;
        Arrived(walker);
      });
  // A walker kept from its mark never speaks, and without the Captain the epilogue stops: the log
  // names it.
  steps_.After(kLateSeconds, [&walker, arrived, who] {
    if (*arrived) return;
    const std::string line = who + " has not reached " + who + "Destination " +
                             std::to_string(static_cast<int>(kLateSeconds)) +
                             " s after the walk began";
    if (walker.within <= 0) {
      engine::Debug::LogError(line + "; the epilogue waits for him");
    } else {
      engine::Debug::LogWarning(line + "; its line is not spoken");
    }
  });
}

void ScEpilog::Arrived(const WalkUp& walker) {
  Line(walker.lineOnArrival, false);
  if (walker.within > 0) return;
  // The Captain is the last: the crew turns to him, and the crate follows.
  StaggeredLookAtHead(Crew(walker.who), walker.who);
  steps_.StopLooking(walker.who);
  // Only the Captain gets this far, so his arrival alone leads to the crate.
  steps_.After(kCrateAfterArrival, [this] { steps_.Then(kLowerBeerBottles); });
}

void ScEpilog::LowerBeerBottles() {
  steps_.Clip("cranebottles");
  steps_.After(2.3f, [this] {
    if (engine::SceneObject* crane = Crane()) {
      crane->SetActive(true);
      craneBottlesTweener->PlayForward();
    }
    if (engine::SceneObject* crate = beerCrate.Get()) {
      StaggeredLook(Crew(), &crate->GetTransform());
    } else {
      engine::Debug::LogWarning("ScEpilog: no beer crate to look at");
    }
  });
  steps_.After(kCrateLineSeconds, [this] {
    Line(kCrateLine, true);
    StaggeredLookAtHead(Crew("Captain"), "Captain");
    steps_.LookAtCamera("Captain");
    steps_.After(3, [this] { steps_.LookAtHead("Captain", "Bosun"); });
  });
  // The crane started down at 2.3 s, which leaves the tween 6.7 s to finish. A longer one would
  // have its crate released in mid-air.
  steps_.After(9, [this] {
    engine::SceneObject* crane = Crane();
    if (!crane) return;
    // The crate stays on the quay where it was set down; the crane goes back up without it.
    if (crane->ChildCount() > 0) {
      // The first child is taken to be the crate, so it must stay first under the crane. `true`
      // keeps its world position, and the crate has to be detached before the tween reverses or it
      // would ride back up.
      crane->GetChild(0)->SetParent(crane->Parent(), true);
    } else {
      engine::Debug::LogWarning("ScEpilog: the crane holds no crate");
    }
    craneBottlesTweener->PlayBackwards();
  });
  steps_.After(11, [this] { steps_.CameraTrackTo("EndPosition", "CamLookAt2", 20); });
  // Set at once so that the event is already pending when the crate's line ends. A short line can
  // end before 9 s, so the rockets may start while the crane steps above are still waiting.
  SetNextStoryEvent(kFireRockets);
}

void ScEpilog::FireRockets() {
  if (engine::SceneObject* fireworks = ScenarioMaster::Instance().fireWorks.Get()) {
    for (int i = 0; i < fireworks->ChildCount(); ++i) fireworks->GetChild(i)->SetActive(true);
  } else {
    engine::Debug::LogWarning("ScEpilog: the driver has no fireworks");
  }
  steps_.After(1, [this] { steps_.Clip("fireworks"); });
  steps_.After(2, [this] {
    for (const std::string& name : Crew())
      steps_.After(Draw(), [this, name] { steps_.StartLookAtSpot(name, "CamLookAt1"); });
  });
  steps_.After(8, [this] { steps_.Then(kDoBlackOut); });
}

void ScEpilog::DoBlackOut() {
  steps_.Says("FadeTextPanelEnd", kTheEnd);
  steps_.After(4, [this] { steps_.Show(ScenarioMaster::kBlackOutPanel); });
  // Counted from the start of the event, not from the black-out: the text stands alone for 4 s and
  // the black panel then covers the remaining 11 s.
  steps_.After(15, [this] { steps_.Then(kGoToFinalScreens); });
}
