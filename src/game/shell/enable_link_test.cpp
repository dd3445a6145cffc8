/*
 * Tests three small components that switch other things in a scene: a camera link that follows its
 * source frame by frame, an editor-only marker, and a character's prop. Each test builds its
 * objects by hand and runs frames where the component needs them.
 */
#include "game/shell/enable_link.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "game/shell/only_editor.h"
#include "game/shell/tolvan_special_character.h"
#include "tests/support/engine_fixture.h"

namespace {

class EnableLinkTest : public testsupport::EngineTest {};

TEST_F(EnableLinkTest, TheAffectedCameraFollowsTheObservedOneEveryFrame) {
  auto* observed = engine::SceneObject::Create("Main")->AddComponent<engine::Camera>();
  auto* affected = engine::SceneObject::Create("Overlay")->AddComponent<engine::Camera>();
  auto* link = engine::SceneObject::Create("Link")->AddComponent<EnableLink>();
  link->observeCamera = observed;
  link->affectedCamera = affected;
  // The sequence switches the observed camera in both directions, so a link that only turned
  // cameras on, or only off, would fail.
  for (bool on : {false, true, false}) {
    observed->SetEnabled(on);
    Frames(1);
    EXPECT_EQ(affected->enabled(), on);
  }
}

// Two markers that switch objects: an editor-only helper goes at start; a character's prop comes
// and goes on request, and a character without one says so.
TEST_F(EnableLinkTest, EditorOnlyObjectsGoAtStartAndPropsComeAndGo) {
  engine::SceneObject* helper = engine::SceneObject::Create("Gizmo");
  helper->AddComponent<OnlyEditor>();
  engine::SceneObject* cup = engine::SceneObject::Create("Cup");
  auto* cook = engine::SceneObject::Create("ChCook")->AddComponent<TolvanSpecialCharacter>();
  cook->prop = cup;
  // The helper goes during this frame, while the prop changes only through the calls below.
  Frames(1);
  EXPECT_FALSE(helper->activeSelf());
  cook->DisableProp();
  EXPECT_FALSE(cup->activeSelf());
  cook->EnableProp();
  EXPECT_TRUE(cup->activeSelf());
  // Without a prop the call must do no more than log one warning that starts with the character's
  // name.
  cook->prop = nullptr;
  cook->DisableProp();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "ChCook: no prop to switch"), 1);
}

}  // namespace
