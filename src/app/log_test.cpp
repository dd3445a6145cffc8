/*
 * Checks the exact text the log builders return in two modes: plain when called directly, and with
 * bold and colour tags when the call runs inside Decorated. Plain lines form a table of named
 * cases, each a builder and its expected string, run by one parameterised test. The remaining
 * tests cover how a creator becomes a short type name and a colour, how values are written, and
 * the tagged forms. The current culture is shared state, so the test that changes it sets en-US
 * again.
 */
#include "app/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/string_extensions.h"
#include "engine/core/culture.h"
#include "tests/support/formatter_text_case.h"

namespace Core::Utilities {
struct Texts {};
}  // namespace Core::Utilities

struct PointerInteractionSettings {};
// A template creator is named without its arguments: Holder<Game::Ui::Panel> comes out as Holder,
// not as a piece of the argument such as Panel.
template <class T>
struct Holder {};

namespace Game::Ui {
struct Panel {};
}  // namespace Game::Ui

namespace Core::Dialogs {
struct StoryLine {
  // The virtual destructor makes the type polymorphic. Without a virtual member, typeid on a base
  // reference would give the static type.
  virtual ~StoryLine() = default;
};
}  // namespace Core::Dialogs
// Lies at global scope while its base is under Core::Dialogs, so both the name and the colour
// taken through a base pointer tell the run-time type from the static one.
struct TolvanStoryLine : Core::Dialogs::StoryLine {};

struct RegisteredType {};
namespace Core::Extension {
// Replaces the name for this one type. The text is still cut to its last part, so the creator
// shows as FromRegistry.
template <>
std::string TypeNameOf<RegisteredType>() {
  return "Core::Registry::FromRegistry";
}
}  // namespace Core::Extension

