// The streaming writer against the JSON library's own dump of the same tree: texts of every kind
// of character, numbers at their limits, and the commas of nested and empty containers.
#include "engine/text/json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/text/json.h"

namespace engine {
namespace {

TEST(JsonWriterTest, TextsAreEscapedAsTheLibraryEscapesThem) {
  const std::string texts[] = {
      "",
      "crane",
      "say \"aye\"",
      "C:\\ship\\log",
      std::string("nul\0byte", 8),
      "line\nbreak\ttab\rreturn\bback\fform",
      "\x01\x1f unit",
      "\x7f delete",
      "\xc3\x85se \xe2\x80\x94 \xf0\x9f\x9a\xa2",  // two, three and four bytes of UTF-8
      "caf\xe9",                                   // Latin-1, not UTF-8
      "\xc3",                                      // a sequence cut short
      "\xed\xa0\x80",                              // a lone surrogate
  };
  for (const std::string& text : texts) {
    JsonWriter out;
    out.BeginObject().Key(text).Value(text).EndObject();
    nlohmann::ordered_json tree;
    tree[text] = text;
    EXPECT_EQ(out.Take(), Json::Dump(tree)) << text;
  }
}

TEST(JsonWriterTest, DocumentsAreWrittenAsTheLibraryDumpsThem) {
  JsonWriter out;
  out.BeginObject();
  out.Key("none").Null().Key("yes").Value(true).Key("no").Value(false);
  out.Key("small").Value(std::numeric_limits<std::int64_t>::min());
  out.Key("large").Value(std::numeric_limits<std::int64_t>::max());
  out.Key("zero").Value(0).Key("minus").Value(-42);
  out.Key("empty").BeginArray().EndArray().Key("bare").BeginObject().EndObject();
  out.Key("rows").BeginArray();
  for (int i = 0; i < 3; ++i) {
    out.BeginObject().Key("i").Value(i).Key("list").BeginArray().Value("a").Value(i).EndArray();
    out.Key("inner").BeginObject().EndObject().EndObject();
  }
  out.BeginArray().EndArray().Null().EndArray().EndObject();
  const std::string written = out.Take();

  auto tree = nlohmann::ordered_json::parse(written);
  EXPECT_EQ(written, tree.dump());
  EXPECT_EQ(tree["rows"].size(), 5u);
  EXPECT_EQ(tree["rows"][2]["list"][1], 2);
  EXPECT_EQ(tree["small"].get<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
}

TEST(JsonWriterTest, TakingTheTextStartsAFreshDocument) {
  JsonWriter out;
  out.BeginArray().Value(1).EndArray();
  EXPECT_EQ(out.Take(), "[1]");
  out.BeginArray().Value(2).EndArray();
  EXPECT_EQ(out.Take(), "[2]");
}

}  // namespace
}  // namespace engine
