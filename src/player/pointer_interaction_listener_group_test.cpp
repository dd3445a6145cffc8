/*
 * Checks how a listener group counts hovers over its targets and where it puts its proxies. Each
 * test builds a group, drives the proxies on the targets directly with scripted callbacks, and
 * compares the string of letters the group passed on. Warnings in the captured log show when the
 * counter had to be repaired.
 */
#include "player/pointer_interaction_listener_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "player/pointer_interaction_fixture.h"

namespace Core {
namespace {

using engine::ui::PointerEventData;

// A group over two lockers, each with a collider; no learner, so everything is in range.
class PointerInteractionListenerGroupTest : public PointerInteractionTest {
 protected:
  engine::SceneObject* Locker(const std::string& name) {
    engine::SceneObject* object = engine::SceneObject::Create(name, scene_);
    object->AddComponent<engine::BoxCollider>();
    return object;
  }
  // The object is inactive while targets and override are filled in, because the group reads both
  // when it wakes. The recording listeners are attached after that.
  PointerInteractionListenerGroup* MakeGroup(std::vector<engine::SceneObject*> members,
                                             engine::SceneObject* overrideTarget = nullptr,
                                             bool ownCollider = false) {
    engine::SceneObject* object = engine::SceneObject::Create("Lockers", scene_);
    if (ownCollider) object->AddComponent<engine::BoxCollider>();
    object->SetActive(false);
    auto* group = object->AddComponent<PointerInteractionListenerGroup>();
    for (auto* m : members) group->targets.emplace_back(m);
    group->overrideTarget = overrideTarget;
    object->SetActive(true);
    group->OnPointerEnter().AddListener(
        PointerEvent::DataAction([this](PointerEventData*) { seen += 'E'; }));
    group->OnPointerExit().AddListener(
        PointerEvent::DataAction([this](PointerEventData*) { seen += 'X'; }));
    group->OnPointerClick().AddListener(
        PointerEvent::DataAction([this](PointerEventData*) { seen += 'C'; }));
    Frames(1);
    return group;
  }
  // A second proxy on the same object would deliver each callback twice, so every scripted step
  // also checks that there is exactly one. With none, at() throws rather than returning a bad
  // reference.
  static PointerInteractionEventProxy& ProxyOf(engine::SceneObject* object) {
    auto proxies = object->GetComponents<PointerInteractionEventProxy>();
    EXPECT_EQ(proxies.size(), 1u) << object->Name();
    return *proxies.at(0);
  }
  // Callbacks by script: "+a" enter on a, "-a" exit on a, "!a" click on a.
  void Play(const std::vector<std::pair<char, engine::SceneObject*>>& steps) {
    for (const auto& [kind, object] : steps) {
      PointerEventData data;
      auto& proxy = ProxyOf(object);
      if (kind == '+') proxy.OnPointerEnter(data);
      if (kind == '-') proxy.OnPointerExit(data);
      if (kind == '!') proxy.OnPointerClick(data);
    }
  }

  std::string seen;
};

struct CountCase {
  const char* label;
  std::vector<std::pair<char, int>> steps;  // target index 0 or 1
  std::string seen;
  int warnings;
};

TEST_F(PointerInteractionListenerGroupTest, EnterAndExitCountOverAllTargets) {
  // In the first case the counter runs 1, 2, 1, 0, so only the first enter and the last exit pass.
  // In the clamped case it runs 1, 2, 3 and is cut back to 2, the number of targets, with one
  // warning.
  const std::vector<CountCase> cases = {
      {"overlapping hovers: one enter, one exit",
       {{'+', 0}, {'+', 1}, {'-', 0}, {'-', 1}},
       "EX",
       0},
      {"leave one, then enter the other", {{'+', 0}, {'-', 0}, {'+', 1}, {'-', 1}}, "EXEX", 0},
      {"clicks from either target", {{'+', 0}, {'!', 0}, {'+', 1}, {'!', 1}}, "ECC", 0},
      {"exit with nothing entered is repaired and passed", {{'-', 0}}, "X", 1},
      {"too many enters are clamped", {{'+', 0}, {'+', 0}, {'+', 0}}, "E", 1},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.label);
    engine::SceneObject* a = Locker("A");
    engine::SceneObject* b = Locker("B");
    auto* group = MakeGroup({a, b});
    // Leaves only this case's own warnings and letters to be counted.
    log.Clear();
    seen.clear();
    std::vector<std::pair<char, engine::SceneObject*>> steps;
    for (auto [kind, index] : c.steps) steps.emplace_back(kind, index == 0 ? a : b);
    Play(steps);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "count mismatch"), c.warnings);
    // Whatever the script does, the counter stays between 0 and the number of targets.
    EXPECT_GE(group->PointerOverCount(), 0);
    EXPECT_LE(group->PointerOverCount(), 2);
    // The next case creates objects with the same names in the same scene, so these go at once.
    for (auto* o : {a, b, &group->Owner()}) engine::DestroyImmediate(o);
  }
}

TEST_F(PointerInteractionListenerGroupTest, OneTargetGroupPassesARepeatedEnterAgain) {
  engine::SceneObject* a = Locker("A");
  auto* group = MakeGroup({a});
  // The second enter raises the counter to 2, the clamp brings it back to 1, and 1 is the value
  // that passes an enter on. Hence two letters but a single count.
  Play({{'+', a}, {'+', a}});
  EXPECT_EQ(seen, "EE");
  EXPECT_EQ(group->PointerOverCount(), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "too many Enter events detected"), 1);
}

TEST_F(PointerInteractionListenerGroupTest, OverrideTargetGetsOneProxySoEachClickArrivesOnce) {
  engine::SceneObject* a = Locker("A");
  engine::SceneObject* b = Locker("B");
  auto* group = MakeGroup({b}, a);
  // Only B was listed; A joined as the override target because it has a collider.
  ASSERT_EQ(group->Targets().size(), 2u);
  Play({{'+', a}, {'!', a}, {'-', a}});  // ProxyOf checks there is exactly one on A
  EXPECT_EQ(seen, "ECX");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "count mismatch"), 0);
}

TEST_F(PointerInteractionListenerGroupTest, EmptyListTakesTheOwnObjectAndMissingCollidersWarn) {
  // With no list and no override, the group's own object becomes the single target, thanks to its
  // collider.
  auto* group = MakeGroup({}, nullptr, true);
  ASSERT_EQ(group->Targets().size(), 1u);
  EXPECT_EQ(group->Targets()[0].Get(), &group->Owner());
  Play({{'+', &group->Owner()}, {'-', &group->Owner()}});
  EXPECT_EQ(seen, "EX");

  engine::SceneObject* poster = engine::SceneObject::Create("Poster", scene_);
  // The same object twice: the missing collider is reported for each entry, but the target is
  // listed once and the proxy from the first pass is reused.
  group->SetTargets({&poster->GetTransform(), &poster->GetTransform()});
  EXPECT_EQ(group->Targets().size(), 2u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Proxy Poster does not have any collider"), 2);
  EXPECT_EQ(poster->GetComponents<PointerInteractionEventProxy>().size(), 1u);
}

}  // namespace
}  // namespace Core
