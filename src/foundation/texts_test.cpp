/*
 * Tests the text table through its public calls, with the built-in tables written as files into a
 * temporary content folder. The fixture resets the process-wide table around each test, and a
 * table is created by the first call that needs one, so a test can still change the files before
 * that. Results are read from lookups, the current culture, the log and recording elements. The
 * last tests cover LocalizedText and LocalizedString, which depend on the current language.
 */
#include "foundation/texts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "app/js_mediator.h"
#include "engine/core/culture.h"
#include "engine/resources/resources.h"
#include "foundation/localized_string.h"
#include "foundation/localized_text.h"
#include "tests/support/engine_fixture.h"

namespace Core::Utilities {
namespace {

using engine::LogLevel;

// A raw string, so the \n in TwoLines stays a backslash and an n, as in a real file. OnlyNorwegian
// has no English text and TwoLines no Norwegian one; tests rely on both gaps.
constexpr const char* kCoreTable = R"(<?xml version="1.0" encoding="utf-8"?>
<Texts>
  <Text token="Yes"><english>Yes</english><norwegian>Ja</norwegian></Text>
  <Text token="OnlyNorwegian"><norwegian>Bare norsk</norwegian></Text>
  <Text token="TwoLines"><english>first\nsecond</english></Text>
</Texts>)";

// Differs from the core table on purpose-relevant points: the attribute is called id and the
// language elements are capitalized, yet both tables must load alike.
constexpr const char* kModuleTable = R"(<Texts>
  <Text id="Galley"><English>Galley</English><Norwegian>Bysse</Norwegian></Text>
</Texts>)";

