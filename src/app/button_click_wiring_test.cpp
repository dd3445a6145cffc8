/*
 * Checks that calls wired in scene JSON reach a component's methods when a control's event fires.
 * Each test builds a small scene from text, finds the control by its path, triggers it, and reads
 * what a recording component noted. Nothing here calls the wiring code by name: the type registry
 * applies it while the scene is built. The recorder must therefore be registered before any scene
 * that names it is built, which the fixture does ahead of each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/persistent_call.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"
#include "engine/ui/event_data.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// What a button's wired click reaches.
class Winch : public engine::Component {
 public:
  // One entry per call received, in order, so the tests can check sequence and argument as well as
  // the count.
  std::vector<std::string> calls;
};

// The function-local static makes registration happen once per process, although SetUp calls this
// before every test.
void RegisterWinch() {
  static const bool registered = [] {
    engine::TypeRegistry::Register<Winch>("Tests.Buttons.Winch");
    // The argument is recorded as text, so a number, a truth value and a string can share one
    // expectation format: 3 is noted as "Haul(3)".
    PersistentCall::RegisterMethod<Winch>("Haul", [](Winch& w, const engine::Value& v) {
      w.calls.push_back("Haul(" + v.ToString() + ")");
    });
    // Ignores its argument, so an entry wired without one can use it.
    PersistentCall::RegisterMethod<Winch>(
        "Stop", [](Winch& w, const engine::Value&) { w.calls.push_back("Stop"); });
    return true;
  }();
  (void)registered;
}

class ButtonClickWiringTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterWinch();
  }

  // A scene with a winch and a button whose "onClick" field is `wiring`.
  engine::ui::Button* Build(const std::string& wiring) {
    // `wiring` is pasted in unquoted and must be a complete JSON value; broken text would make the
    // parse throw before any scene exists.
    auto doc = nlohmann::json::parse(R"({"objects": [
      {"name": "Winch", "components": [{"type": "Tests.Buttons.Winch"}]},
      {"name": "Canvas", "components": [{"type": "Engine.UI.Canvas"}], "children": [
        {"name": "Haul", "components": [{"type": "Engine.UI.RectTransform"},
          {"type": "Engine.UI.Image"},
          {"type": "Engine.UI.Button", "fields": {"onClick": )" +
                                     wiring + R"(}}]}]}]})");
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns a pointer.
    EXPECT_TRUE(engine::SceneFile::Build(engine::Scenes::CreateScene("Deck"), doc, "deck.json"));
    auto* object = engine::Scenes::Find("Canvas/Haul");
    return object ? object->GetComponent<engine::ui::Button>() : nullptr;
  }
  // Looks the winch up afresh each time, so no pointer outlives an unloaded scene. It needs a
  // built scene, as the result is not checked for null.
  static Winch* TheWinch() { return engine::Scenes::Find("Winch")->GetComponent<Winch>(); }
  static void Click(engine::ui::Button& button) {
    engine::ui::PointerEventData click;
    button.OnPointerClick(click);
  }
};

TEST_F(ButtonClickWiringTest, AClickRunsTheWiredCallsInOrderBeforeCodeListeners) {
  engine::ui::Button* button = Build(R"([
    {"target": {"ref": "Winch"}, "component": "Tests.Buttons.Winch", "method": "Haul", "argument": 3},
    {"target": {"ref": "Winch"}, "component": "Tests.Buttons.Winch", "method": "Stop"}])");
  ASSERT_NE(button, nullptr);
  // Added after the scene was built, when the wired listener was already on the event, so "code"
  // is expected last.
  button->onClick.Add([] { TheWinch()->calls.push_back("code"); });
  Click(*button);
  EXPECT_EQ(TheWinch()->calls, (std::vector<std::string>{"Haul(3)", "Stop", "code"}));

  // A button that cannot be pressed runs nothing.
  button->SetInteractable(false);
  Click(*button);
  // Still the three entries of the first click.
  EXPECT_EQ(TheWinch()->calls.size(), 3u);
}

TEST_F(ButtonClickWiringTest, WiringThatCannotBeResolvedIsLoggedAndTheClickIsHarmless) {
  struct Case {
    const char* wiring;
    const char* logged;
  };
  // The cases fail at successive stages: the field is not a list, the target object is missing,
  // and the target and component exist but the method does not.
  for (const Case& c : {
           Case{R"({"target": {"ref": "Winch"}})", "must be a JSON list"},
           Case{R"([{"target": {"ref": "Nowhere"}, "method": "Stop"}])", "was not found"},
           Case{R"([{"target": {"ref": "Winch"}, "component": "Tests.Buttons.Winch",
                    "method": "Explode"}])",
                "offers no member 'Explode'"},
       }) {
    SCOPED_TRACE(c.wiring);
    // Drops earlier lines, so a message from the previous case cannot satisfy this one.
    log.Clear();
    engine::ui::Button* button = Build(c.wiring);
    // Bad wiring costs only the calls; the scene and its button are still built.
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_TRUE(log.Contains("Button 'Haul'.onClick")) << "the line names the button";
    EXPECT_NO_THROW(Click(*button));
    EXPECT_TRUE(TheWinch()->calls.empty());
    // Each case builds its own "Winch" and "Canvas", so the old ones must go before the next
    // lookup by name.
    engine::Scenes::UnloadScene("Deck");
  }
}

// The other controls pass their new value to a wired call without a fixed argument.
TEST_F(ButtonClickWiringTest, ListsTogglesAndFieldsPassTheirNewValueOn) {
  struct Case {
    const char* type;
    const char* event;
    std::function<void(engine::SceneObject&)> change;
    const char* call;
  };
  const Case cases[] = {
      {"Engine.UI.Dropdown", "onValueChanged",
       [](engine::SceneObject& o) {
         auto* list = o.GetComponent<engine::ui::Dropdown>();
         // The options come first so that index 2 exists. The event passes the index, not the text
         // "c".
         list->AddOptions({"a", "b", "c"});
         list->SetValue(2);
       },
       "Haul(2)"},
      {"Engine.UI.Toggle", "onValueChanged",
       [](engine::SceneObject& o) { o.GetComponent<engine::ui::Toggle>()->SetIsOn(false); },
       "Haul(False)"},
      {"Engine.UI.InputField", "onEndEdit",
       [](engine::SceneObject& o) {
         auto* field = o.GetComponent<engine::ui::InputField>();
         // Sets the text silently, then raises the end of editing by hand, so exactly one call is
         // recorded.
         field->SetTextWithoutNotify("12");
         field->onEndEdit.Invoke(field->text());
       },
       "Haul(12)"},
  };
  for (const Case& c : cases) {
    auto doc = nlohmann::json::parse(std::string(R"({"objects": [
      {"name": "Winch", "components": [{"type": "Tests.Buttons.Winch"}]},
      {"name": "Canvas", "components": [{"type": "Engine.UI.Canvas"}], "children": [
        {"name": "Control", "components": [{"type": "Engine.UI.RectTransform"},
          {"type": ")") + c.type + R"(", "fields": {")" + c.event +
                                     R"(": [{"target": {"ref": "Winch"},
            "component": "Tests.Buttons.Winch", "method": "Haul"}]}}]}]}]})");
    ASSERT_TRUE(engine::SceneFile::Build(engine::Scenes::CreateScene(c.type), doc, "deck.json"));
    engine::SceneObject* control = engine::Scenes::Find("Canvas/Control");
    ASSERT_NE(control, nullptr) << c.type;
    c.change(*control);
    // Comparing the whole list also proves that the setup steps made no extra call.
    EXPECT_EQ(TheWinch()->calls, std::vector<std::string>{c.call}) << c.type;
    engine::Scenes::UnloadScene(c.type);
  }
}

}  // namespace
}  // namespace Core
