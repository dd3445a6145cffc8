/*
 * Checks how each typed handler converts a bound Value for its listeners, and how
 * ValueChangeEventMapper picks a handler. Handler tests use Raise, which subscribes, feeds one
 * value and returns what arrived; values that must be refused go straight to HandleChange. Mapper
 * tests feed MapChange or set a type name, then look at the chosen target, the handler or the
 * remaining listeners. The fixture restores the culture after each test, and its log is used to
 * count warnings and errors.
 */
#include "foundation/value_change_event_mapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/culture.h"
#include "engine/core/type_registry.h"
#include "foundation/invalid_cast_exception.h"
#include "tests/support/engine_fixture.h"

namespace Core::PropertyBindingSystem {
namespace {

using engine::LogLevel;
using engine::Value;
using NotSupported = TypedChangeEventHandlerBase::ValueConversionNotSupportedException;

// A kind of texture that the handlers know only through its base.
class RenderTexture : public Texture {
 public:
  using Texture::Texture;
};
// Runs during static initialisation, so the name is known before a test looks it up. The BaseType
// link leads from this type to the Texture target expected in SupportedTargetsForTheChoiceList.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<RenderTexture>("Tests.Mapper.RenderTexture").BaseType<Texture>();
  return true;
}();

engine::SpritePtr NamedSprite(const std::string& name) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  return sprite;
}

class MapperTest : public testsupport::EngineTest {
 protected:
  // The current culture is static state that outlives a test: left at nb-NO, it would make a later
  // test print 1.5f as "1,5".
  void TearDown() override {
    engine::Culture::SetCurrent("en-US");
    EngineTest::TearDown();
  }
  // An empty result means that no event was raised, which differs from an event carrying null. The
  // listener writes to the local `got` by reference, so it is removed before returning; this also
  // lets one handler be raised repeatedly.
  template <class Handler, class T>
  std::optional<T> Raise(Handler& handler, const Value& value) {
    std::optional<T> got;
    handler.OnChanged().AddListener([&](T v) { got = v; });
    handler.HandleChange(value);
    handler.OnChanged().RemoveAllListeners();
    return got;
  }
};

TEST_F(MapperTest, BooleanHandlerConvertsAndInverts) {
  struct Case {
    Value in;
    bool invert;
    bool expected;
  };
  // Inversion follows conversion: 0.0f converts to false and is raised as true. Empty text counts
  // as false, and the letter case of "TRUE" does not matter.
  const std::vector<Case> cases = {
      {true, false, true},     {true, true, false}, {0, false, false},
      {7, false, true},        {0.0f, true, true},  {"TRUE", true, false},
      {"false", false, false}, {"", true, true},    {"", false, false},
  };
  for (const auto& c : cases) {
    BoolChangeEventHandler handler;
    handler.SetInvertValue(c.invert);
    EXPECT_EQ((Raise<BoolChangeEventHandler, bool>(handler, c.in)), c.expected)
        << c.in.ToString() << " invert=" << c.invert;
  }
  // Null, 64-bit integers and doubles are refused for their type. Text is a supported type, so
  // "yes" fails for its content, with a different exception.
  BoolChangeEventHandler handler;
  EXPECT_THROW(handler.HandleChange(Value()), NotSupported);
  EXPECT_THROW(handler.HandleChange(Value(std::int64_t{1})), NotSupported);
  EXPECT_THROW(handler.HandleChange(Value(2.0)), NotSupported);
  EXPECT_THROW(handler.HandleChange(Value("yes")), std::invalid_argument);
}

