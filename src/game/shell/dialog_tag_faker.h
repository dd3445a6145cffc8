#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

// A developer aid: collects, on request, every player tag that a loaded dialog can add, for a
// look at the list in the editor.
class DialogTagFaker : public engine::Component {
 public:
  std::vector<std::string> potentialPlayerTags;

  // Walks every node of every dialog registered with the hub and appends the text between the
  // first and the second ":" of each "addplayertag" tag, once.
  void GetAllPlayerTags();
};
