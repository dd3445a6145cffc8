#include "dialogs/models/dialog_text.h"

#include <cstring>
#include <ostream>
#include <stdexcept>

namespace Core::Dialogs::Models {

void DialogText::TooLong() { throw std::length_error("a dialog text of 4 GB or more"); }

void DialogText::Assign(std::string_view text) {
  if (text.empty()) return;
  const std::uint32_t size = Size(text);
  char* copy = new char[size];
  std::memcpy(copy, text.data(), size);
  data_ = copy;
  size_ = size;
  owned_ = true;
}

void DialogText::Replace(std::string_view text) {
  // `text` may point into this object's own characters: copy before letting them go.
  DialogText replacement(text);
  *this = std::move(replacement);
}

std::ostream& operator<<(std::ostream& out, const DialogText& text) { return out << text.View(); }

}  // namespace Core::Dialogs::Models
