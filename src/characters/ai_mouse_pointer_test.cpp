/*
 * Drives the stack of pointer images that behaviour states push and take back, and checks what the
 * learner would see after each step. The tests name an entry by a pair of state and sprite, and a
 * journal hooked into the pointer records each change drawn. Two stacks are compared along the
 * way: the one that remembers which state pushed what, and the pointer's own list of images. The
 * last test leaves the stacks alone and checks how a cursor name is turned into one of the
 * storyline's sprites.
 */
#include "characters/ai_mouse_pointer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "characters/ai_kernel.h"
#include "dialogs/storyline.h"
#include "engine/core/scene_object.h"
#include "player/pointer.h"
#include "tests/support/cursor_doubles.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using testsupport::CursorJournal;
using testsupport::NamedSprite;

class AIMousePointerTest : public testsupport::EngineTest {
 protected:
  // The engine comes up before the journal is hooked in, and TearDown goes the other way round.
  // The handler list is given the address of a fixture member, so that address must be taken out
  // before the fixture is gone.
  void SetUp() override {
    EngineTest::SetUp();
    Pointer::Config::CursorChangeHandlers::Add(&drawn);
  }
  void TearDown() override {
    Pointer::Config::CursorChangeHandlers::Remove(&drawn);
    EngineTest::TearDown();
  }

  // A state counts by its identity only.
  AIState stateA, stateB;
  const AIState* A = &stateA;
  const AIState* B = &stateB;
  engine::SpritePtr bubble = NamedSprite("bubble");
  engine::SpritePtr eyes = NamedSprite("eyes");
  CursorJournal drawn;
};

TEST_F(AIMousePointerTest, TheNewestStateTakingItsImageBackShowsTheOneBelow) {
  AIMousePointer::PushMousePointer(A, bubble);
  AIMousePointer::PushMousePointer(B, eyes);
  AIMousePointer::PopMousePointer(B, eyes);
  EXPECT_EQ(drawn.calls, (std::vector<std::string>{"set bubble", "set eyes", "set bubble"}));
  AIMousePointer::PopMousePointer(A, bubble);
  EXPECT_EQ(drawn.calls.back(), "reset");
  EXPECT_TRUE(AIMousePointer::Stack().empty());
  EXPECT_TRUE(Pointer::CursorImages().empty());
}

TEST_F(AIMousePointerTest, AnOlderStateTakingItsImageBackLeavesTheTopShowing) {
  AIMousePointer::PushMousePointer(A, bubble);
  AIMousePointer::PushMousePointer(B, eyes);
  drawn.calls.clear();
  // A's entry lies below B's here, so it is removed from under the top and nothing is redrawn.
  AIMousePointer::PopMousePointer(A, bubble);
  EXPECT_TRUE(drawn.calls.empty()) << "the pointer still shows B's image";
  ASSERT_EQ(AIMousePointer::Stack().size(), 1u);
  EXPECT_EQ(AIMousePointer::Stack()[0].State, B);
  AIMousePointer::PopMousePointer(B, eyes);
  EXPECT_EQ(drawn.calls, std::vector<std::string>{"reset"});
}

TEST_F(AIMousePointerTest, AnImageAStateNeverPushedChangesNothing) {
  AIMousePointer::PushMousePointer(A, bubble);
  drawn.calls.clear();
  // Three near misses in a row: the right image with the wrong state, the right state with the
  // wrong image, and a second sprite object that merely has the same name.
  AIMousePointer::PopMousePointer(B, bubble);
  AIMousePointer::PopMousePointer(A, eyes);
  AIMousePointer::PopMousePointer(A, NamedSprite("bubble"));  // the same name is not the image
  EXPECT_TRUE(drawn.calls.empty());
  EXPECT_EQ(AIMousePointer::Stack().size(), 1u);

  AIMousePointer::ClearStack();
  EXPECT_TRUE(AIMousePointer::Stack().empty());
  EXPECT_EQ(Pointer::CursorImages().size(), 1u) << "the pointer's stack is not touched";
}

TEST_F(AIMousePointerTest, CursorNamesGiveTheStorylinesImagesExactly) {
  EXPECT_EQ(AIMousePointer::GetMousePointer("TalkBubble"), nullptr) << "no storyline";
  engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
  auto* storyline = engine::SceneObject::Create("Story")->AddComponent<Storyline>();
  storyline->debugLevel = Storyline::TraceLevel::Off;
  storyline->cursorTalk = bubble;
  storyline->cursorEyeContactOpen = eyes;
  storyline->cursorNoTalk = NamedSprite("hush");
  struct Case {
    const char* name;
    const char* image;  // null for none
  };
  // Names must match whole and in case, so "talkbubble" and "Talk" give no image.
  const Case cases[] = {
      {"TalkBubble", "bubble"}, {"EyeContact", "eyes"}, {"NoTalkBubble", "hush"},
      {"talkbubble", nullptr},  {"Talk", nullptr},      {"", nullptr},
  };
  for (const Case& c : cases) {
    const engine::SpritePtr image = AIMousePointer::GetMousePointer(c.name);
    EXPECT_EQ(image ? image->name : std::string("none"), c.image ? c.image : "none") << c.name;
  }
}

}  // namespace
}  // namespace Core
