/*
 * Pins down how JSON text becomes a tree, how single members are read from it and how settings
 * files report trouble. The JsonTest cases call Json directly: a failed parse or read comes back
 * as a result carrying an error text, and a getter answers with the caller's fallback. The
 * JsonSettingsTest cases load files from a temporary directory and count the lines that reach the
 * fixture's log. Those counts cover what was logged since the last log.Clear(), so each counted
 * step has to start with one.
 */
#include "engine/text/json.h"

#include <gtest/gtest.h>

#include "engine/core/debug.h"
#include "engine/resources/files.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/formats_test_files.h"

namespace engine {
namespace {

using nlohmann::json;

TEST(JsonTest, MalformedTextGivesAnErrorNamingTheSource) {
  // In turn: a member without a value, no text at all, an array left open, text after a complete
  // value, and a byte that cannot occur in UTF-8.
  for (const char* text : {"{\"a\": }", "", "[1, 2", "{\"a\": 1} trailing", "\xFF"}) {
    auto parsed = Json::Parse(text, "https://host/api/users/me");
    ASSERT_FALSE(parsed) << text;
    EXPECT_TRUE(parsed.Error().starts_with("https://host/api/users/me: invalid JSON: "))
        << parsed.Error();
    // The library begins its exception messages with "[json.exception", and that prefix must not
    // reach the reader of the error.
    EXPECT_EQ(parsed.Error().find("[json.exception"), std::string::npos);
  }
}

TEST(JsonTest, ParsesDocumentsWithAByteOrderMark) {
  // The first three bytes are the UTF-8 byte order mark; the parser has to pass over them before
  // it meets the opening brace.
  auto parsed = Json::Parse("\xEF\xBB\xBF{\"id\": 7}", "reply");
  ASSERT_TRUE(parsed) << parsed.Error();
  EXPECT_EQ(Json::Get<int>(*parsed, "id", 0), 7);
}

TEST(JsonTest, GettersFallBackWhenTheMemberIsMissingOrOfAnotherKind) {
  json node = json::parse(R"({"int": 42, "big": 3000000000, "neg": -1, "whole": 5.0,
      "half": 2.5, "text": "hi", "flag": true, "nothing": null, "list": [1]})");
  struct Case {
    const char* key;
    int expected;
  };
  // The fallback -9 occurs nowhere in the document, so getting it back proves the member was
  // refused and not converted. 5.0 counts as an int because nothing is lost, while 2.5 would have
  // to be rounded.
  for (auto [key, expected] : std::initializer_list<Case>{{"int", 42},
                                                          {"big", -9},  // beyond int
                                                          {"neg", -1},
                                                          {"whole", 5},
                                                          {"half", -9},  // not whole
                                                          {"text", -9},
                                                          {"flag", -9},
                                                          {"nothing", -9},
                                                          {"list", -9},
                                                          {"missing", -9}}) {
    EXPECT_EQ(Json::Get<int>(node, key, -9), expected) << key;
  }
  // -1 does not wrap round to a huge unsigned number; a value outside the target type's range
  // gives the fallback.
  EXPECT_EQ(Json::Get<unsigned>(node, "neg", 9u), 9u);
  // A number beyond float range is no float (it would turn into infinity).
  json wide = json::parse(R"({"big": 1e39, "small": -1e39, "fine": 3.5e38})");
  EXPECT_EQ(Json::Get<float>(wide, "big", -1.0f), -1.0f);
  EXPECT_EQ(Json::Get<float>(wide, "small", -1.0f), -1.0f);
  EXPECT_EQ(Json::Get<double>(wide, "big", -1.0), 1e39);
  // The largest float is about 3.403e38, so 3.5e38 lies just beyond it and 3.4e38 on the next line
  // just within.
  EXPECT_EQ(Json::Get<float>(wide, "fine", -1.0f), -1.0f);
  EXPECT_EQ(Json::Get<float>(json::parse(R"({"f": 3.4e38})"), "f", -1.0f), 3.4e38f);
  // The member refused as an int above fits 64 bits, so it is the requested type that decides, not
  // the document.
  EXPECT_EQ(Json::Get<std::int64_t>(node, "big", 0), 3000000000LL);
  EXPECT_DOUBLE_EQ(Json::Get<double>(node, "int", 0.0), 42.0);
  // Numbers are not turned into texts, nor, two lines on, into flags: 42 read as a bool gives the
  // fallback false, not true.
  EXPECT_EQ(Json::GetString(node, "int", "none"), "none");
  EXPECT_EQ(Json::GetString(node, "text"), "hi");
  EXPECT_FALSE(Json::Get<bool>(node, "int", false));
  EXPECT_TRUE(Json::Get<bool>(node, "flag", false));
  // A member holding null is present; a getter on a non-object finds nothing.
  ASSERT_NE(Json::Find(node, "nothing"), nullptr);
  EXPECT_TRUE(Json::Find(node, "nothing")->is_null());
  EXPECT_EQ(Json::Find(node, "missing"), nullptr);
  // The key "0" is not taken as an index into the array.
  EXPECT_EQ(Json::Find(node["list"], "0"), nullptr);
  EXPECT_EQ((Json::TryGet<std::vector<int>>(node, "list")), std::vector<int>{1});
  EXPECT_FALSE((Json::TryGet<std::vector<int>>(node, "text")).has_value());
}

// Copying, comparing and writing a document recurse, so nesting is bounded when parsing;
// brackets inside texts are no nesting.
TEST(JsonTest, NestingBeyondTheBoundIsRefusedWithItsPlace) {
  // nested(2) gives "[[]]", a valid document exactly as deep as its argument.
  auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  EXPECT_TRUE(Json::Parse(nested(Json::kMaxDepth), "doc"));
  auto tooDeep = Json::Parse(nested(Json::kMaxDepth + 1), "doc");
  ASSERT_FALSE(tooDeep);
  // Bytes are counted from 1. The text starts with nothing but opening brackets, so the first one
  // too many is byte kMaxDepth + 1.
  EXPECT_EQ(tooDeep.Error(), "doc: invalid JSON: nested deeper than " +
                                 std::to_string(Json::kMaxDepth) + " levels at byte " +
                                 std::to_string(Json::kMaxDepth + 1));
  // Leaving the braces open makes this text invalid anyway; the point is that parsing returns an
  // error however long the run of brackets is.
  EXPECT_FALSE(Json::Parse(std::string(1000000, '{'), "doc"));
  // The member holds 1000 brackets and then an escaped quote, which must not be taken for the end
  // of the text. Decoded, that is 1000 + 1 = 1001 characters.
  const std::string inText = "{\"a\": \"" + std::string(1000, '[') + "\\\"" + "\"}";
  auto text = Json::Parse(inText, "doc");
  ASSERT_TRUE(text) << text.Error();
  EXPECT_EQ(Json::GetString(*text, "a").size(), 1001u);
  // Closing brackets first do not open room for deeper nesting.
  EXPECT_FALSE(Json::Parse("]]]]" + nested(Json::kMaxDepth + 1), "doc"));
}

TEST(JsonTest, DumpNeverThrowsOnInvalidUtf8) {
  json node = {{"name", std::string("bad\xFF")}};
  // The stray byte 0xFF is written as U+FFFD, whose UTF-8 form is EF BF BD, and the rest of the
  // text is kept.
  EXPECT_EQ(Json::Dump(node), "{\"name\":\"bad\xEF\xBF\xBD\"}");
}

TEST(JsonTest, FilesRoundTripAndReadErrorsNameThePath) {
  testsupport::TempDir dir;
  // The test never creates "data", so writing the file has to create its directory too.
  auto path = dir.path() / "data/prefs.json";
  json value = {{"volume", 0.5}, {"name", "ship"}};
  ASSERT_TRUE(Json::WriteFile(path, value));
  auto read = Json::ReadFile(path);
  ASSERT_TRUE(read) << read.Error();
  EXPECT_EQ(*read, value);
  // Exactly one name may be left in the directory, so a write must not leave a helper file beside
  // its target.
  EXPECT_EQ(testsupport::FileNamesIn(dir.path() / "data"), std::vector<std::string>{"prefs.json"});

  testsupport::WriteTestFile(dir.path(), "broken.json", "{\"volume\": ");
  auto broken = Json::ReadFile(dir.path() / "broken.json");
  ASSERT_FALSE(broken);
  // The error carries the path, whose leading directories differ from run to run, so just its end
  // is compared.
  EXPECT_NE(broken.Error().find("broken.json: invalid JSON"), std::string::npos) << broken.Error();

  auto missing = Json::ReadFile(dir.path() / "missing.json");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.Error().find("missing.json"), std::string::npos);
}