TEST_F(MapperTest, NumericHandlersFollowTheGeneralConversion) {
  struct Case {
    const char* culture;
    Value in;
    std::optional<int> integer;  // none: throws
    std::optional<float> single;
  };
  // An empty optional marks a conversion that must throw. The integer handler rounds numbers but
  // not text: 2.5f gives 2, while "1.5" is refused even though the float handler reads it.
  const std::vector<Case> cases = {
      {"en-US", Value(), 0, 0.0f},
      {"en-US", true, 1, 1.0f},
      {"en-US", 2.5f, 2, 2.5f},  // halves go to the even neighbour
      {"en-US", 3.5f, 4, 3.5f},
      {"en-US", -2.5, -2, -2.5f},
      {"en-US", std::int64_t{42}, 42, 42.0f},
      {"en-US", "17", 17, 17.0f},
      {"en-US", "1.5", std::nullopt, 1.5f},
      {"nb-NO", "1,5", std::nullopt, 1.5f},
      {"nb-NO", "12", 12, 12.0f},
      {"en-US", "abc", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // Must be set before the value is handled, because it decides the decimal sign: under nb-NO
    // the text "1,5" reads as 1.5.
    engine::Culture::SetCurrent(c.culture);
    IntChangeEventHandler integer;
    FloatChangeEventHandler single;
    if (c.integer) {
      EXPECT_EQ((Raise<IntChangeEventHandler, int>(integer, c.in)), *c.integer) << c.in.ToString();
    } else {
      EXPECT_THROW(integer.HandleChange(c.in), std::invalid_argument) << c.in.ToString();
    }
    if (c.single) {
      EXPECT_FLOAT_EQ(*(Raise<FloatChangeEventHandler, float>(single, c.in)), *c.single)
          << c.in.ToString();
    } else {
      EXPECT_THROW(single.HandleChange(c.in), std::invalid_argument) << c.in.ToString();
    }
  }
  // 3.0e9 lies above 2147483647, the largest 32-bit int, and is reported as out of range instead
  // of wrapping. A colour has no numeric form and fails as an invalid cast.
  IntChangeEventHandler integer;
  EXPECT_THROW(integer.HandleChange(Value(3.0e9)), std::out_of_range);
  EXPECT_THROW(integer.HandleChange(Value(engine::Color{1, 1, 1, 1})), InvalidCastException);
}

TEST_F(MapperTest, StringHandlerFormatsTheText) {
  struct Case {
    const char* culture;
    Value in;
    std::string format;
    std::string expected;
  };
  // A format without a placeholder is appended, so 50 with "%" gives "50%", while "Crew: {0}" puts
  // the text where the placeholder stands. Null becomes empty text.
  const std::vector<Case> cases = {
      {"en-US", 50, "%", "50%"},
      {"en-US", 50, "Crew: {0}", "Crew: 50"},
      {"en-US", Value(), "", ""},
      {"en-US", 5, "{0:D2}", "5"},  // the argument is already text
      {"en-US", 1.5f, "", "1.5"},
      {"nb-NO", 1.5f, "", "1,5"},
      {"nb-NO", 1.5f, " kn", "1,5 kn"},
      {"en-US", true, "", "True"},
  };
  for (const auto& c : cases) {
    engine::Culture::SetCurrent(c.culture);
    StringChangeEventHandler handler;
    handler.SetFormatString(c.format);
    EXPECT_EQ((Raise<StringChangeEventHandler, std::string>(handler, c.in)), c.expected)
        << c.in.ToString() << " with " << c.format;
  }
}

// The brace in "{0 knots" is not closed, so formatting fails. The handler keeps the failure to
// itself: listeners still get "12", and one exception is logged rather than thrown.
TEST_F(MapperTest, StringHandlerWithABadFormatShowsThePlainText) {
  StringChangeEventHandler handler;
  handler.SetFormatString("{0 knots");
  EXPECT_EQ((Raise<StringChangeEventHandler, std::string>(handler, 12)), "12");
  EXPECT_EQ(log.Count(LogLevel::Exception), 1);
}

// No colours are set here, so the first two checks pin the defaults: green for true and red for
// false.
TEST_F(MapperTest, ColorHandlerUsesItsColoursForBooleans) {
  ColorChangeEventHandler handler;
  EXPECT_EQ((Raise<ColorChangeEventHandler, engine::Color>(handler, true)),
            (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ((Raise<ColorChangeEventHandler, engine::Color>(handler, false)),
            (engine::Color{1, 0, 0, 1}));
  const engine::Color blue{0, 0, 1, 1};
  EXPECT_EQ((Raise<ColorChangeEventHandler, engine::Color>(handler, blue)), blue);
  EXPECT_THROW(handler.HandleChange(Value()), NotSupported);
  EXPECT_THROW(handler.HandleChange(Value(1)), NotSupported);
}

TEST_F(MapperTest, SpriteHandlerPicksForBooleansAndWarnsAboutAMissingSprite) {
  auto off = NamedSprite("off");
  auto on = NamedSprite("on");
  SpriteChangeEventHandler handler;
  handler.SetFalseSprite(off);
  using Got = std::optional<engine::SpritePtr>;
  // With just the false sprite set, true falls back to it. The call for false warns as well,
  // although its own sprite is present, which makes two warnings.
  EXPECT_EQ((Raise<SpriteChangeEventHandler, engine::SpritePtr>(handler, true)), Got(off));
  EXPECT_EQ((Raise<SpriteChangeEventHandler, engine::SpritePtr>(handler, false)), Got(off));
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"True Sprite\" or \"False Sprite\" is null."), 2);

  handler.SetTrueSprite(on);
  EXPECT_EQ((Raise<SpriteChangeEventHandler, engine::SpritePtr>(handler, true)), Got(on));
  EXPECT_EQ((Raise<SpriteChangeEventHandler, engine::SpritePtr>(handler, Value(on))), Got(on));
  // Null is accepted and raises an event with an empty pointer. Wrapping the expectation in Got
  // tells this apart from no event at all, which would be an empty optional.
  EXPECT_EQ((Raise<SpriteChangeEventHandler, engine::SpritePtr>(handler, Value())),
            Got(engine::SpritePtr()));
  EXPECT_THROW(handler.HandleChange(Value(1)), NotSupported);

  handler.Reset();  // the sprite handler forgets its sprites on reset
  EXPECT_EQ(handler.TrueSprite(), nullptr);
  EXPECT_EQ(handler.FalseSprite(), nullptr);
}

TEST_F(MapperTest, TextureHandlerPassesAnyKindOfTexture) {
  Texture plain("plain");
  RenderTexture rendered("rendered");
  TextureChangeEventHandler handler;
  handler.SetTrueTexture(&plain);
  EXPECT_EQ((Raise<TextureChangeEventHandler, Texture*>(handler, Value(&rendered))), &rendered);
  EXPECT_EQ((Raise<TextureChangeEventHandler, Texture*>(handler, true)), &plain);
  EXPECT_EQ((Raise<TextureChangeEventHandler, Texture*>(handler, false)), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"True Texture\" or \"False Texture\" is null."), 2);
  EXPECT_THROW(handler.HandleChange(Value("x")), NotSupported);
  handler.Reset();  // unlike sprites, textures stay
  EXPECT_EQ(handler.TrueTexture(), &plain);
}

