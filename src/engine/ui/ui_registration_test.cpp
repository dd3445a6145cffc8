/*
 * Checks that UI components can be created by their type names, from scene data or directly in
 * code. The scene tests parse JSON, pass it to SceneFile::Build, then look objects up by path and
 * compare their components with what the JSON asked for. The fixture's log is counted too, since
 * problems with field values show up there. The last test adds controls by name and looks for the
 * rectangle that comes with them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/standalone_input_module.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/support/ui_test_scene.h"

namespace {

using namespace engine;
using namespace engine::ui;

class UiSceneFileTest : public testing_support::UiTest {};

TEST_F(UiSceneFileTest, SceneFilesCreateAndConfigureUiComponents) {
  // The tree mixes the field forms: plain numbers, arrays for vectors, a nested object for the
  // padding, enum names, a hex colour and references by object path.
  auto doc = nlohmann::json::parse(R"({"objects": [
    {"name": "EventSystem", "components": [{"type": "Engine.UI.EventSystem"},
                                           {"type": "Engine.UI.StandaloneInputModule"}]},
    {"name": "Canvas", "components": [{"type": "Engine.UI.Canvas", "fields": {"sortingOrder": 3}},
                                      {"type": "Engine.UI.CanvasGroup", "fields": {"alpha": 0.5}}],
     "children": [
       {"name": "Panel", "components": [
          {"type": "Engine.UI.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                        "sizeDelta": [-20, -20]}},
          {"type": "Engine.UI.VerticalLayoutGroup", "fields": {"spacing": 4, "padding": {"top": 6}}},
          {"type": "Engine.UI.Image", "fields": {"sprite": "PanelFrame", "color": "#FF000080"}}],
        "children": [
          {"name": "Title", "components": [{"type": "Engine.UI.Text",
              "fields": {"text": "Hello", "fontSize": 20, "alignment": "MiddleCenter"}}]},
          {"name": "Go", "components": [{"type": "Engine.UI.Image"},
              {"type": "Engine.UI.Button", "fields": {"interactable": false,
                                                      "targetGraphic": {"ref": "Canvas/Panel/Go"}}}]},
          {"name": "Name", "components": [{"type": "Engine.UI.Image"},
              {"type": "Engine.UI.InputField", "fields": {"contentType": "Password", "characterLimit": 8,
                                                          "textComponent": {"ref": "Canvas/Panel/Title"}}}]}
        ]}
     ]}
  ]})");
  Scene& scene = Scenes::CreateScene("FromJson");
  ASSERT_TRUE(SceneFile::Build(scene, doc, "test scene"));
  // A build can return true and still log, so the warning count is checked separately.
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);

  SceneObject* canvasObject = Scenes::Find("Canvas");
  ASSERT_NE(canvasObject, nullptr);
  auto* canvas = canvasObject->GetComponent<Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortingOrder, 3);
  EXPECT_NE(canvasObject->GetComponent<RectTransform>(), nullptr);  // required by the canvas
  EXPECT_FLOAT_EQ(canvasObject->GetComponent<CanvasGroup>()->alpha, 0.5f);

  SceneObject* panel = Scenes::Find("Canvas/Panel");
  ASSERT_NE(panel, nullptr);
  // Anchors from 0 to 1 stretch the panel over its parent and the size delta is added to that: 800
  // - 20 = 780.
  EXPECT_FLOAT_EQ(panel->GetComponent<RectTransform>()->rect().width, 780);
  EXPECT_FLOAT_EQ(panel->GetComponent<VerticalLayoutGroup>()->spacing, 4);
  auto* image = panel->GetComponent<Image>();
  // Asserted rather than expected, because the next line reads the name through the sprite.
  ASSERT_TRUE(image->sprite());
  EXPECT_EQ(image->sprite()->name, "PanelFrame");
  // The last two hex digits of the colour are its alpha: 0x80 is 128 out of 255.
  EXPECT_NEAR(image->color().a, 128 / 255.0f, 1e-6);

  auto* title = Scenes::Find("Canvas/Panel/Title")->GetComponent<Text>();
  EXPECT_EQ(title->text(), "Hello");
  EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
  auto* go = Scenes::Find("Canvas/Panel/Go")->GetComponent<Button>();
  EXPECT_FALSE(go->interactable());
  // The reference names an object while the field holds a component, so the path must resolve to
  // the Image that sits beside this button.
  EXPECT_EQ(go->targetGraphic.Get(), Scenes::Find("Canvas/Panel/Go")->GetComponent<Image>());
  auto* field = Scenes::Find("Canvas/Panel/Name")->GetComponent<InputField>();
  EXPECT_EQ(field->contentType(), InputField::ContentType::Password);
  EXPECT_EQ(field->characterLimit(), 8);
  // Here the path leads to a sibling object, and the field must end up with that object's Text.
  EXPECT_EQ(field->textComponent.Get(), title);
  EXPECT_NE(Scenes::FindObjectOfType<StandaloneInputModule>(), nullptr);

  // The layout group stacks its children from the top once the frame ran.
  Frames(1);
  // Corner 1 is the top left one, with y growing upwards. The panel's top edge lies 10 below 600,
  // half of its size delta of -20, and the top padding takes 6 more, so the first child starts at
  // 584.
  auto* titleRect = title->Owner().GetComponent<RectTransform>();
  EXPECT_FLOAT_EQ(titleRect->GetWorldCorners()[1].y, 600 - 10 - 6);
}

TEST_F(UiSceneFileTest, BadFieldValuesAreReportedAndSkipped) {
  auto doc = nlohmann::json::parse(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Engine.UI.Canvas"}], "children": [
      {"name": "B", "components": [{"type": "Engine.UI.Image", "fields": {"color": "blue-ish"}},
                                   {"type": "Engine.UI.Button", "fields": {"targetGraphic": {"ref": "Nowhere"}}}]}]}]})");
  Scene& scene = Scenes::CreateScene("Bad");
  SceneFile::Build(scene, doc, "bad scene");
  // One error for the colour that cannot be parsed and one for the path that leads nowhere, both
  // found by the label given to Build.
  EXPECT_EQ(log.Count(LogLevel::Error, "bad scene"), 2);
  // A bad field costs only that field: the button is still added although its reference failed.
  EXPECT_NE(Scenes::Find("Canvas/B")->GetComponent<Button>(), nullptr);
}

TEST_F(UiSceneFileTest, ControlsAddedByNameBringTheirRectangle) {
  // None of these calls asks for a RectTransform, so finding one shows that adding the control
  // brought it along.
  for (const char* type :
       {"Engine.UI.Button", "Engine.UI.ScrollRect", "Engine.UI.VerticalLayoutGroup",
        "Engine.UI.Text", "Engine.UI.RecyclingListView"}) {
    SceneObject* o = SceneObject::Create(type);
    ASSERT_NE(o->AddComponent(type), nullptr) << type;
    EXPECT_NE(o->GetComponent<RectTransform>(), nullptr) << type;
  }
}

}  // namespace
