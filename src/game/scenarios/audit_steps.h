#pragma once

#include <string>

#include "game/scenarios/story_steps.h"

namespace Core::Dialogs {
class AutonomeNpcConversation;
}

// --- The last chapter and the end of the game: the learner moved at its own height, the camera
// tracking a head or a look-at target on its way, characters scaled, the Captain's hard hat,
// ambiences at a volume of their own, and conversations on a given player from a given node.
class AuditSteps : public StorySteps {
 public:
  using StorySteps::StorySteps;

  // Player to node `node`, keeping the learner's height.
  void PlayerToKeepingHeight(const std::string& node) const;
  // A running camera follow aims at `whose` head from now on.
  void CameraTracksHead(const std::string& whose, float seconds) const;
  // Placed at camera spot `from`, following `to` with that smoothing time while aiming at the
  // look-at target `lookAt`.
  void CameraTrackBetween(const std::string& from, const std::string& to, const std::string& lookAt,
                          float seconds) const;
  // From where the camera is (the learner's eyes when it is off), following `to` while aiming at
  // the look-at target `lookAt`.
  void CameraTrackTo(const std::string& to, const std::string& lookAt, float seconds) const;
  // The character object's local scale set to `factor` on all three axes.
  void ScaleTo(const std::string& who, float factor) const;
  // The "HardHat" directly below the Captain's head, on or off.
  void HardHat(bool on) const;
  // A cross-fade to `volume`.
  void Ambience(const std::string& name, float fadeSeconds, float volume) const;
  using StorySteps::Ambience;
  // `who` looks at the look-at target `target` through the rig's own look (no eye logic).
  void StartLookAtSpot(const std::string& who, const std::string& target) const;

  // `player` plays `dialog` among the scenario's cast from the node with id `node`, without step
  // mode or loop; a missing player is logged and the line skipped.
  void Conversation(Core::Dialogs::AutonomeNpcConversation* player, const std::string& dialog,
                    int node, bool inDialogPanel, bool announced) const;
};