// Int64 has no handler of its own, so the first value makes the mapper warn and settle on Object.
// Both outputs get a listener beforehand, because the choice is made inside MapChange.
TEST_F(MapperTest, UnchosenTargetFallsBackToObjectForA64BitValue) {
  ValueChangeEventMapper mapper;
  std::vector<Value> objects;
  int strings = 0;
  mapper.ObjectHandler().OnChanged().AddListener([&](Value v) { objects.push_back(v); });
  mapper.StringHandler().OnChanged().AddListener([&](std::string) { ++strings; });

  mapper.MapChange(Value(std::int64_t{3}));
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "Handler for type Int64 not found, trying to find a compatible fallback"),
            1);
  EXPECT_EQ(mapper.ConversionTarget(), ConversionTarget::Object);
  EXPECT_EQ(mapper.IncomingType(), "Int64");
  // Ends the test if nothing arrived, since objects[0] would then read past the end.
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0], Value(std::int64_t{3}));
  // The outputs not chosen lost their code-added listeners.
  EXPECT_EQ(mapper.StringHandler().OnChanged().RuntimeListenerCount(), 0);
  EXPECT_EQ(mapper.ObjectHandler().OnChanged().RuntimeListenerCount(), 1);
  EXPECT_EQ(strings, 0);
}

