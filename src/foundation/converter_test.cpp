/*
 * Feeds values to a converter and compares the events it raised, written down as text, with the
 * expected ones. The fixture listens to all seven events, so an event of the wrong kind shows up
 * as well as a missing one. Tables cover accepted and refused values, and single tests cover the
 * fallbacks, the on/off switch and the clearing of listeners. The last two tests colour materials,
 * one through scene wiring and one by direct calls.
 */
#include "foundation/converter.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/culture.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "tests/support/engine_fixture.h"

namespace Core::PropertyBindingSystem {
namespace {

using engine::LogLevel;
using engine::Value;
using Target = Converter::BindingTypeName;

// What a converter raised, as text: "bool:true", "int:2", "string:..." and so on.
class ConverterTest : public testsupport::EngineTest {
 protected:
  // The listeners are added after the component, so the clearing done on waking does not take them
  // away.
  void SetUp() override {
    EngineTest::SetUp();
    converter = engine::SceneObject::Create("Converter")->AddComponent<Converter>();
    converter->OnBooleanPropertyChanged.AddListener(
        [this](bool v) { raised.push_back(std::string("bool:") + (v ? "true" : "false")); });
    converter->OnIntPropertyChanged.AddListener(
        [this](int v) { raised.push_back("int:" + std::to_string(v)); });
    converter->OnFloatPropertyChanged.AddListener(
        [this](float v) { raised.push_back("float:" + Value(v).ToString()); });
    converter->OnStringPropertyChanged.AddListener(
        [this](std::string v) { raised.push_back("string:" + v); });
    converter->OnSpritePropertyChanged.AddListener(
        [this](engine::SpritePtr v) { raised.push_back("sprite:" + (v ? v->name : "none")); });
    converter->OnColorPropertyChanged.AddListener(
        [this](engine::Color v) { raised.push_back("color:" + Value(v).ToString()); });
    converter->OnTexturePropertyChanged.AddListener(
        [this](Texture* v) { raised.push_back("texture:" + (v ? v->Name() : "none")); });
  }
  void TearDown() override {
    // The current culture is shared state that the table test changes; it is put back so that
    // later tests format numbers as they expect.
    engine::Culture::SetCurrent("en-US");
    EngineTest::TearDown();
  }
  // Clears the record first, so the result holds the events of this one conversion. Changing the
  // target does not clear listeners, which is why one converter can serve all targets in turn.
  std::vector<std::string> Convert(Target target, const Value& value) {
    raised.clear();
    converter->SetConvertToType(target);
    converter->ConvertPropertyChanged(value);
    return raised;
  }
  // The name is what the sprite listener writes down, so it identifies the sprite in the expected
  // text.
  static engine::SpritePtr NamedSprite(const std::string& name) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name;
    return sprite;
  }

