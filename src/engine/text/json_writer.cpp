/*
 * Appends JSON text piece by piece to one string, with a single flag deciding where commas go.
 * Keys, values and opening brackets first write a pending comma; values and closing brackets then
 * set the flag, keys and opening brackets clear it. No stack of levels is needed, because a closed
 * container is itself a finished value of the level around it.
 */
#include "engine/text/json_writer.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/text/json.h"

namespace engine {
namespace {

// Printable ASCII other than the quote and the backslash stands for itself in JSON text.
bool Plain(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E || byte == '"' || byte == '\\') return false;
  }
  return true;
}

}  // namespace

void JsonWriter::Separate() {
  if (needComma_) out_ += ',';
}

void JsonWriter::Open(char bracket) {
  Separate();
  out_ += bracket;
  needComma_ = false;
}

void JsonWriter::Close(char bracket) {
  out_ += bracket;
  needComma_ = true;
}

JsonWriter& JsonWriter::BeginObject() {
  Open('{');
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  Close('}');
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Open('[');
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  Close(']');
  return *this;
}

void JsonWriter::Text(std::string_view text) {
  if (Plain(text)) {
    out_ += '"';
    out_ += text;
    out_ += '"';
  } else {
    // Escapes and UTF-8 checks are left to the library, so the text is exactly its own.
    out_ += Json::Dump(nlohmann::json(std::string(text)));
  }
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  Separate();
  Text(key);
  out_ += ':';
  // The value after the colon belongs to this key, so no comma may come between them.
  needComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::Value(std::string_view text) {
  Separate();
  Text(text);
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::Value(std::int64_t number) {
  Separate();
  // The longest number, -9223372036854775808, takes 20 characters, so the conversion cannot run
  // out of room.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  out_.append(buffer, result.ptr);
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::Value(bool flag) {
  Separate();
  out_ += flag ? "true" : "false";
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::Null() {
  Separate();
  out_ += "null";
  needComma_ = true;
  return *this;
}

std::string JsonWriter::Take() {
  // Without this the next document would begin with a comma.
  needComma_ = false;
  return std::exchange(out_, {});
}

}  // namespace engine