class JsonSettingsTest : public testsupport::EngineTest {
 protected:
  // Bundles what a reader of settings tells JsonSettings::Load. The two fixed texts frame the
  // logged line, "Test settings: ...; using the defaults", and the arguments choose how a missing
  // and a malformed file are treated.
  static constexpr JsonSettings::Reporting Reporting(JsonSettings::MissingFile missing,
                                                     LogLevel malformed) {
    return {"Test settings", "using the defaults", missing, malformed};
  }
};

TEST_F(JsonSettingsTest, AFileThatCannotBeUsedIsToldAsEachReaderChose) {
  testsupport::TempDir dir;
  const auto malformed = testsupport::WriteTestFile(dir.path(), "bad.json", R"({"a": )");
  const auto list = testsupport::WriteTestFile(dir.path(), "list.json", "[1]");
  // The row for this file expects "nested deeper", which holds while Json::kMaxDepth is below 300;
  // with a higher bound the unclosed brackets would be reported as plain invalid JSON.
  const auto deep = testsupport::WriteTestFile(dir.path(), "deep.json", std::string(300, '['));
  const auto missing = dir.path() / "missing.json";
  using Missing = JsonSettings::MissingFile;
  struct Case {
    std::filesystem::path path;
    Missing missingFile;
    LogLevel malformedLevel;
    LogLevel expectedLevel;  // of the one line; Exception stands for "no line at all"
    const char* fragment;
  };
  // The missing-file choice settles the first four rows, where the malformed level of Error has no
  // effect. A directory passed as the path counts as unreadable. In the last four rows the
  // malformed level decides, also for "[1]", which parses well but is no object.
  for (const Case& c : std::initializer_list<Case>{
           {missing, Missing::Quiet, LogLevel::Error, LogLevel::Exception, ""},
           {missing, Missing::Noted, LogLevel::Error, LogLevel::Message, "no "},
           {missing, Missing::Unreadable, LogLevel::Error, LogLevel::Warning, "cannot read "},
           {dir.path(), Missing::Unreadable, LogLevel::Error, LogLevel::Warning, "cannot read "},
           {malformed, Missing::Quiet, LogLevel::Error, LogLevel::Error, "invalid JSON"},
           {malformed, Missing::Quiet, LogLevel::Warning, LogLevel::Warning, "invalid JSON"},
           {list, Missing::Quiet, LogLevel::Error, LogLevel::Error, "is not a JSON object"},
           {deep, Missing::Quiet, LogLevel::Error, LogLevel::Error, "nested deeper"},
       }) {
    log.Clear();
    EXPECT_FALSE(JsonSettings::Load(c.path, Reporting(c.missingFile, c.malformedLevel))) << c.path;
    if (c.expectedLevel == LogLevel::Exception) {
      EXPECT_EQ(log.Count(LogLevel::Message), 0) << c.path;
      continue;
    }
    // Counting at Message takes in warnings and errors too, as the rows expecting those levels
    // show, so this asks for one line in total.
    EXPECT_EQ(log.Count(LogLevel::Message), 1) << c.path;
    // Each of these four counts looks for another part of that single line: who reads, which file,
    // what follows from it, and the reason.
    EXPECT_EQ(log.Count(c.expectedLevel, "Test settings: "), 1) << c.path;
    EXPECT_EQ(log.Count(c.expectedLevel, c.path.string()), 1) << c.path;
    EXPECT_EQ(log.Count(c.expectedLevel, "; using the defaults"), 1) << c.path;
    EXPECT_EQ(log.Count(c.expectedLevel, c.fragment), 1) << c.path;
  }
}

