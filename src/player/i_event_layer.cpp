/*
 * Trims layer ids and compares them without regard to case; SameLayer does not trim, so \" a\" and
 * \"a\" differ.
 */
#include "player/i_event_layer.h"

#include <algorithm>
#include <cctype>

namespace Core {

std::string IEventLayer::TrimLayerId(const std::string& id) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  auto first = std::find_if_not(id.begin(), id.end(), blank);
  // The backward search stops at first, so an id of blanks alone gives an empty range and an empty
  // string.
  auto last = std::find_if_not(id.rbegin(), std::string::const_reverse_iterator(first), blank);
  return std::string(first, last.base());
}

bool IEventLayer::SameLayer(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

}  // namespace Core
