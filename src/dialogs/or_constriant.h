#pragma once

#include "dialogs/requirement.h"

namespace Core::Dialogs {

// Either side: the base form.
class OrConstriant : public Requirement {};

}  // namespace Core::Dialogs