  Converter* converter = nullptr;
  std::vector<std::string> raised;
};

TEST_F(ConverterTest, ConvertsToEachTarget) {
  struct Case {
    const char* culture;
    Target target;
    Value in;
    bool invert;
    bool formatting;
    std::string format;
    std::vector<std::string> expected;
  };
  using V = std::vector<std::string>;
  // Each row gives the culture, the target, the input, the three settings and the expected events.
  // The halves 2.5 and 3.5 show rounding to even, giving 2 and 4. In the nb-NO float row the comma
  // comes from the fixture's listener, which prints the number under the current culture.
  // Formatting with an empty format acts like "{0}", and a format set while formatting is off is
  // ignored.
  const std::vector<Case> cases = {
      {"en-US", Target::Boolean, true, true, false, "", V{"bool:false"}},
      {"en-US", Target::Boolean, 0, true, false, "", V{"bool:true"}},
      {"en-US", Target::Boolean, "", true, false, "", V{"bool:true"}},
      {"en-US", Target::Boolean, "", false, false, "", V{"bool:false"}},
      {"en-US", Target::Boolean, "True", false, false, "", V{"bool:true"}},
      {"en-US", Target::Boolean, 0.5f, false, false, "", V{"bool:true"}},
      {"en-US", Target::Int, 2.5f, false, false, "", V{"int:2"}},
      {"en-US", Target::Int, 3.5f, false, false, "", V{"int:4"}},
      {"en-US", Target::Int, true, false, false, "", V{"int:1"}},
      {"en-US", Target::Float, 7, false, false, "", V{"float:7"}},
      {"nb-NO", Target::Float, 2.25f, false, false, "", V{"float:2,25"}},
      {"en-US", Target::Float, false, false, false, "", V{"float:0"}},
      {"en-US", Target::String, Value(), false, false, "", V{"string:"}},
      {"en-US", Target::String, 12, false, true, "", V{"string:12"}},
      {"en-US", Target::String, 1.5f, false, true, "{0:F2} kn", V{"string:1.50 kn"}},
      {"nb-NO", Target::String, 1.5f, false, true, "{0:F2} kn", V{"string:1,50 kn"}},
      {"nb-NO", Target::String, 1.5f, false, false, "{0:F2}", V{"string:1,5"}},
      {"en-US", Target::String, 7, false, true, "{0:D3}", V{"string:007"}},
      // No placeholder: the format alone.
      {"en-US", Target::String, 12, false, true, " kn", V{"string: kn"}},
      {"en-US", Target::Color, true, false, false, "", V{"color:RGBA(0.000, 1.000, 0.000, 1.000)"}},
      {"en-US", Target::Color, false, false, false, "",
       V{"color:RGBA(1.000, 0.000, 0.000, 1.000)"}},
      {"en-US", Target::Sprite, Value(), false, false, "", V{"sprite:none"}},
      {"en-US", Target::Texture, Value(), false, false, "", V{"texture:none"}},
  };
  // Every row sets the culture and all three settings anew, so no row depends on the one before
  // it.
  for (const auto& c : cases) {
    engine::Culture::SetCurrent(c.culture);
    converter->SetInvertValue(c.invert);
    converter->SetUseFormatting(c.formatting);
    converter->SetFormatString(c.format);
    EXPECT_EQ(Convert(c.target, c.in), c.expected)
        << Converter::NameOf(c.target) << " of " << c.in.ToString() << " in " << c.culture;
  }
  // Missing values for String, Sprite and Texture are among the rows, so this also shows that
  // those targets take them without an error.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ConverterTest, RefusedValuesAreLoggedAndRaiseNothing) {
  struct Case {
    Target target;
    Value in;
    std::string error;
  };
  // A double is refused for Boolean although the float 0.5f was accepted above: the kind decides,
  // not the number. The last four rows are the targets that do not take a missing value.
  const std::vector<Case> cases = {
      {Target::Int, "12", "Could not convert value to Int (12) from type String"},
      {Target::Float, "1.5", "Could not convert value to Float (1.5) from type String"},
      {Target::Boolean, 2.0, "Could not convert value to Boolean (2) from type Double"},
      {Target::Color, 1, "Could not convert value to Color (1) from type Int32"},
      {Target::Sprite, "on", "Could not convert value to Sprite (on) from type String"},
      {Target::Texture, true, "Could not convert value to Texture (True) from type Boolean"},
      {Target::Boolean, Value(), "Value null?"},
      {Target::Int, Value(), "Value null?"},
      {Target::Float, Value(), "Value null?"},
      {Target::Color, Value(), "Value null?"},
  };
  for (const auto& c : cases) {
    // The last four rows share one message, so a count of 1 is right only with a fresh log for
    // each row.
    log.Clear();
    EXPECT_TRUE(Convert(c.target, c.in).empty()) << c.error;
    EXPECT_EQ(log.Count(LogLevel::Error, c.error), 1) << c.error;
  }
  // Text is a kind that Boolean reads, so text it cannot interpret throws out of
  // ConvertPropertyChanged and does not go through the logged refusal.
  EXPECT_THROW(Convert(Target::Boolean, Value("maybe")), std::invalid_argument);
}

TEST_F(ConverterTest, ATargetOutsideTheEnumerationIsLoggedTwice) {
  // The enumeration ends at 6, so 9 matches no case. No event is raised, and both the general
  // message and the one naming the target are logged.
  EXPECT_TRUE(Convert(static_cast<Target>(9), Value(3)).empty());
  EXPECT_TRUE(log.Contains("Could not convert value to bool, int or float : (3) from type Int32"));
  EXPECT_TRUE(log.Contains("Could not convert value to 9 (3) from type Int32"));
  log.Clear();
  Convert(static_cast<Target>(9), Value());
  // A missing value returns after its own error, so neither of the other two messages follows.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Value null?"));
}

TEST_F(ConverterTest, BooleansPickSpritesAndColoursAndRecordIt) {
  // Only the false sprite is set, so true has to fall back to "closed" and the missing one is
  // warned about.
  converter->SetFalseSprite(NamedSprite("closed"));
  EXPECT_EQ(Convert(Target::Sprite, true), (std::vector<std::string>{"sprite:closed"}));
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"True Sprite\" or \"False Sprite\" is null."), 1);
  EXPECT_TRUE(converter->ConvertFromBool());
  EXPECT_EQ(Convert(Target::Sprite, Value(NamedSprite("open"))),
            (std::vector<std::string>{"sprite:open"}));
  // A sprite passed straight through resets the flag that the boolean before it had set.
  EXPECT_FALSE(converter->ConvertFromBool());
  // Replaces the default green, so the blue below proves that the setting is used.
  converter->SetTrueColor({0, 0, 1, 1});
  EXPECT_EQ(Convert(Target::Color, true),
            (std::vector<std::string>{"color:RGBA(0.000, 0.000, 1.000, 1.000)"}));
  // Was false after the sprite, so the colour conversion must have set it again.
  EXPECT_TRUE(converter->ConvertFromBool());
}

