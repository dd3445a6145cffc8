/*
 * Exercises the message bubble's view model on a plain scene object: change events for its texts,
 * the tooltip stem it makes as a child, and the lookup of its supervised panel. The fixture
 * creates a new object and view model for each test, because the stem and the panel answer are
 * both kept after first use. Notifications are collected by a handler added to the view model's
 * event, and the results are read back through its getters.
 */
#include "ui/widgets/message_view_model.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/misc_stepped_panel.h"

namespace Core::Gui {
namespace {

class MessageViewModelTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Scenes::CreateScene("Bubble");
    object = engine::SceneObject::Create("MessageBubble");
    viewModel = object->AddComponent<MessageViewModel>();
  }
  engine::SceneObject* object = nullptr;
  MessageViewModel* viewModel = nullptr;
};

TEST_F(MessageViewModelTest, TextsNotifyOnlyOnChange) {
  std::vector<std::string> changes;
  *viewModel->PropertyChanged() +=
      [&](engine::Object*, const Core::PropertyBindingSystem::PropertyChangedEventArgs& e) {
        changes.push_back(e.PropertyName());
      };
  viewModel->SetTitle("Hello");
  // The repeated title must raise no second event, so the expected list is one "Title" and then
  // "Body".
  viewModel->SetTitle("Hello");
  viewModel->SetBody("World");
  EXPECT_EQ(changes, (std::vector<std::string>{"Title", "Body"}));
  EXPECT_EQ(viewModel->Title(), "Hello");
  EXPECT_EQ(viewModel->Body(), "World");
}

TEST_F(MessageViewModelTest, StemIsMadeOnceAndDrivenByTheThreeOperations) {
  viewModel->SetTooltipArrowActive(false);
  // Both calls need the stem, yet a single child may result from them.
  viewModel->SetTooltipArrowActive(true);
  EXPECT_EQ(object->ChildCount(), 1);
  engine::SceneObject* stemObject = object->GetChild(0);
  EXPECT_EQ(stemObject->Name(), "MessageBubble-TooltipStem");
  EXPECT_TRUE(viewModel->GetTooltipStem().enabled());
  EXPECT_EQ(viewModel->GetTooltipStem().StemSource(), &engine::ui::RectTransform::Of(*object));

  viewModel->SetTooltipArrowPosition({12, -4});
  EXPECT_EQ(engine::ui::RectTransform::Of(*stemObject).anchoredPosition(), engine::Vector2(12, -4));

  engine::SceneObject* target = engine::SceneObject::Create("Target");
  viewModel->SetWorldObjectBinding(target, true);
  EXPECT_EQ(viewModel->BindToWorldObject().Target(), target);
  EXPECT_TRUE(viewModel->BindToWorldObject().DontObscureObject());
  EXPECT_EQ(object->ChildCount(), 1);
}

TEST_F(MessageViewModelTest, SupervisedPanelIsLookedUpOnce) {
  EXPECT_EQ(viewModel->SupervisedPanel(), nullptr);
  EXPECT_FALSE(viewModel->IsBeingShown());
  // A null answer is kept too, so a panel added after the first lookup stays unseen. The second
  // object therefore gets its panel before its view model is first asked.
  object->AddComponent<testsupport::SteppedPanel>();
  EXPECT_EQ(viewModel->SupervisedPanel(), nullptr);  // the first answer is kept

  engine::SceneObject* other = engine::SceneObject::Create("Other");
  auto* panel = other->AddComponent<testsupport::SteppedPanel>();
  auto* otherViewModel = other->AddComponent<MessageViewModel>();
  EXPECT_EQ(otherViewModel->SupervisedPanel(), panel);
  EXPECT_TRUE(otherViewModel->IsBeingShown());  // a new panel reports Shown
}

}  // namespace
}  // namespace Core::Gui
