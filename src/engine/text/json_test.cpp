#include "engine/text/json.h"

#include <gtest/gtest.h>

#include "engine/resources/files.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/formats_test_files.h"

namespace engine {
namespace {

using nlohmann::json;

TEST(JsonTest, MalformedTextGivesAnErrorNamingTheSource) {
  for (const char* text : {"{\"a\": }", "", "[1, 2", "{\"a\": 1} trailing", "\xFF"}) {
    auto parsed = Json::Parse(text, "https://host/api/users/me");
    ASSERT_FALSE(parsed) << text;
    EXPECT_TRUE(parsed.Error().starts_with("https://host/api/users/me: invalid JSON: "))
        << parsed.Error();
    EXPECT_EQ(parsed.Error().find("[json.exception"), std::string::npos);
  }
}

TEST(JsonTest, ParsesDocumentsWithAByteOrderMark) {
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
  EXPECT_EQ(Json::Get<unsigned>(node, "neg", 9u), 9u);
  EXPECT_EQ(Json::Get<std::int64_t>(node, "big", 0), 3000000000LL);
  EXPECT_DOUBLE_EQ(Json::Get<double>(node, "int", 0.0), 42.0);
  EXPECT_EQ(Json::GetString(node, "int", "none"), "none");
  EXPECT_EQ(Json::GetString(node, "text"), "hi");
  EXPECT_FALSE(Json::Get<bool>(node, "int", false));
  EXPECT_TRUE(Json::Get<bool>(node, "flag", false));
  // A member holding null is present; a getter on a non-object finds nothing.
  ASSERT_NE(Json::Find(node, "nothing"), nullptr);
  EXPECT_TRUE(Json::Find(node, "nothing")->is_null());
  EXPECT_EQ(Json::Find(node, "missing"), nullptr);
  EXPECT_EQ(Json::Find(node["list"], "0"), nullptr);
  EXPECT_EQ((Json::TryGet<std::vector<int>>(node, "list")), std::vector<int>{1});
  EXPECT_FALSE((Json::TryGet<std::vector<int>>(node, "text")).has_value());
}

TEST(JsonTest, DumpNeverThrowsOnInvalidUtf8) {
  json node = {{"name", std::string("bad\xFF")}};
  EXPECT_EQ(Json::Dump(node), "{\"name\":\"bad\xEF\xBF\xBD\"}");
}

TEST(JsonTest, FilesRoundTripAndReadErrorsNameThePath) {
  testsupport::TempDir dir;
  auto path = dir.path() / "data/prefs.json";
  json value = {{"volume", 0.5}, {"name", "ship"}};
  ASSERT_TRUE(Json::WriteFile(path, value));
  auto read = Json::ReadFile(path);
  ASSERT_TRUE(read) << read.Error();
  EXPECT_EQ(*read, value);
  EXPECT_EQ(testsupport::FileNamesIn(dir.path() / "data"), std::vector<std::string>{"prefs.json"});

  testsupport::WriteTestFile(dir.path(), "broken.json", "{\"volume\": ");
  auto broken = Json::ReadFile(dir.path() / "broken.json");
  ASSERT_FALSE(broken);
  EXPECT_NE(broken.Error().find("broken.json: invalid JSON"), std::string::npos) << broken.Error();

  auto missing = Json::ReadFile(dir.path() / "missing.json");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.Error().find("missing.json"), std::string::npos);
}

}  // namespace
}  // namespace engine
