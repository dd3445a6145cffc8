/*
 * Checks which pointer callbacks a listener passes on and which it raises itself. The tests wake a
 * listener with its settings already in place, send it or its proxy callbacks as the UI event
 * system would, and compare the letters a shared recorder collected. They cover range, switches
 * and groups, hover changes without pointer movement, wired and code listeners, and forwarding
 * from an override target. Group and global switches are static state, so a test that changes them
 * affects every listener using them.
 */
#include "player/pointer_interaction_listener.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "player/player_entity.h"
#include "player/pointer_interaction_fixture.h"

namespace Core {
namespace {

using engine::ui::PointerEventData;

// Keeps what a listener passes on: E enter, X exit, D down, U up, C click; lower case when the
// listener raised it itself (no event data).
struct Recorder {
  std::string seen;
  // The callbacks keep a pointer to this recorder, so it has to outlive the events it is attached
  // to. One recorder can serve several listeners, whose letters then end up in one string.
  void Attach(PointerInteractionListenerBase& listener) {
    auto add = [this](PointerEvent& event, char letter) {
      event.AddListener(PointerEvent::DataAction([this, letter](PointerEventData* data) {
        // The shift turns an upper case letter into its lower case form, 'E' into 'e', when the
        // data pointer is null.
        seen += data ? letter : static_cast<char>(letter - 'A' + 'a');
      }));
    };
    add(listener.OnPointerEnter(), 'E');
    add(listener.OnPointerExit(), 'X');
    add(listener.OnPointerDown(), 'D');
    add(listener.OnPointerUp(), 'U');
    add(listener.OnPointerClick(), 'C');
  }
  // Empties the record as it returns it, so each check sees only what came since the previous one.
  std::string Take() { return std::exchange(seen, {}); }
};

// The learner at the origin and a crate with a collider three units ahead.
class PointerInteractionListenerTest : public PointerInteractionTest {
 protected:
  void SetUp() override {
    PointerInteractionTest::SetUp();
    // The player reference is a separate object from the PlayerEntity, so moving player_ moves the
    // learner for the range check.
    player_ = engine::SceneObject::Create("Player", scene_);
    engine::SceneObject::Create("PlayerEntity", scene_)
        ->AddComponent<PlayerEntity>()
        ->playerReference = player_;
  }

  // Made inactive so the settings are in place before the listener wakes, as a scene sets them.
  template <class T = PointerInteractionListener>
  T* Make(const std::string& name, engine::Vector3 position,
          const std::function<void(T&)>& configure = {}, bool collider = true) {
    engine::SceneObject* object = engine::SceneObject::Create(name, scene_);
    object->GetTransform().SetPosition(position);
    if (collider) object->AddComponent<engine::BoxCollider>();
    object->SetActive(false);
    T* listener = object->AddComponent<T>();
    if (configure) configure(*listener);
    object->SetActive(true);
    // Attached after waking, so anything raised during activation itself is not recorded.
    recorder_.Attach(*listener);
    Frames(1);
    return listener;
  }
  // A full visit in the order enter, down, up, click, exit, which an unhindered listener records
  // as EDUCX. The casts go sideways from the click interface to its siblings, so the same helper
  // serves listeners and proxies; a target lacking one of the interfaces would throw
  // std::bad_cast.
  static void Click(engine::ui::IPointerClickHandler& target) {
    PointerEventData data;
    dynamic_cast<engine::ui::IPointerEnterHandler&>(target).OnPointerEnter(data);
    dynamic_cast<engine::ui::IPointerDownHandler&>(target).OnPointerDown(data);
    dynamic_cast<engine::ui::IPointerUpHandler&>(target).OnPointerUp(data);
    target.OnPointerClick(data);
    dynamic_cast<engine::ui::IPointerExitHandler&>(target).OnPointerExit(data);
  }
  static void Enter(engine::ui::IPointerEnterHandler& target) {
    PointerEventData data;
    target.OnPointerEnter(data);
  }
  static void Exit(engine::ui::IPointerExitHandler& target) {
    PointerEventData data;
    target.OnPointerExit(data);
  }
  // Moves the learner along z only, so the distance to a crate at z = 3 is the difference of the
  // two values: 4 for a learner at -1.
  void PlaceLearner(float z) { player_->GetTransform().SetPosition({0, 0, z}); }

