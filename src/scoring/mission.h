#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"

namespace Core {

class Character;

// One task the learner has been given, as the player record keeps it: begun when it is added,
// updated once per frame, ended and dropped when it reports IsDone. Beginning and ending are
// announced on the session bus (payload: the mission as std::shared_ptr<Mission>) and to the
// hub's storyline. Missions are always made as std::shared_ptr, so the bus payload can share
// ownership. The mission's phases and objectives come with the mission script compiler; until
// then a mission is its name and script text, and only a caller sets IsDone.
class Mission : public std::enable_shared_from_this<Mission> {
 public:
  Mission() = default;
  // Stores the name trimmed of surrounding white space.
  explicit Mission(const std::string& name, std::string raw = {});
  virtual ~Mission() = default;

  std::string Name;
  // The mission's script text.
  std::string Raw;
  bool IsDone = false;
  engine::Ref<Core::Character> MissionGiver;

  // Sends MISSION_START, then calls the storyline's MissionBegin.
  virtual void Begin();
  // Once per frame from the player record: calls the storyline's MissionUpdate.
  virtual void Update();
  // Sends MISSION_END, then calls the storyline's MissionEnd.
  virtual void End();

  // Whether an objective of the current phase is in progress. Phases and objectives come with the
  // mission script compiler; until then a mission has no current phase, so none is. A mission
  // kind that keeps objectives of its own answers for them.
  virtual bool HasObjectiveInProgress() const { return false; }

  // A fresh, unstarted mission made from this one as a template: the same name and script, no
  // giver and not done.
  std::shared_ptr<Mission> Copy() const;
};

}  // namespace Core
