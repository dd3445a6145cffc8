#pragma once

#include <string>

#include "engine/core/component.h"

namespace Core {

// Shows short info texts in the conversation view's feedback box, and clears them (at the end of a
// story and before a level loads). It registers itself as the hub's info-box manager when it wakes.
class InfoBoxManager : public engine::Component {
 public:
  // Logs "Clearing message boxes!" and clears what is shown.
  void Clear();
  // Plays the info-box sound and shows the text in the conversation view's feedback box for
  // kInfoBubbleSeconds; an empty text is ignored.
  void CreateInfoBubble(const std::string& text);
  // The info text on show now (for kInfoBubbleSeconds of game time after it came, until a
  // Clear), also when there is no view to show it in; empty when none.
  std::string ShownText() const;

  // Fades out the narrator when it is speaking.
  static void KillNarrator();
  void KillActive() { KillNarrator(); }

  static constexpr float kInfoBubbleSeconds = 10;

 protected:
  void Awake() override;

 private:
  std::string shownText_;
  double shownUntil_ = 0;
};

}  // namespace Core
