#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Core {

// The score service's answer to a session start: plain text, fields separated by ",", the first
// the playthrough id (a 32-bit integer), the optional second whether an interrupted session was
// picked up ("True" or "False" in any case).
struct SessionStartReply {
  std::int32_t id = 0;
  bool recover = false;

  // None for a reply whose first field is no whole number (an error page, say) or is 0 or less;
  // a second field that is no bool reads as false.
  static std::optional<SessionStartReply> Parse(std::string_view text);
};

}  // namespace Core
