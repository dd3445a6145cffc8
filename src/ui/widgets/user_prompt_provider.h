#pragma once

#include "engine/core/object.h"
#include "foundation/highlander.h"

namespace Core::Gui {

class PromptViewModel;

// The scene's prompt singleton. Prompts have no working content yet (see PromptProvider), so it
// only holds the prompt view set in the scene. It is a singleton of its own: sharing the message
// provider's slot would let a prompt provider stand in for the message provider and be used as
// one.
class UserPromptProvider : public Utilities::Highlander<UserPromptProvider> {
 public:
  // Scene setting; not used yet.
  engine::Ref<PromptViewModel> _promptView;
};

}  // namespace Core::Gui