namespace Core::Extension {
namespace {

using V = Log::Value;
using engine::LogLevel;

// The builder must run inside the callback, since the same call made directly returns plain text.
// The string handed to the callback is ignored and the built line is returned in its place.
std::string Decorated(const std::function<std::string()>& build) {
  return StringExtensions::F("", [&build](std::string) { return build(); });
}

class PlainLineTest : public testsupport::TextCaseTest {};

TEST_P(PlainLineTest, BuildsTheLine) { EXPECT_EQ(GetParam().build(), GetParam().expected); }

// An empty message drops the separator after a method, giving T.Show(), but a property keeps it,
// giving "T.P = 1 ~ " with its trailing space. A null value also drops the equals sign, leaving
// T.P. One trailing pair of parentheses is taken off the method name and one is put back, so Show
// and Show() give the same line while Show()() keeps two pairs.
INSTANTIATE_TEST_SUITE_P(
    Forms, PlainLineTest,
    ::testing::Values(
        testsupport::TextCase{
            "MissingToken",
            [] {
              // The colour applies to the message and leaves no trace in a plain line.
              return Log::Method("Core::Utilities::Texts", "GetText", {V("the token")},
                                 "Couldn't find localization for token", C::Orange);
            },
            "Texts.GetText(String = the token) ~ Couldn't find localization for token"},
        testsupport::TextCase{
            "GameEvent",
            [] {
              return Log::Method("TolvanStoryLine", "OnGameEvent", {V("the event's name")},
                                 "SecondsRemaining = 600");
            },
            "TolvanStoryLine.OnGameEvent(String = the event's name) ~ SecondsRemaining = 600"},
        testsupport::TextCase{
            "Warning",
            [] {
              return Log::MethodWarning("CharacterIcons", "ShowIcon",
                                        "Object not active, changes may not be visible");
            },
            "CharacterIcons.ShowIcon() ~ Object not active, changes may not be visible"},
        testsupport::TextCase{"StaticProperty",
                              [] {
                                return Log::Property(Log::Creator::Of<PointerInteractionSettings>(),
                                                     "GloballyEnabled", true);
                              },
                              "PointerInteractionSettings.GloballyEnabled = True"},
        testsupport::TextCase{"Message",
                              [] {
                                return Log::Message("ScPartOneMess", "Received action _Enter",
                                                    LogLevel::Message);
                              },
                              "ScPartOneMess ~ Received action _Enter"},
        testsupport::TextCase{"ParenthesesDropped", [] { return Log::Method("T", "Show()", "x"); },
                              "T.Show() ~ x"},
        testsupport::TextCase{"ParenthesesAdded", [] { return Log::Method("T", "Show", "x"); },
                              "T.Show() ~ x"},
        testsupport::TextCase{"OnlyOnePairDropped",
                              [] { return Log::Method("T", "Show()()", "x"); }, "T.Show()() ~ x"},
        testsupport::TextCase{"ArgumentsKeepTheName",
                              [] { return Log::MethodWithArguments("T", "Show()", {V(3)}); },
                              "T.Show()(Int32 = 3)"},
        testsupport::TextCase{"EmptyMessageNoSeparator",
                              [] { return Log::Method("T", "Show", ""); }, "T.Show()"},
        testsupport::TextCase{"EmptyMessageWithArguments",
                              [] { return Log::Method("T", "M", {V(1)}, ""); }, "T.M(Int32 = 1)"},
        testsupport::TextCase{"NoArguments", [] { return Log::MethodWithArguments("T", "M", {}); },
                              "T.M()"},
        testsupport::TextCase{"NoArgumentsWithMessage",
                              [] { return Log::Method("T", "M", {}, "m"); }, "T.M() ~ m"},
        testsupport::TextCase{"NullProperty", [] { return Log::Property("T", "P", nullptr); },
                              "T.P"},
        testsupport::TextCase{
            "NullTextProperty",
            [] { return Log::Property("T", "P", static_cast<const char*>(nullptr)); }, "T.P"},
        testsupport::TextCase{"PropertyEmptyMessage", [] { return Log::Property("T", "P", 1, ""); },
                              "T.P = 1 ~ "},
        testsupport::TextCase{"PropertyMessage",
                              [] { return Log::Property("T", "P", nullptr, "m"); }, "T.P ~ m"},
        testsupport::TextCase{"ErrorIsPlainToo",
                              [] { return Log::MethodError("T", "Load", "failed"); },
                              "T.Load() ~ failed"},
        testsupport::TextCase{"NullCreator", [] { return Log::Method(nullptr, "M", "m"); },
                              ".M() ~ m"},
        testsupport::TextCase{"NullCreatorMessage",
                              [] { return Log::Message(nullptr, "m", LogLevel::Error); }, " ~ m"},
        testsupport::TextCase{"ArgumentTypes",
                              [] {
                                // Arguments are joined by a space, not a comma, each as type name,
                                // equals sign and value. Null has no type name, and the two-text
                                // form supplies both parts itself, as for Vector3.
                                return Log::MethodWithArguments(
                                    "T", "M",
                                    {V("s"), V(2), V(0.5f), V(false), V(2.25), V(std::int64_t{7}),
                                     V(std::uint8_t{8}), V(nullptr), V("Vector3", "(1, 2, 3)")});
                              },
                              "T.M(String = s Int32 = 2 Single = 0.5 Boolean = False Double = 2.25 "
                              "Int64 = 7 Byte = 8 null Vector3 = (1, 2, 3))"},
        testsupport::TextCase{"BracesInTextsAreKept",
                              [] { return Log::Message("T", "{0} {1}", LogLevel::Message); },
                              "T ~ {0} {1}"}),
    testsupport::TextCaseName);

TEST(LogTest, TypeNamesComeShortFromCreators) {
  Core::Utilities::Texts texts;
  Holder<Game::Ui::Panel> holder;
  RegisteredType registered;
  EXPECT_EQ(Log::GetTypeName(&texts), "Texts");
  EXPECT_EQ(Log::GetTypeName(&holder), "Holder");
  EXPECT_EQ(Log::GetTypeName(&registered), "FromRegistry");
  // A typed null pointer gives an empty name; the static type is not used as a fallback.
  EXPECT_EQ(Log::GetTypeName(static_cast<const Core::Utilities::Texts*>(nullptr)), "");
  EXPECT_EQ(Log::GetTypeName("Core.Utilities.Texts"), "Texts");
  EXPECT_EQ(Log::GetTypeName("Plain"), "Plain");
  EXPECT_EQ(Log::Method(&texts, "GetText", "m"), "Texts.GetText() ~ m");
}

TEST(LogTest, ArgumentsAreWrittenAsTheEngineWritesValues) {
  engine::Value none;
  // A wrapped engine value is written by its content: 12 inside engine::Value gets Int32 like a
  // bare int, and an empty one is written as null.
  EXPECT_EQ(Log::MethodWithArguments("T", "M", {V(none), V(engine::Value(12)), V(2.5f)}),
            "T.M(null Int32 = 12 Single = 2.5)");
  EXPECT_EQ(Log::Property("T", "Tint", C::Red),
            "T.Tint = " + engine::Value(engine::Color(C::Red)).ToString());
  EXPECT_EQ(Log::Property("T", "At", engine::Vector3(1, 2, 3)),
            "T.At = " + engine::Value(engine::Vector3(1, 2, 3)).ToString());
}

TEST(LogTest, NumbersFollowTheCurrentCulture) {
  engine::Culture::SetCurrent("nb-NO");
  // Built while nb-NO is current and compared after en-US is back: the decimal separator is
  // settled when the line is built, and other tests expect a dot.
  std::string line = Log::Property("T", "Volume", 0.5f);
  engine::Culture::SetCurrent("en-US");
  EXPECT_EQ(line, "T.Volume = 0,5");
  EXPECT_EQ(Log::Property("T", "Volume", 0.5f), "T.Volume = 0.5");
}

TEST(LogTest, PolymorphicCreatorsAreNamedByTheirRunTimeType) {
  TolvanStoryLine game;
  Core::Dialogs::StoryLine framework;
  const Core::Dialogs::StoryLine* asBase = &game;
  EXPECT_EQ(Log::GetTypeName(asBase), "TolvanStoryLine");
  EXPECT_EQ(Log::CoreDebug::GetNameSpaceColor(asBase), Log::CoreDebug::ClassName());
  EXPECT_EQ(Log::GetTypeName(&framework), "StoryLine");
  EXPECT_EQ(Log::CoreDebug::GetNameSpaceColor(&framework), C::DarkTurquoise);
}

TEST(LogTest, NamespaceColourMarksTheFrameworksOwnTypes) {
  Core::Utilities::Texts texts;
  Game::Ui::Panel panel;
  EXPECT_EQ(Log::CoreDebug::GetNameSpaceColor(&texts), C::DarkTurquoise);
  EXPECT_EQ(Log::CoreDebug::GetNameSpaceColor("Core.Gui.Panel"), C::DarkTurquoise);
  EXPECT_EQ(Log::CoreDebug::GetNameSpaceColor(&panel), Log::CoreDebug::ClassName());
  EXPECT_EQ(Log::CoreDebug::GetNameSpaceColor("GlobalType"), Log::CoreDebug::ClassName());
  EXPECT_EQ(Log::CoreDebug::GetNameSpaceColor(nullptr), Log::CoreDebug::ClassName());
}

TEST(LogTest, LevelColours) {
  EXPECT_EQ(Log::CoreDebug::GetLogTypeColor(LogLevel::Error), C::Red);
  EXPECT_EQ(Log::CoreDebug::GetLogTypeColor(LogLevel::Assertion), C::HotPink);
  EXPECT_EQ(Log::CoreDebug::GetLogTypeColor(LogLevel::Warning), C::Orange);
  EXPECT_EQ(Log::CoreDebug::GetLogTypeColor(LogLevel::Message), Log::CoreDebug::Message());
  EXPECT_EQ(Log::CoreDebug::GetLogTypeColor(LogLevel::Exception), C::Red);
  // 42 matches no level, and such a value falls back to white, not to the message colour.
  EXPECT_EQ(Log::CoreDebug::GetLogTypeColor(static_cast<LogLevel>(42)), engine::Color::White());
}

TEST(LogTest, ThemeColoursShowAsTheirTagColours) {
  const Log::LogColorTheme& theme = Log::CoreDebug::CurrentTheme();
  // Six digits without the leading #. The decorated tests below repeat several of these values
  // inside their tags, so a theme change has to be made in both places.
  EXPECT_EQ(StringExtensions::ColorToHexString(theme.Component()), "21C6D5");
  EXPECT_EQ(StringExtensions::ColorToHexString(theme.DotSeparator()), "CACACA");
  EXPECT_EQ(StringExtensions::ColorToHexString(theme.MethodName()), "71B7C1");
  EXPECT_EQ(StringExtensions::ColorToHexString(theme.MethodArguments()), "1E8EFF");
  EXPECT_EQ(StringExtensions::ColorToHexString(theme.Separator()), "00FFBF");
  EXPECT_EQ(StringExtensions::ColorToHexString(theme.Message()), "A6CAC1");
}

TEST(LogTest, DecoratedMethodLine) {
  // Texts is under Core and gets 00CED1, dark turquoise. Without arguments the parentheses are a
  // bold piece of their own, opened after the name's bold has closed.
  EXPECT_EQ(Decorated([] { return Log::Method("Core::Utilities::Texts", "GetText", "msg"); }),
            "<b><color=#00CED1>Texts</color><color=#CACACA>.</color>"
            "<color=#71B7C1>GetText</color></b><color=#71B7C1><b>()</b></color>"
            "<b><color=#00FFBF> ~ </color></b><color=#A6CAC1>msg</color>");
}

TEST(LogTest, DecoratedArgumentLineWithOverrideColour) {
  // With arguments, the opening parenthesis joins the method name and the closing one gets its own
  // tag in the same colour, before the outer bold ends. The override colour reaches the message
  // alone, as FF0000; names and arguments keep the theme.
  EXPECT_EQ(Decorated([] { return Log::Method("ScX", "M", {V(3)}, "bad", C::Red); }),
            "<b><color=#21C6D5>ScX</color><color=#CACACA>.</color>"
            "<b><color=#71B7C1>M(</color></b><color=#1E8EFF>Int32 = 3</color>"
            "<color=#71B7C1>)</color></b>"
            "<b><color=#00FFBF> ~ </color></b><color=#FF0000>bad</color>");
}

TEST(LogTest, DecoratedPropertyLine) {
  // The equals sign stays outside the tags, the value takes the message colour A6CAC1, and the
  // message is in italics, unlike in a method line.
  EXPECT_EQ(Decorated([] { return Log::Property("ScX", "P", true, "m"); }),
            "<b><color=#21C6D5>ScX</color><color=#CACACA>.</color>"
            "<color=#71B7C1>P</color></b> = <color=#A6CAC1>True</color>"
            "<b><color=#00FFBF> ~ </color></b><color=#A6CAC1><i>m</i></color>");
}

TEST(LogTest, DecoratedMessageLineTakesTheLevelColour) {
  EXPECT_EQ(Decorated([] { return Log::Message("ScX", "warn", LogLevel::Warning); }),
            "<b><color=#21C6D5>ScX</color></b>"
            "<b><color=#00FFBF> ~ </color></b><color=#FFA500>warn</color>");
}

TEST(LogTest, FormatStringsAreDecoratedPlaceholders) {
  // Outside Decorated the colours leave no trace. Inside, each piece carries its own: red for {0},
  // blue for the dot and lime, 00FF00, for {1}.
  EXPECT_EQ(Log::MethodArgumentFormatString(C::Red, C::Red, C::Red, C::Red), "{0}.{1}({2})");
  EXPECT_EQ(Log::MessageFormatString(C::Red, C::Red), "{0} ~ {1}");
  EXPECT_EQ(Decorated([] { return Log::MemberFormatString(C::Red, C::Blue, C::Lime); }),
            "<b><color=#FF0000>{0}</color><color=#0000FF>.</color><color=#00FF00>{1}</color></b>");
}

}  // namespace
}  // namespace Core::Extension
