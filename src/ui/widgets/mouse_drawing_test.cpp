#include "ui/widgets/mouse_drawing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "characters/ai_mouse_pointer.h"
#include "dialogs/storyline.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "player/player_control.h"
#include "player/pointer.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

engine::SpritePtr MakeSprite(const std::string& name) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  return sprite;
}

class MouseDrawingTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    mouse = engine::SceneObject::Create("Cursor")->AddComponent<MouseDrawing>();
    mouse->SetDefaultCursor(arrow);
    Frames(1);  // the start step
  }

  std::vector<std::string> Stack() const {
    std::vector<std::string> names;
    for (const auto& sprite : mouse->CurrentCursors()) names.push_back(sprite->name);
    return names;
  }

  engine::SpritePtr arrow = MakeSprite("arrow");
  engine::SpritePtr hand = MakeSprite("hand");
  engine::SpritePtr talk = MakeSprite("talk");
  MouseDrawing* mouse = nullptr;
};

TEST_F(MouseDrawingTest, StartsShowingWithoutAStoryline) {
  EXPECT_TRUE(mouse->Show());
  EXPECT_EQ(mouse->CurrentCursor(), "default");
  EXPECT_EQ(mouse->GetCurrentCursorTexture(), nullptr);
}

TEST_F(MouseDrawingTest, TheStorylinesDefaultCursorIsTakenAtStart) {
  engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
  auto* storyline = engine::SceneObject::Create("Story")->AddComponent<Storyline>();
  storyline->debugLevel = Storyline::TraceLevel::Off;
  storyline->cursorDefault = talk;
  auto* later = engine::SceneObject::Create("Cursor 2")->AddComponent<MouseDrawing>();
  later->PushCursorState(hand);
  Frames(1);
  EXPECT_EQ(later->DefaultCursor(), talk);
  EXPECT_EQ(later->CurrentCursorSprite(), talk);
  later->ChangeToDefaultImmediate();
  EXPECT_TRUE(later->CurrentCursors().empty());
  EXPECT_EQ(later->CurrentCursorSprite(), talk);
}

TEST_F(MouseDrawingTest, TheDefaultEmptiesTheStackAndReplacesTheDirectCursor) {
  mouse->ChangeToNewCursor(hand);
  mouse->PushCursorState(talk);
  ASSERT_EQ(Stack(), (std::vector<std::string>{"talk", "hand"}));
  ASSERT_EQ(mouse->CurrentCursorSprite(), hand);

  mouse->ChangeToDefaultImmediate();
  EXPECT_TRUE(mouse->CurrentCursors().empty());
  EXPECT_EQ(mouse->CurrentCursorSprite(), arrow);
  EXPECT_EQ(mouse->CurrentCursor(), "default");
}

TEST_F(MouseDrawingTest, TheDefaultAlsoForgetsTheImagesOfTheBehaviourStates) {
  // Two states have pushed their images; a state counts by its address only (the kernel that
  // makes them is not part of this build), so any two addresses stand for two states.
  const int talking = 0, watching = 0;
  const auto* first = reinterpret_cast<const AIState*>(&talking);
  const auto* second = reinterpret_cast<const AIState*>(&watching);
  AIMousePointer::PushMousePointer(first, talk);
  AIMousePointer::PushMousePointer(second, hand);
  ASSERT_EQ(AIMousePointer::Stack().size(), 2u);

  mouse->ChangeToDefaultImmediate();
  EXPECT_TRUE(AIMousePointer::Stack().empty());
  EXPECT_EQ(Pointer::CursorImages().size(), 2u) << "the pointer's own stack is left alone";
  // A state taking its image back later no longer pops what someone else showed since.
  AIMousePointer::PopMousePointer(second, hand);
  EXPECT_EQ(Pointer::CursorImages().size(), 2u);
}

TEST_F(MouseDrawingTest, TheStackHoldsEachNameOnceAndPopsOnlyAMatchingTop) {
  mouse->PushCursorState(hand);
  mouse->PushCursorState(talk);
  mouse->PushCursorState(MakeSprite("hand"));  // same name, another sprite
  EXPECT_EQ(Stack(), (std::vector<std::string>{"talk", "hand"}));
  EXPECT_EQ(mouse->CurrentCursor(), "talk");
  EXPECT_EQ(mouse->GetCurrentCursorTexture(), talk);

  mouse->PopCursorState("hand");
  EXPECT_EQ(Stack(), (std::vector<std::string>{"talk", "hand"})) << "not on top: kept";
  mouse->PopCursorState("talk");
  EXPECT_EQ(Stack(), (std::vector<std::string>{"hand"}));
  EXPECT_TRUE(mouse->PopCursorState());
  EXPECT_FALSE(mouse->PopCursorState()) << "empty";
  mouse->PopCursorState("hand");  // empty: nothing to do
  EXPECT_TRUE(mouse->CurrentCursors().empty());
}

TEST_F(MouseDrawingTest, ChangingToTheCurrentCursorLeavesTheStackAlone) {
  mouse->ChangeToNewCursor(hand);
  mouse->PushCursorState(talk);
  mouse->ChangeToNewCursor(hand);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"talk", "hand"}));
  mouse->ChangeToNewCursor(talk);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"talk"}));
  EXPECT_EQ(mouse->CurrentCursorSprite(), talk);
}

TEST_F(MouseDrawingTest, TheControlFindsTheScenesCursorOnFirstUseAndAgainOnceItIsGone) {
  auto* control = engine::SceneObject::Create("Player")->AddComponent<PlayerControl>();
  EXPECT_EQ(control->Mouse(), mouse);
  engine::Engine::DestroyImmediate(&mouse->Owner());
  EXPECT_EQ(control->Mouse(), nullptr);
  auto* next = engine::SceneObject::Create("Cursor 2")->AddComponent<MouseDrawing>();
  EXPECT_EQ(control->Mouse(), next);
}

}  // namespace
}  // namespace Core
