/*
 * Splits the reply at its commas, trims the first two fields and accepts it only if the whole
 * first field is a positive number; later fields are ignored.
 */
#include "login/session_start_reply.h"

#include <cctype>
#include <charconv>

#include "engine/text/ascii_case.h"

namespace Core {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

std::optional<SessionStartReply> SessionStartReply::Parse(std::string_view text) {
  const auto comma = text.find(',');
  const std::string_view first = Trim(text.substr(0, comma));
  SessionStartReply reply;
  const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), reply.id);
  // Parsing stops at the first character that does not fit, so "47x1" yields 47 without an error
  // and only the `end` test refuses it.
  if (first.empty() || error != std::errc() || end != first.data() + first.size() ||
      reply.id <= 0) {
    return std::nullopt;
  }
  if (comma != std::string_view::npos) {
    // Without a second comma the length comes out huge, and substr cuts it at the end of the text.
    const std::string_view second =
        Trim(text.substr(comma + 1, text.find(',', comma + 1) - comma - 1));
    reply.recover = engine::ReadFlag(second).value_or(false);
  }
  return reply;
}

}  // namespace Core