TEST_F(ConverterTest, PassesTexturesThrough) {
  // Lives on the stack and is passed by address, so it has to outlast the conversion.
  Texture chart("chart");
  EXPECT_EQ(Convert(Target::Texture, Value(&chart)), (std::vector<std::string>{"texture:chart"}));
}

TEST_F(ConverterTest, ABadFormatFallsBackToThePlainValue) {
  converter->SetUseFormatting(true);
  // The closing brace is missing, which makes the formatter throw.
  converter->SetFormatString("{0:F2");
  // The plain "1.5" and not "1.50" shows that nothing of the format was applied, yet the event was
  // raised.
  EXPECT_EQ(Convert(Target::String, 1.5f), (std::vector<std::string>{"string:1.5"}));
  EXPECT_EQ(log.Count(LogLevel::Exception), 1);
}

TEST_F(ConverterTest, ASwitchedOffConverterRaisesNothing) {
  // The missing value below would log an error for Boolean if the converter were on, so zero
  // errors show that the switch is checked first.
  converter->SetEnabled(false);
  EXPECT_TRUE(Convert(Target::String, 5).empty());
  EXPECT_TRUE(Convert(Target::Boolean, Value()).empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ConverterTest, WakingClearsTheCodeListenersOfTheOtherEvents) {
  // The target comes first because clearing spares only the current one; with the default, String
  // would have kept its listener.
  converter->SetConvertToType(Target::Int);
  // Called directly, as the fixture's listeners were added after the component; Awake does nothing
  // but forward to this method.
  converter->ClearEventListenersOfUnusedConverters();
  EXPECT_EQ(converter->OnIntPropertyChanged.RuntimeListenerCount(), 1);
  EXPECT_EQ(converter->OnStringPropertyChanged.RuntimeListenerCount(), 0);
  EXPECT_EQ(converter->OnBooleanPropertyChanged.RuntimeListenerCount(), 0);
  EXPECT_EQ(converter->OnTexturePropertyChanged.RuntimeListenerCount(), 0);
}


TEST_F(ConverterTest, AWiredColourColoursTheRenderersOwnMaterialOnly) {
  // Beacon defines the material Lamp and Spare refers to it by name, so both renderers start from
  // one shared asset. Target 5 is Color, and the colour event is wired to SetMaterialColor on the
  // same converter.
  engine::Scenes::RegisterBuilder("Bridge", [](engine::Scene& scene) {
    // A failed assertion here leaves only the builder lambda, not the test around it.
    ASSERT_TRUE(engine::SceneFile::Build(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "Beacon", "components": [
        {"type": "Renderer", "fields": {"materials": [{"name": "Lamp", "shader": "Unlit"}]}},
        {"type": "Core.PropertyBindingSystem.Converter", "fields": {
          "convertToType": 5,
          "OnColorPropertyChanged": [{"target": {"ref": "Beacon"},
            "component": "Core.PropertyBindingSystem.Converter", "method": "SetMaterialColor"}]}}]},
      {"name": "Spare", "components": [{"type": "Renderer", "fields": {"materials": ["Lamp"]}}]}
    ]})"), "Bridge"));
  });
  ASSERT_TRUE(engine::Scenes::LoadScene("Bridge"));
  engine::SceneObject* beacon = engine::Scenes::Find("Beacon");
  // True picks the default true colour, green, and the wired call carries it to the renderer on
  // the same object.
  beacon->GetComponent<Converter>()->ConvertPropertyChanged(true);

  EXPECT_EQ(beacon->GetComponent<engine::Renderer>()->material()->color(), engine::Color::Green());
  EXPECT_EQ(engine::Materials::Find("Lamp")->color(), engine::Color::White())
      << "the shared asset stays as it is";
  // Spare uses the same Lamp, so a colour written to the shared asset would turn up here as green.
  EXPECT_EQ(engine::Scenes::Find("Spare")->GetComponent<engine::Renderer>()->material()->color(),
            engine::Color::White());
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Goes through the three states in turn: no renderer, a renderer without a material, and a
// renderer with one.
TEST_F(ConverterTest, ColouringWithoutARendererOrMaterialIsAnErrorOnTheConverter) {
  converter->SetMaterialColor(engine::Color::Red());
  EXPECT_EQ(log.Count(LogLevel::Error, "No renderer found"), 1);
  // A single line in the log shows that the method stopped at the missing renderer and did not go
  // on to the material check.
  ASSERT_EQ(log.Lines().size(), 1u);

  // A newly added renderer has no material yet, which leads to the second error.
  auto* renderer = converter->Owner().AddComponent<engine::Renderer>();
  converter->SetMaterialColor(engine::Color::Red());
  EXPECT_EQ(log.Count(LogLevel::Error, "Renderer found, but no material to set color for"), 1);

  renderer->SetMaterials({std::make_shared<engine::Material>("Lamp", "Unlit")});
  converter->SetMaterialColor(engine::Color::Red());
  EXPECT_EQ(renderer->material()->color(), engine::Color::Red());
  // Still the two errors from before, so the successful call added none.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

}  // namespace
}  // namespace Core::PropertyBindingSystem
