#pragma once

#include <string>

namespace Core::Dialogs::Models {

class DialogTag {
 public:
  std::string Name;
  bool operator==(const DialogTag&) const = default;
};

}  // namespace Core::Dialogs::Models