TEST_F(JsonSettingsTest, MembersAreReadWithALineForEachThatCannotBeUsed) {
  testsupport::TempDir dir;
  const auto path = testsupport::WriteTestFile(
      dir.path(), "s.json",
      R"({"text": "secret", "empty": "", "number": 5, "object": {"k": 1}, "list": []})");
  auto file =
      JsonSettings::Load(path, Reporting(JsonSettings::MissingFile::Quiet, LogLevel::Error));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->source(), path.string());
  using M = JsonSettings::Missing;
  using E = JsonSettings::Empty;
  struct Case {
    const char* key;
    M missing;
    E empty;
    std::optional<std::string> expected;
    const char* logged;  // null: nothing logged
  };
  // The two choices work apart: one matters just for an absent member, the other just for an empty
  // text. So "absent" stays silent although empty texts are refused, and "number" is logged
  // although both choices are Allowed.
  for (const Case& c : std::initializer_list<Case>{
           {"text", M::Logged, E::Refused, "secret", nullptr},
           {"empty", M::Allowed, E::Allowed, "", nullptr},
           {"empty", M::Allowed, E::Refused, std::nullopt, "member \"empty\" is empty; keep"},
           {"number", M::Allowed, E::Allowed, std::nullopt,
            "member \"number\" is not a text; keep"},
           {"absent", M::Allowed, E::Refused, std::nullopt, nullptr},
           {"absent", M::Logged, E::Allowed, std::nullopt, "has no text \"absent\"; keep"},
       }) {
    log.Clear();
    // An accepted empty text and a refused one differ here: the first is an optional holding "",
    // the second holds nothing.
    EXPECT_EQ(file->Text(c.key, "keep", c.missing, c.empty), c.expected) << c.key;
    EXPECT_EQ(log.Count(LogLevel::Message), c.logged ? 1 : 0) << c.key;
    if (c.logged) {
      EXPECT_EQ(log.Count(LogLevel::Warning, "Test settings: " + path.string() + " " + c.logged), 1)
          << c.key;
    }
  }
  // One clear serves all four Object calls below. The two lookups of "absent" must leave a single
  // line between them, from the call that passes Logged.
  log.Clear();
  ASSERT_NE(file->Object("object", "keep"), nullptr);
  EXPECT_EQ(file->Object("list", "keep"), nullptr);
  EXPECT_EQ(file->Object("absent", "keep"), nullptr);
  EXPECT_EQ(file->Object("absent", "keep", JsonSettings::Missing::Logged), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "member \"list\" is not an object; keep"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "has no object \"absent\"; keep"), 1);
  EXPECT_EQ(log.Count(LogLevel::Message, "secret"), 0) << "values never reach the log";
}

}  // namespace
}  // namespace engine
