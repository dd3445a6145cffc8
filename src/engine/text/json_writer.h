#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Writes compact JSON text straight into a string, for documents that are written often and are
// large enough that building a tree of them first costs more than the writing itself. The text
// is byte for byte the JSON library's compact dump of the same ordered tree, with texts escaped
// as Json::Dump escapes them (invalid UTF-8 as U+FFFD). The caller keeps the nesting right; keys
// are written only inside objects.
class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view key);
  JsonWriter& Value(std::string_view text);
  JsonWriter& Value(const char* text) { return Value(std::string_view(text)); }
  JsonWriter& Value(const std::string& text) { return Value(std::string_view(text)); }
  JsonWriter& Value(std::int64_t number);
  JsonWriter& Value(std::int32_t number) { return Value(static_cast<std::int64_t>(number)); }
  JsonWriter& Value(bool flag);
  JsonWriter& Null();

  // The text written so far; the writer is empty afterwards.
  std::string Take();

 private:
  void Separate();
  void Open(char bracket);
  void Close(char bracket);
  void Text(std::string_view text);

  std::string out_;
  // A value or member was written at this level, so the next one needs a comma.
  bool needComma_ = false;
};

}  // namespace engine