// The choice sticks: once "Bridge" has picked String, a later null reaches the string output as
// empty text. The null sent first reaches no listener, as none is attached yet.
TEST_F(MapperTest, UnchosenTargetTakesTheExactHandlerOfTheFirstValue) {
  ValueChangeEventMapper mapper;
  mapper.MapChange(Value());  // a missing first value chooses nothing
  EXPECT_FALSE(IsDefined(mapper.ConversionTarget()));
  std::vector<std::string> texts;
  mapper.StringHandler().OnChanged().AddListener([&](std::string t) { texts.push_back(t); });
  mapper.MapChange(Value("Bridge"));
  EXPECT_EQ(mapper.ConversionTarget(), ConversionTarget::String);
  mapper.MapChange(Value());
  EXPECT_EQ(texts, (std::vector<std::string>{"Bridge", ""}));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// The stored type decides when no target is given, but an explicit target wins over it. An unknown
// type name leaves the stored type empty, and the default is then Object.
TEST_F(MapperTest, UndefinedTargetWithAStoredTypeUsesThatTypesHandler) {
  ValueChangeEventMapper mapper;
  mapper.SetIncomingType("Boolean");
  EXPECT_EQ(mapper.GetHandlerForConversionTarget(kNoConversionTarget), &mapper.BooleanHandler());
  EXPECT_EQ(mapper.GetHandlerForConversionTarget(ConversionTarget::Color), &mapper.ColorHandler());
  mapper.SetIncomingType("NoSuchType");
  EXPECT_EQ(mapper.IncomingType(), "");
  EXPECT_EQ(mapper.CurrentDefaultConversionTarget(), ConversionTarget::Object);
}

// Without a type, the eight targets are listed once. A stored type adds another Object entry in
// front and limits the rest to its own conversions: Boolean keeps all eight, Color just Object and
// Color.
TEST_F(MapperTest, SupportedTargetsForTheChoiceList) {
  ValueChangeEventMapper mapper;
  using T = ConversionTarget;
  EXPECT_EQ(mapper.GetCurrentSupportedConversionTargets(),
            (std::vector<T>{T::Object, T::String, T::Boolean, T::Integer, T::Single, T::Color,
                            T::Texture, T::Sprite}));
  mapper.SetIncomingType("Boolean");
  EXPECT_EQ(mapper.GetCurrentSupportedConversionTargets(),
            (std::vector<T>{T::Object, T::Object, T::String, T::Boolean, T::Integer, T::Single,
                            T::Color, T::Texture, T::Sprite}));
  mapper.SetIncomingType("Color");
  EXPECT_EQ(mapper.GetCurrentSupportedConversionTargets(),
            (std::vector<T>{T::Object, T::Object, T::Color}));
  mapper.SetIncomingType("Tests.Mapper.RenderTexture");
  EXPECT_EQ(mapper.GetCurrentSupportedConversionTargets(),
            (std::vector<T>{T::Object, T::Object, T::Texture}));
}

// Validate remembers a type name's target between calls, so repeating the same pair stays silent
// and a differing target is an error that names both, the earlier one first.
TEST_F(MapperTest, ATypeWithTwoTargetsIsReported) {
  TypedChangeEventHandlerBase::Validate("Tests.Mapper.Twice", ConversionTarget::String);
  TypedChangeEventHandlerBase::Validate("Tests.Mapper.Twice", ConversionTarget::String);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  TypedChangeEventHandlerBase::Validate("Tests.Mapper.Twice", ConversionTarget::Color);
  EXPECT_TRUE(
      log.Contains("TypeToConversionTargetMappingError: Tests.Mapper.Twice has multiple "
                   "conversion targets: String and Color"));
}

// Target and format are carried over, but the outputs are separate. If the copy still mapped
// through the original's string handler, the listener added here would hear nothing and `got`
// would stay empty.
TEST_F(MapperTest, ACopiedMapperMapsThroughItsOwnOutputs) {
  ValueChangeEventMapper original;
  original.SetConversionTarget(ConversionTarget::String);
  original.StringHandler().SetFormatString(" kn");
  ValueChangeEventMapper copy(original);
  std::string got;
  copy.StringHandler().OnChanged().AddListener([&](std::string t) { got = t; });
  copy.MapChange(Value(12));
  EXPECT_EQ(got, "12 kn");
}

}  // namespace
}  // namespace Core::PropertyBindingSystem
