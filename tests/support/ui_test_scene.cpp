/*
 * Assembles UI controls as scene objects and gives tests a fixture that clicks them through a
 * virtual pointer. The builders stack: a control starts as an image on a rectangle under its
 * parent, gets its component on the same object, then its label children. SetUp makes the scene
 * they are built in, so it comes first; afterwards CentreOf turns a control's rectangle into the
 * point that ClickAt takes.
 */
#include "tests/support/ui_test_scene.h"

#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/gui/gui.h"
#include "engine/ui/toggle_group.h"

namespace testing_support {

using namespace engine;
using namespace engine::ui;

Canvas& UiBuilder::Canvas(const std::string& name, int sortingOrder) {
  SceneObject* o = SceneObject::Create(name);
  auto* canvas = o->AddComponent<ui::Canvas>();
  canvas->sortingOrder = sortingOrder;
  canvas->UpdateRootRect();
  return *canvas;
}

RectTransform& UiBuilder::Rect(const std::string& name, SceneObject& parent, Vector2 position,
                               Vector2 size) {
  RectTransform* r = RectTransform::Create(name, &parent);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(position);
  return *r;
}

ui::Image& UiBuilder::Image(const std::string& name, SceneObject& parent, Vector2 position,
                            Vector2 size) {
  return *Rect(name, parent, position, size).Owner().AddComponent<ui::Image>();
}

Text& UiBuilder::Label(const std::string& name, SceneObject& parent, const std::string& text,
                       Vector2 position, Vector2 size) {
  auto* t = Rect(name, parent, position, size).Owner().AddComponent<Text>();
  t->SetText(text);
  // Labels take no raycasts, so a click on a caption reaches the control it belongs to.
  t->raycastTarget = false;
  return *t;
}

ui::Button& UiBuilder::Button(const std::string& name, SceneObject& parent,
                              const std::string& label, Vector2 position, Vector2 size) {
  ui::Image& image = Image(name, parent, position, size);
  auto* b = image.Owner().AddComponent<ui::Button>();
  RectTransform& text = Label("Text", image.Owner(), label).rectTransform();
  // Anchors on opposite corners with a zero size delta make the caption as large as the button,
  // whatever size Label gave it.
  text.SetAnchorMin({0, 0});
  text.SetAnchorMax({1, 1});
  text.SetSizeDelta({0, 0});
  return *b;
}

ui::Toggle& UiBuilder::Toggle(const std::string& name, SceneObject& parent,
                              const std::string& label, bool isOn, Vector2 position) {
  ui::Image& background = Image(name, parent, position, {160, 20});
  auto* t = background.Owner().AddComponent<ui::Toggle>();
  // The 20 wide checkmark centred at -70 covers -80 to -60 of the 160 wide background; the 140
  // wide label centred at 10 covers -60 to 80, so the two meet without overlapping.
  ui::Image& check = Image("Checkmark", background.Owner(), {-70, 0}, {20, 20});
  check.raycastTarget = false;
  t->graphic = &check;
  Label("Label", background.Owner(), label, {10, 0}, {140, 20});
  // The checkmark is already attached as the graphic when the initial state is applied.
  t->SetIsOnWithoutNotify(isOn);
  return *t;
}

InputField& UiBuilder::Field(const std::string& name, SceneObject& parent,
                             const std::string& placeholder, Vector2 position, Vector2 size) {
  ui::Image& background = Image(name, parent, position, size);
  auto* f = background.Owner().AddComponent<InputField>();
  Text& hint = Label("Placeholder", background.Owner(), placeholder, {0, 0}, size);
  Text& text = Label("Text", background.Owner(), "", {0, 0}, size);
  f->placeholder = &hint;
  f->textComponent = &text;
  return *f;
}

VirtualPointerInputModule& UiBuilder::EventSystem() {
  SceneObject* o = SceneObject::Create("EventSystem");
  o->AddComponent<ui::EventSystem>();
  return *o->AddComponent<VirtualPointerInputModule>();
}

void UiTest::SetUp() {
  testsupport::EngineTest::SetUp();
  Screen::SetSize(800, 600);
  Scenes::CreateScene("UiTest");
  Gui::Reset();
  // The list is static and outlives a test, so entries left by the previous one are dropped here.
  Events().clear();
}

void UiTest::ClickAt(VirtualPointerInputModule& pointer, Vector2 p) {
  pointer.SetPointerPosition(p);
  Frames(1);
  pointer.Click();
  Frames(2);
}

Vector2 UiTest::CentreOf(const RectTransform& rect) {
  // Corners 0 and 2 are diagonal, so their midpoint is the centre: (320, 285) and (480, 315) give
  // (400, 300).
  auto c = rect.GetWorldCorners();
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

std::vector<std::string>& UiTest::Events() {
  static std::vector<std::string> events;
  return events;
}

}  // namespace testing_support