  engine::SceneObject* player_ = nullptr;
  Recorder recorder_;
};

struct RangeCase {
  const char* label;
  bool useDistance;
  float distance;
  float learnerZ;  // the crate stands at z = 3
  std::string seen;
};

TEST_F(PointerInteractionListenerTest, RangeGatesEveryKindAndCountsTheBoundaryAsInRange) {
  // At z = 0 the distance is exactly 3 and passes; at -0.01 it is 3.01 and nothing does. At -100
  // the distance is 103, so those cases pass only because no limit applies.
  const std::vector<RangeCase> cases = {
      {"exactly at the distance", true, 3, 0, "EDUCX"},
      {"just beyond", true, 3, -0.01f, ""},
      {"distance zero means no limit", true, 0, -100, "EDUCX"},
      {"negative distance means no limit", true, -1, -100, "EDUCX"},
      {"distance not used", false, 3, -100, "EDUCX"},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.label);
    PlaceLearner(c.learnerZ);
    auto* listener = Make("Crate", {0, 0, 3}, std::function([&](PointerInteractionListener& l) {
                            l.pointerEventSettings.useInteractionDistance = c.useDistance;
                            l.pointerEventSettings.interactionDistance = c.distance;
                          }));
    Click(*listener);
    EXPECT_EQ(recorder_.Take(), c.seen);
    // Gone at once, so that the crates of earlier cases do not pile up in the scene.
    engine::DestroyImmediate(&listener->Owner());
  }
}

// The configure step runs before the listener wakes and may change static switches as well as the
// listener's own settings.
struct GateCase {
  const char* label;
  std::function<void(PointerInteractionListener&)> configure;
  std::string seen;
};

TEST_F(PointerInteractionListenerTest, KindSwitchesGroupsGlobalSwitchAndInteractableGate) {
  // Not being interactable holds back enter and exit alone, while an inactive group, the global
  // switch or the listener's own switch silences all five kinds.
  const std::vector<GateCase> cases = {
      {"all on", [](auto&) {}, "EDUCX"},
      {"click switched off", [](auto& l) { l.SetPointerClickEventEnabled(false); }, "EDUX"},
      {"enter and exit switched off",
       [](auto& l) {
         l.SetPointerEnterEventEnabled(false);
         l.SetPointerExitEventEnabled(false);
       },
       "DUC"},
      {"own switch off", [](auto& l) { l.SetEventsActive(false); }, ""},
      {"globally off", [](auto&) { PointerInteractionSettings::SetGloballyEnabled(false); }, ""},
      {"group off", [](auto&) { PointerInteractionSettings::DisableGrouping("Default"); }, ""},
      {"group off but ignored",
       [](auto& l) {
         PointerInteractionSettings::DisableGrouping("Default");
         l.pointerEventSettings.ignoreGrouping = true;
       },
       "EDUCX"},
      {"group off but all groups ignored",
       [](auto&) {
         PointerInteractionSettings::DisableGrouping("Default");
         PointerInteractionSettings::SetGloballyIgnoreGroups(true);
       },
       "EDUCX"},
      {"not interactable: no enter or exit", [](auto& l) { l.isInteractable = false; }, "DUC"},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Global and group switches outlive a listener, so without this reset a case that turns one
    // off would silence the cases after it.
    PointerInteractionSettings::ResetForTests();
    auto* listener = Make("Crate", {0, 0, 3}, c.configure);
    Click(*listener);
    EXPECT_EQ(recorder_.Take(), c.seen);
    engine::DestroyImmediate(&listener->Owner());
  }
}

TEST_F(PointerInteractionListenerTest, FirstListenerOfAGroupFixesItsStateUnlessCodeSetItFirst) {
  // The first listener to name the group registers it, here as switched off.
  Make("Off", {0, 0, 3}, std::function([](PointerInteractionListener& l) {
         l.pointerEventSettings.groupingName = "Lockers";
         l.pointerEventSettings.groupRegistrationState = false;
       }));
  EXPECT_TRUE(log.Contains("Registered Interaction Grouping: Lockers = False"));
  // Leaves its own registration state at the default, yet finds the group off, because the
  // existing registration stands.
  auto* later = Make("Later", {0, 0, 3}, std::function([](PointerInteractionListener& l) {
                       l.pointerEventSettings.groupingName = "Lockers";
                     }));
  EXPECT_FALSE(later->EventsActive());

  // The log already holds a registration line from the first half, which would spoil the check
  // below that none is written for Doors.
  log.Clear();
  // Setting the state by code creates the group, so the listener that follows neither registers it
  // nor changes its state.
  PointerInteractionSettings::SetGroupEnabledState("Doors", false);
  auto* door = Make("Door", {0, 0, 3}, std::function([](PointerInteractionListener& l) {
                      l.pointerEventSettings.groupingName = "Doors";
                    }));
  EXPECT_FALSE(door->EventsActive());
  EXPECT_FALSE(log.Contains("Registered Interaction Grouping"));
  PointerInteractionSettings::EnableGrouping("Doors");
  EXPECT_TRUE(log.Contains("SetGroupingEnabledState"));
  EXPECT_TRUE(door->EventsActive());
  // Asking directly for an unknown group throws, whereas a listener that names one only warns, as
  // the next test shows.
  EXPECT_THROW(PointerInteractionSettings::GetGroupEnabledState("Nobody"), std::out_of_range);
}

TEST_F(PointerInteractionListenerTest, UnregisteredGroupWarnsOnceAndPassesNothing) {
  // Names a group but does not register it, so the lookup finds nothing.
  auto* listener = Make("Crate", {0, 0, 3}, std::function([](PointerInteractionListener& l) {
                          l.pointerEventSettings.groupingName = "Nobody";
                          l.pointerEventSettings.registerGroupingName = false;
                        }));
  // Fifteen callbacks and five frames all meet the missing group, yet the warning is written a
  // single time.
  for (int i = 0; i < 3; ++i) Click(*listener);
  Frames(5);
  EXPECT_EQ(recorder_.Take(), "");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No group registered with name Nobody (yet)"), 1);
}

TEST_F(PointerInteractionListenerTest, RestingPointerFollowsTheLearnerInAndOutOfRange) {
  // The interaction distance keeps its default. The positions used give distances of 3, 5 and 2,
  // so the test relies on that default being at least 3 and less than 5.
  auto* listener = Make("Crate", {0, 0, 3}, std::function([](PointerInteractionListener& l) {
                          l.pointerEventSettings.useInteractionDistance = true;
                        }));
  Enter(*listener);
  EXPECT_EQ(recorder_.Take(), "E");
  // The pointer sends nothing from here on. The distance grows from 3 to 5, the per-frame check
  // notices it, and the exit carries no event data, hence the lower case letter.
  PlaceLearner(-2);
  Frames(3);
  EXPECT_EQ(recorder_.Take(), "x");
  // At a distance of 2 the pointer still counts as resting on the crate, so the listener raises
  // the enter again by itself.
  PlaceLearner(1);
  Frames(3);
  EXPECT_EQ(recorder_.Take(), "e");
}

TEST_F(PointerInteractionListenerTest, GroupSwitchedOffWhileHoveredClosesTheEnterOnce) {
  auto* listener = Make("Crate", {0, 0, 3});
  Enter(*listener);
  // The enter has been passed on and is still open, so the listener owes its receivers an exit
  // although its events are now off.
  PointerInteractionSettings::DisableGrouping("Default");
  Frames(2);
  EXPECT_EQ(recorder_.Take(), "Ex");
  // The real exit comes after the listener has already closed the hover, so passing it on would
  // give receivers two exits for one enter.
  Exit(*listener);
  EXPECT_EQ(recorder_.Take(), "");
  // Back on while the pointer rests there: enter on the next frame, without event data.
  Enter(*listener);
  // The enter just sent was held back by the group, but the listener remembered that the pointer
  // is there and makes up for it on the next frame.
  PointerInteractionSettings::EnableGrouping("Default");
  Frames(1);
  EXPECT_EQ(recorder_.Take(), "e");
}

TEST_F(PointerInteractionListenerTest, InteractableAndDisablingRaiseTheirOwnEnterAndExit) {
  auto* listener = Make("Crate", {0, 0, 3});
  Enter(*listener);
  // The change raises the exit immediately, without waiting for a frame. Setting the same value a
  // second time raises nothing more.
  listener->SetIsInteractable(false);
  listener->SetIsInteractable(false);
  EXPECT_EQ(recorder_.Take(), "Ex");
  listener->SetIsInteractable(true);
  EXPECT_EQ(recorder_.Take(), "e");
  // Disabling closes the open hover and also forgets it, so the pointer no longer counts as
  // resting on the listener.
  listener->SetEnabled(false);
  EXPECT_EQ(recorder_.Take(), "x");
  EXPECT_FALSE(listener->IsPointerOver());
}

TEST_F(PointerInteractionListenerTest, ParameterlessListenersAreRemovedByTheirIdentity) {
  auto* listener = Make("Crate", {0, 0, 3});
  int calls = 0;
  // The pair of owner pointer and name identifies the action, since two std::function objects
  // cannot be compared with each other.
  SceneAction<> counter(&calls, "count", [&calls] { ++calls; });
  listener->OnPointerClick().AddListener(counter);
  // Adding the same action twice is not merged: one click then calls it twice.
  listener->OnPointerClick().AddListener(counter);
  Click(*listener);
  EXPECT_EQ(calls, 2);
  // A single removal takes out both registrations, so the count stays at 2 and no adaptor is left
  // behind.
  listener->OnPointerClick().RemoveListener(counter);
  Click(*listener);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(listener->OnPointerClick().pointerEventAdaptors().empty());
  listener->OnPointerClick().AddListener(counter);
  listener->OnPointerClick().RemoveAllListeners();
  Click(*listener);
  EXPECT_EQ(calls, 2);
}

TEST_F(PointerInteractionListenerTest, SceneWiredListenersHearOnlyWhatTheListenerPassesOn) {
  engine::SceneObject* lamp = engine::SceneObject::Create("Lamp", scene_);
  // The wiring goes through the registered field setters, the same path by which scene data
  // reaches a listener.
  const engine::TypeInfo* info = engine::TypeRegistry::Find(typeid(PointerInteractionListener));
  ASSERT_NE(info, nullptr);
  auto* listener = Make(
      "Crate", {0, 0, 3}, std::function([&](PointerInteractionListener& l) {
        l.pointerEventSettings.useInteractionDistance = true;
        l.pointerEventSettings.interactionDistance = 5;
        info->FindField("onPointerClick")
            ->setter(
                &l,
                nlohmann::json::parse(
                    R"([{"target": {"ref": "Lamp"}, "method": "SetActive", "argument": false}])"));
        info->FindField("onPointerEnter")
            ->setter(
                &l,
                nlohmann::json::parse(
                    R"([{"target": {"ref": "Lamp"}, "method": "SetActive", "argument": true}])"));
      }));
  // The two fields used above are exercised by the wiring itself; these three are only checked for
  // being registered.
  for (const char* field : {"onPointerExit", "onPointerDown", "onPointerUp"})
    EXPECT_NE(info->FindField(field), nullptr) << field;
  PlaceLearner(-10);  // out of range: nothing reaches the wiring
  Click(*listener);
  // The click is wired to switch the lamp off and comes after the enter that switches it on, so a
  // lamp still on shows that the click was held back at a distance of 13 with a limit of 5.
  EXPECT_TRUE(lamp->activeSelf());
  PlaceLearner(0);
  // In range the enter switches the lamp on, then the click switches it off, so it ends up off.
  Click(*listener);
  EXPECT_FALSE(lamp->activeSelf());
  Enter(*listener);
  EXPECT_TRUE(lamp->activeSelf());
  // A value of the wrong shape is reported in the log with object and field name instead of
  // throwing.
  info->FindField("onPointerClick")->setter(listener, nlohmann::json("not a list"));
  EXPECT_TRUE(log.Contains("Crate.onPointerClick: wired listeners must be a JSON list"));
}

TEST_F(PointerInteractionListenerTest, OverrideTargetForwardsThroughAProxyThatMovesWithIt) {
  engine::SceneObject* first = engine::SceneObject::Create("Lid", scene_);
  first->AddComponent<engine::BoxCollider>();
  engine::SceneObject* second = engine::SceneObject::Create("Handle", scene_);
  second->AddComponent<engine::BoxCollider>();
  auto* listener =
      Make("Locker", {0, 0, 3},
           std::function([&](PointerInteractionListener& l) { l.overrideTarget = first; }));
  auto* proxy = first->GetComponent<PointerInteractionEventProxy>();
  ASSERT_NE(proxy, nullptr);
  // Both calls run the full sequence, but only the one through the proxy is recorded, so the
  // letters appear once and not twice.
  Click(*listener);  // the own object's callbacks are ignored now
  Click(*proxy);
  EXPECT_EQ(recorder_.Take(), "EDUCX");

  listener->SetTarget(&second->GetTransform());
  // The proxy on the old target is gone and the one on the new target is in place once this frame
  // has run.
  Frames(1);
  EXPECT_TRUE(log.Contains("Target changed, destroying event proxy"));
  EXPECT_EQ(first->GetComponent<PointerInteractionEventProxy>(), nullptr);
  auto* moved = second->GetComponent<PointerInteractionEventProxy>();
  ASSERT_NE(moved, nullptr);
  Click(*moved);
  EXPECT_EQ(recorder_.Take(), "EDUCX");

  // Cleared: the old proxy forwards nothing more and the listener's own callbacks count again.
  listener->SetTarget(nullptr);
  // The old proxy still exists until the next frame, so callbacks can reach it in between; it must
  // already be silent by then.
  Click(*moved);
  EXPECT_EQ(recorder_.Take(), "");
  Frames(1);
  EXPECT_EQ(second->GetComponent<PointerInteractionEventProxy>(), nullptr);
  Click(*listener);
  EXPECT_EQ(recorder_.Take(), "EDUCX");
}

TEST_F(PointerInteractionListenerTest, TargetWithoutColliderOrGraphicGetsNoProxy) {
  engine::SceneObject* bare = engine::SceneObject::Create("Poster", scene_);
  auto* listener =
      Make("Wall", {0, 0, 3},
           std::function([&](PointerInteractionListener& l) { l.overrideTarget = bare; }));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Missing Collider or Graphic on target"), 1);
  EXPECT_EQ(bare->GetComponent<PointerInteractionEventProxy>(), nullptr);
  // The listener does not fall back on its own callbacks when the override target is unusable, so
  // it hears nothing at all.
  Click(*listener);
  EXPECT_EQ(recorder_.Take(), "");
}

TEST_F(PointerInteractionListenerTest, ProxyDropsCallbacksWhileItsOwnerIsOffAndLeavesWhenItIsGone) {
  engine::SceneObject* lid = engine::SceneObject::Create("Lid", scene_);
  lid->AddComponent<engine::BoxCollider>();
  auto* listener =
      Make("Locker", {0, 0, 3},
           std::function([&](PointerInteractionListener& l) { l.overrideTarget = lid; }));
  auto* proxy = lid->GetComponent<PointerInteractionEventProxy>();
  ASSERT_NE(proxy, nullptr);
  listener->SetEnabled(false);
  // The proxy stays on the lid while its owner is disabled and simply drops what it receives.
  Click(*proxy);
  EXPECT_EQ(recorder_.Take(), "");
  // A proxy whose owner went without taking it along removes itself on its next callback.
  auto* stray = lid->AddComponent<PointerInteractionEventProxy>();
  // Has to happen while the listener is still alive. The module is shared, so the stray proxy
  // keeps it after the listener is destroyed and can find out from it that the owner is gone.
  stray->SetHandler(listener->HandlerModule());
  engine::DestroyImmediate(listener);
  // The first callback already starts the removal, but the component stays valid through the other
  // four of the sequence and disappears with the next frame.
  Click(*stray);
  Frames(1);
  EXPECT_TRUE(log.Contains("because owner no owner present"));
  // The listener took its own proxy along when it was destroyed and the stray one removed itself,
  // so the lid is left with none.
  EXPECT_TRUE(lid->GetComponents<PointerInteractionEventProxy>().empty());
}

}  // namespace
}  // namespace Core
