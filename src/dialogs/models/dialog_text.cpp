#include "dialogs/models/dialog_text.h"

#include <cstring>
#include <ostream>

namespace Core::Dialogs::Models {

void DialogText::Assign(std::string_view text) {
  if (text.empty()) return;
  char* copy = new char[text.size()];
  std::memcpy(copy, text.data(), text.size());
  data_ = copy;
  size_ = text.size();
  owned_ = true;
}

void DialogText::Replace(std::string_view text) {
  // `text` may point into this object's own characters: copy before letting them go.
  DialogText replacement(text);
  *this = std::move(replacement);
}

std::ostream& operator<<(std::ostream& out, const DialogText& text) { return out << text.View(); }

}  // namespace Core::Dialogs::Models
