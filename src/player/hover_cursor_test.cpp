/*
 * Follows a hover cursor's image onto the pointer's stack and off again. Two views are compared:
 * Pointer::CursorImages shows what is on the stack, and the journal, registered as a cursor change
 * handler, records what was shown. The cases cover a normal hover, another image pushed on top, a
 * hover cut short and a missing asset.
 */
#include "player/hover_cursor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/pointer.h"
#include "tests/support/cursor_doubles.h"
#include "tests/support/hover_fixture.h"

namespace Core {
namespace {

using Journal = std::vector<std::string>;

class HoverCursorTest : public testsupport::HoverTest<HoverCursor> {
 protected:
  void SetUp() override {
    HoverTest::SetUp();
    Pointer::Config::CursorChangeHandlers::Add(&journal);
  }
  // The journal is a member of the fixture, so it has to leave the shared handler list before the
  // fixture is destroyed.
  void TearDown() override {
    Pointer::Config::CursorChangeHandlers::Remove(&journal);
    HoverTest::TearDown();
  }
  HoverCursor& MakeWithHand(bool overrideColor = false) {
    return Make([overrideColor](HoverCursor& h) {
      h.cursorAsset = std::make_shared<CursorAsset>();
      h.cursorAsset->sprite = testsupport::NamedSprite("hand");
      h.useOverrideColor = overrideColor;
      h.overrideColor = engine::Color(0, 1, 0, 1);
    });
  }
  testsupport::CursorJournal journal;
};

TEST_F(HoverCursorTest, ShowsItsImageWhileHoveredWithTheOverrideColour) {
  struct Case {
    bool overrideColor;
    engine::Color expected;
  };
  for (const Case& c :
       {Case{false, engine::Color::White()}, Case{true, engine::Color(0, 1, 0, 1)}}) {
    SCOPED_TRACE(c.overrideColor);
    // Both cases share one journal; without clearing it the second would also see the first one's
    // \"set hand\" and \"reset\".
    journal.calls.clear();
    MakeWithHand(c.overrideColor);
    Enter();
    ASSERT_EQ(Pointer::CursorImages().size(), 1u);
    EXPECT_EQ(Pointer::CursorImages().back()->Color(), c.expected);
    Exit({10, 10});
    EXPECT_TRUE(Pointer::CursorImages().empty());
    EXPECT_EQ(journal.calls, (Journal{"set hand", "reset"}));
  }
}

// The stack goes from hand to hand, talk and then to talk alone, so removal must go by identity
// and not by position.
TEST_F(HoverCursorTest, TheEndOfAHoverTakesBackItsOwnImageNotAnotherOnTop) {
  MakeWithHand();
  Enter();
  Pointer::PushCursor(testsupport::NamedCursor("talk"));  // someone else's, pushed meanwhile
  Exit({10, 10});
  ASSERT_EQ(Pointer::CursorImages().size(), 1u);
  EXPECT_EQ(Pointer::CursorImages().back()->Sprite()->name, "talk");
  // What is shown did not change when the image below went.
  EXPECT_EQ(journal.calls, (Journal{"set hand", "set talk"}));
}

TEST_F(HoverCursorTest, DisablingOrDestroyingItMidHoverTakesItsImageBack) {
  struct Case {
    const char* name;
    std::function<void(HoverCursor&)> end;
  };
  const Case cases[] = {
      {"disabled", [](HoverCursor& h) { h.SetEnabled(false); }},
      {"destroyed", [](HoverCursor& h) { engine::Engine::DestroyImmediate(&h.Owner()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HoverCursor& hover = MakeWithHand();
    Enter();
    ASSERT_EQ(Pointer::CursorImages().size(), 1u);
    // After the \"destroyed\" case the hover reference is dangling, so only the pointer's stack is
    // looked at from here on.
    c.end(hover);
    EXPECT_TRUE(Pointer::CursorImages().empty());
  }
}

TEST_F(HoverCursorTest, WithoutAnAssetNothingIsPushed) {
  Make();
  Enter();
  EXPECT_TRUE(Pointer::CursorImages().empty());
  EXPECT_TRUE(log.Contains("no cursor asset"));
  // Nothing was pushed, so the exit has nothing to withdraw and must not cause a \"reset\" entry
  // either.
  Exit({10, 10});
  EXPECT_TRUE(journal.calls.empty());
}

}  // namespace
}  // namespace Core
