#pragma once

#include "dialogs/requirement.h"

namespace Core::Dialogs {

// Both sides; the right one is evaluated only when the left one holds.
class AndConstriant : public Requirement {
 public:
  bool Evaluate() const override { return Left && Right && Left->Evaluate() && Right->Evaluate(); }
};

}  // namespace Core::Dialogs
