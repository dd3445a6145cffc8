#pragma once

#include <string>

#include "engine/core/component.h"

namespace Core {

// A world object's answer to something the learner did: when it fires it tells its own object
// ("ReactionTrigged", through the named-message broadcast) and the session bus (TRIGGER with
// {key, transform}), so the storyline and mission objectives hear it at the bus's next pump.
// A reaction fires only while it listens; firing ends listening unless `alwaysActive`.
class Reaction : public engine::Component {
 public:
  // Scene settings. An empty key is no key: the message then carries an empty element 0.
  std::string _key;
  bool listenAtStart = false;
  bool alwaysActive = false;

  // The setter is where the kinds apply their visual and audio effects.
  virtual bool Listen() const { return listen_; }
  virtual void SetListen(bool value) { listen_ = value; }

  // Applies `listenAtStart` through the virtual setter.
  void Start() override;

  // Fires: notifies the object, publishes TRIGGER with `keyOverride` (when not empty) or `_key`
  // and the transform, then ends listening unless `alwaysActive`. Makes none of the checks of a
  // tap; callers that need them go through a trigger's TryTrigger.
  virtual void Trigged(const std::string& keyOverride);

  // The name every component of the fired reaction's object may answer.
  static constexpr const char* kTriggedNotice = "ReactionTrigged";

 private:
  bool listen_ = false;
};

}  // namespace Core