// Built-in text tables in a private content folder, and a fresh table for every test.
class TextsTest : public testsupport::EngineTest {
 protected:
  // The old content root is saved before it is replaced. Resetting drops a table left by earlier
  // code, and the fixed culture gives each test a known start from which a change can be seen.
  void SetUp() override {
    EngineTest::SetUp();
    previousRoot_ = engine::Resources::ContentRoot();
    engine::Resources::SetContentRoot(content_.path());
    WriteResource("Texts.xml", kCoreTable);
    WriteResource(ModuleFolder() + "/Texts.xml", kModuleTable);
    Texts::Reset();
    engine::Culture::SetCurrent("en-US");
  }
  // The table and culture are process-wide, so they are put back for the next test. The content
  // root is restored before the temporary folder goes away with the fixture.
  void TearDown() override {
    Texts::Reset();
    engine::Culture::SetCurrent("en-US");
    engine::Resources::SetContentRoot(previousRoot_);
    EngineTest::TearDown();
  }
  // Mirrors the lower-casing in LoadTexts, so the file lies where the table looks for it. The cast
  // to unsigned char is needed because std::tolower is undefined for negative values.
  static std::string ModuleFolder() {
    std::string folder = JSMediator::ModuleName();
    for (char& c : folder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folder;
  }
  // Overwrites an existing file, which lets a test replace a table written by SetUp. The temporary
  // stream closes at the end of its statement, so the text is on disk when the call returns.
  void WriteResource(const std::string& relative, const std::string& text) {
    auto path = content_.path() / "resources" / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // A handed-in table holding one entry, so the module resource is not needed.
  static std::string Table(const std::string& entries) { return "<Texts>" + entries + "</Texts>"; }

  testsupport::TempDir content_;
  std::filesystem::path previousRoot_;
};

// Several elements can share one call list, which then shows their order as well as their number.
// The list is held by reference and must outlive the element.
class RecordingLocalizable : public Gui::ILocalizable {
 public:
  explicit RecordingLocalizable(std::vector<std::string>& calls, std::string name)
      : calls_(calls), name_(std::move(name)) {}
  void Localize() override { calls_.push_back(name_); }

 private:
  std::vector<std::string>& calls_;
  std::string name_;
};

TEST_F(TextsTest, FirstUseLoadsNorwegianFromCoreAndModuleTables) {
  // Exists does not create a table; the lookup on the next line does.
  EXPECT_FALSE(Texts::Exists());
  EXPECT_EQ(Texts::GetLocalizedString("Yes"), "Ja");
  EXPECT_EQ(Texts::GetLocalizedString("Galley"), "Bysse");
  EXPECT_TRUE(Texts::Initialized());
  EXPECT_EQ(Texts::Instance().CurrentLanguage(), "norwegian");
  EXPECT_EQ(engine::Culture::Current().name, "nb-NO");
}

TEST_F(TextsTest, MissingTokenComesBackAsTokenWithWarningWhileDebugIsOn) {
  EXPECT_EQ(Texts::GetLocalizedString("NoSuchToken"), "NoSuchToken");
  EXPECT_EQ(log.Count(LogLevel::Warning, "Couldn't find localization for token"), 1);
  EXPECT_TRUE(log.Contains("NoSuchToken"));

  Texts::SetIsDebugEnabled(false);
  // Clearing the log removes the warning from the first half, so the count below covers the second
  // lookup alone.
  log.Clear();
  EXPECT_EQ(Texts::GetLocalizedString("NoSuchToken"), "NoSuchToken");
  EXPECT_EQ(log.Count(LogLevel::Warning, "Couldn't find localization"), 0);
}

TEST_F(TextsTest, EntriesOfAnEarlierLanguageStayAfterSwitching) {
  Texts& texts = Texts::Instance();
  // True because both the core and the module table hold English.
  EXPECT_TRUE(texts.SetLanguage("english", false));
  EXPECT_EQ(texts.GetText("Yes"), "Yes");
  EXPECT_EQ(texts.GetText("Galley"), "Galley");
  // Only the Norwegian table holds it, and loads never empty the dictionary.
  EXPECT_EQ(texts.GetText("OnlyNorwegian"), "Bare norsk");
  EXPECT_EQ(engine::Culture::Current().name, "en-US");
}

// The cases share one table, so each starts from the language the one before left. The first asks
// for Norwegian, which is already loaded, and shows that the culture is set even without a reload.
// Swedish has no culture of its own here, so nb-NO stays.
TEST_F(TextsTest, SwitchSetsCultureForKnownLanguagesOnly) {
  struct Case {
    const char* language;
    const char* cultureBefore;
    const char* cultureAfter;
  };
  const Case cases[] = {
      {"Norwegian", "en-US", "nb-NO"},
      {"ENGLISH", "nb-NO", "en-US"},
      {"swedish", "nb-NO", "nb-NO"},
  };
  Texts& texts = Texts::Instance();
  for (const Case& c : cases) {
    engine::Culture::SetCurrent(c.cultureBefore);
    texts.SetLanguage(c.language, false);
    EXPECT_EQ(engine::Culture::Current().name, c.cultureAfter) << c.language;
  }
  EXPECT_EQ(texts.CurrentLanguage(), "swedish");
}

TEST_F(TextsTest, SwitchToLoadedLanguageReloadsNothingButSetsCultureAgain) {
  ASSERT_TRUE(Texts::Initialize("english"));
  std::vector<std::string> calls;
  RecordingLocalizable element(calls, "a");
  Texts::RegisterForLocalization(&element);
  std::vector<std::string> changes;
  Texts::Instance().AddLanguageChanged([&](const std::string& l) { changes.push_back(l); });

  // Set to the other culture first, so that en-US below can come only from the switch. "English"
  // is lowered to the loaded key "english", and the call returns before it reaches elements or
  // listeners.
  engine::Culture::SetCurrent("nb-NO");
  EXPECT_FALSE(Texts::Instance().SetLanguage("English", false));
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(engine::Culture::Current().name, "en-US");

  // Through Initialize the no-op switch also clears the initialized flag.
  EXPECT_FALSE(Texts::Initialize("english"));
  EXPECT_FALSE(Texts::Initialized());
  EXPECT_TRUE(calls.empty());
}

TEST_F(TextsTest, LoadRelocalizesRegisteredElementsInOrderAndRaisesGivenLanguage) {
  Texts& texts = Texts::Instance();
  std::vector<std::string> calls;
  RecordingLocalizable first(calls, "first");
  RecordingLocalizable second(calls, "second");
  Texts::RegisterForLocalization(&first);
  Texts::RegisterForLocalization(&second);
  Texts::RegisterForLocalization(&first);  // no duplicates
  std::vector<std::string> changes;
  texts.AddLanguageChanged([&](const std::string& l) { changes.push_back(l); });

  // Two calls are expected from three registrations, since the repeated one is ignored. The
  // listener sees "English" with its capital, although the current language is stored in lower
  // case.
  texts.SetLanguage("English", false);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(changes, (std::vector<std::string>{"English"}));

  Texts::UnregisterForLocalization(&first);
  texts.SetLanguage("norwegian", false);
  // The third entry comes from the second load, which reaches the remaining element alone.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second"}));
}

// The first element removes itself in the middle of the pass. The one behind it must still be
// called in both loads, which gives 1 call for the first and 2 for the other.
TEST_F(TextsTest, ElementLocalizingDuringLoadMayUnregisterItself) {
  struct SelfRemoving : Gui::ILocalizable {
    int calls = 0;
    void Localize() override {
      ++calls;
      Texts::UnregisterForLocalization(this);
    }
  } element;
  std::vector<std::string> calls;
  RecordingLocalizable after(calls, "after");
  Texts::RegisterForLocalization(&element);
  Texts::RegisterForLocalization(&after);
  Texts::Instance().SetLanguage("english", false);
  Texts::Instance().SetLanguage("norwegian", false);
  EXPECT_EQ(element.calls, 1);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TextsTest, BackslashNBecomesLineBreakAtLookup) {
  // English is needed here, as the core table has no Norwegian text for this token.
  Texts::Initialize("english");
  EXPECT_EQ(Texts::GetLocalizedString("TwoLines"), "first\r\nsecond");
}

// Each row is a rule for reading a table. In the lower-case row, "text" is not an entry element,
// so the token stays "A" and "b" overwrites "a" under it. In the nested row, "b" is the element
// started last when "after" arrives, so "before" remains. In the orphan row no entry has begun
// yet, and the token is still empty.
TEST_F(TextsTest, HandedInTableRules) {
  struct Case {
    const char* name;
    std::string table;
    const char* token;
    const char* expected;  // the token itself when nothing was stored
  };
  const Case cases[] = {
      {"language child in any letter case", Table(R"(<Text k="A"><ENGLISH>upper</ENGLISH></Text>)"),
       "A", "upper"},
      {"lower-case entry element is no entry",
       Table(R"(<Text k="A"><english>a</english></Text><text k="B"><english>b</english></text>)"),
       "A", "b"},
      {"token is the first attribute whatever its name",
       Table(R"(<Text zz="First" id="Second"><english>x</english></Text>)"), "First", "x"},
      {"junk and byte-order mark before the first <",
       "\xEF\xBB\xBFjunk" + Table(R"(<Text k="A"><english>a</english></Text>)"), "A", "a"},
      {"CDATA is not read", Table(R"(<Text k="A"><english><![CDATA[hidden]]></english></Text>)"),
       "A", "A"},
      {"blank language element stores nothing",
       Table(R"(<Text k="A"><english>   </english></Text>)"), "A", "A"},
      {"only the text before a nested element counts",
       Table(R"(<Text k="A"><english>before<b>bold</b>after</english></Text>)"), "A", "before"},
      {"entity references are resolved",
       Table(R"(<Text k="A"><english>a &amp; b</english></Text>)"), "A", "a & b"},
      {"texts before the first entry go under the empty token",
       Table(R"(<english>orphan</english><Text k="A"><english>a</english></Text>)"), "", "orphan"},
      {"entry without attributes has the empty token",
       Table(R"(<Text><english>nameless</english></Text>)"), "", "nameless"},
  };
  for (const Case& c : cases) {
    // Without the reset, the old table would stay in use during the load. With it, each row starts
    // from nothing and cannot see entries of the row before.
    Texts::Reset();
    Texts::Initialize("english", c.table);
    EXPECT_EQ(Texts::GetLocalizedString(c.token), c.expected) << c.name;
  }
}

TEST_F(TextsTest, HandedInTableReplacesModuleTable) {
  // True needs English in both sources: the built-in core table and the handed-in one.
  EXPECT_TRUE(
      Texts::Initialize("english", Table(R"(<Text k="Galley"><english>Kitchen</english></Text>)")));
  EXPECT_TRUE(log.Contains("Loading texts from TextsResource..."));
  EXPECT_EQ(Texts::GetLocalizedString("Galley"), "Kitchen");
  EXPECT_EQ(Texts::GetLocalizedString("Yes"), "Yes");  // core table still read
}

// Registering creates the first table, and Initialize with a resource replaces it. The later
// switch to Norwegian does load and would localize registered elements, so the empty list shows
// that the registration stayed behind.
TEST_F(TextsTest, NewTableDropsRegistrationsOfThePrevious) {
  std::vector<std::string> calls;
  RecordingLocalizable element(calls, "a");
  Texts::RegisterForLocalization(&element);
  Texts::Initialize("english", Table(R"(<Text k="A"><english>a</english></Text>)"));
  Texts::Instance().SetLanguage("norwegian", false);
  EXPECT_TRUE(calls.empty());
}

// Galley is "Bysse" from the module table until the handed-in entry replaces it. The initialized
// flag is compared because this call leaves it alone.
TEST_F(TextsTest, SettingTextsResourceReloadsCurrentLanguageFromIt) {
  Texts& texts = Texts::Instance();
  const bool wasInitialized = Texts::Initialized();
  texts.SetTextsResource(Table(R"(<Text k="Galley"><norwegian>Kjøkken</norwegian></Text>)"));
  EXPECT_EQ(texts.GetText("Galley"), "Kjøkken");
  EXPECT_EQ(Texts::Initialized(), wasInitialized);
}

TEST_F(TextsTest, MalformedHandedInTableIsNamedInErrorAndKeepsEarlierEntries) {
  Texts::Initialize("english", Table(R"(<Text k="A"><english>kept</english></Text>)"));
  log.Clear();
  // The Text element is never closed, so the table fails as a whole and "new" is not stored. The
  // module side then counts as not holding English, which gives the single "Language not found"
  // error.
  Texts::Instance().SetTextsResource("<Texts><Text k=\"A\"><english>new</english></Texts>");
  EXPECT_GE(log.Count(LogLevel::Error, "TextsResource"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Language not found: english"), 1);
  EXPECT_EQ(Texts::GetLocalizedString("A"), "kept");
}

TEST_F(TextsTest, MalformedBuiltInTableIsNamedInError) {
  // Overwritten before the first load, so the table never sees the good version. One broken source
  // makes the result false, but the other is still read.
  WriteResource("Texts.xml", "<Texts><Text k='A'>");
  EXPECT_FALSE(Texts::Initialize("english"));
  EXPECT_GE(log.Count(LogLevel::Error, "Texts"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Language not found in core texts: english"), 1);
  EXPECT_EQ(Texts::GetLocalizedString("Galley"), "Galley");  // the module table still loaded
}

TEST_F(TextsTest, MissingResourcesAndLanguagesAreReported) {
  // With the module file gone, the core table still holds English, so the missing language is
  // reported once, as an error.
  std::filesystem::remove(content_.path() / "resources" / ModuleFolder() / "Texts.xml");
  EXPECT_FALSE(Texts::Initialize("english"));
  EXPECT_TRUE(log.Contains(" Could not find asset for: " + ModuleFolder() + "/Texts"));
  EXPECT_EQ(log.Count(LogLevel::Error, "Language not found: english"), 1);

  log.Clear();
  // The table already exists, so this is a switch. German is in neither source; a gap in the core
  // table is a warning, not an error.
  EXPECT_FALSE(Texts::Instance().SetLanguage("german", false));
  EXPECT_EQ(log.Count(LogLevel::Warning, "Language not found in core texts: german"), 1);
}

// An empty language matches no element, so creation stores no texts. The lookup then switches to
// English, not to the Norwegian default.
TEST_F(TextsTest, LookupWithEmptyLanguageSwitchesToEnglishFirst) {
  Texts::Initialize("");
  EXPECT_EQ(Texts::GetLocalizedString("Yes"), "Yes");
  EXPECT_EQ(Texts::Instance().CurrentLanguage(), "english");
}

// Missing, empty and blank texts give no object, and surrounding blanks are cut from the token.
// The second half starts in Norwegian, the default of a new table, where "Yes" reads "Ja". The
// same object gives "Yes" after the switch, because the text is looked up when asked for.
TEST_F(TextsTest, LocalizedTextConversions) {
  struct Case {
    std::optional<std::string> text;
    std::optional<std::string> token;  // nothing: no object
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt},
      {"  Yes \t", "Yes"},          {"Yes", "Yes"},
  };
  for (const Case& c : cases) {
    std::optional<LocalizedText> converted = LocalizedText::FromText(c.text);
    ASSERT_EQ(converted.has_value(), c.token.has_value()) << c.text.value_or("<none>");
    if (converted) {
      EXPECT_EQ(converted->LocalizationToken(), *c.token);
    }
  }
  EXPECT_EQ(LocalizedText::ToText(nullptr), "");
  EXPECT_EQ(LocalizedText::ToText(LocalizedText("")), "");

  LocalizedText yes("Yes");
  EXPECT_EQ(static_cast<std::string>(yes), "Ja");
  EXPECT_EQ(yes.ToString(), "Localization Token:Yes -> Ja");
  Texts::Instance().SetLanguage("english", false);
  EXPECT_EQ(yes.Localized(), "Yes");  // follows the language
  EXPECT_TRUE(yes.Equals("Yes"));
  EXPECT_EQ(yes.CompareTo("Yes"), 0);
  EXPECT_LT(yes.CompareTo("Z"), 0);
  EXPECT_EQ(std::string(yes.begin(), yes.end()), "Yes");
}

// The tokens are parsed as values, not looked up. Under nb-NO the comma is the decimal sign, so
// "2,5" gives 2.5, while "1,5" is refused as an integer instead of being rounded.
TEST_F(TextsTest, LocalizedTextValueConversionsReadTheToken) {
  engine::Culture::SetCurrent("nb-NO");
  EXPECT_DOUBLE_EQ(LocalizedText("2,5").ToDouble(), 2.5);
  EXPECT_EQ(LocalizedText("42").ToInt32(), 42);
  EXPECT_TRUE(LocalizedText("True").ToBoolean());
  EXPECT_THROW(LocalizedText("Yes").ToInt32(), std::invalid_argument);
  EXPECT_THROW(LocalizedText("1,5").ToInt32(), std::invalid_argument);
}

TEST_F(TextsTest, LocalizedStringPicksCurrentLanguageElseFirst) {
  Localization::LocalizedString text;
  EXPECT_EQ(text.Value(), "");  // no list
  text.Elements =
      std::vector<Localization::LocalizedStringElement>{{"english", "Hello"}, {"norwegian", "Hei"}};
  EXPECT_EQ(text.Value(), "Hei");
  Texts::Instance().SetLanguage("english", false);
  EXPECT_EQ(text.Value(), "Hello");
  // Neither element is Swedish, so the first in the list is used. In the next list "Swedish" does
  // not match the lower-case current language "swedish", and the first element is used again.
  Texts::Instance().SetLanguage("swedish", false);
  EXPECT_EQ(text.Value(), "Hello");
  // Element languages are compared exactly.
  text.Elements =
      std::vector<Localization::LocalizedStringElement>{{"English", "Hello"}, {"Swedish", "Hej"}};
  EXPECT_EQ(text.Value(), "Hello");
  EXPECT_EQ(Localization::LocalizedString::ToText(nullptr), "");
}

}  // namespace
}  // namespace Core::Utilities
