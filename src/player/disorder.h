#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {
class Renderer;
}

namespace Core {

// Puts mess into a room while the simulation runs: every spawn interval of running time (time in
// which the hub is not running, or spawning is switched off, does not count) it shows one mess
// item, never the one it showed last while there is another. The items are the first children of
// the slots under the spawner's first child; all start hidden and out of reach. The main spawner
// registers on the hub and shows the first-mess info bubble at its first spawn. While the
// storyline is locked nothing spawns; after the lock one overdue item shows at once and the
// schedule goes on from then.
class Disorder : public engine::Component {
 public:
  static constexpr const char* kFirstSpawnText = "first_comes_something_to_clean";

  bool showInfoBox = true;
  bool isMainDisorder = true;
  // Seconds between spawns; not above 0: the settings' interval, read afresh at every use.
  float spawnDisorderRate = 0;
  bool debug = true;
  // Shared by every spawner: while false none counts time or spawns.
  static inline bool ShouldSpawnMess = true;

  Disorder() = default;
  // A copy carries the settings of the original, none of its items or schedule.
  Disorder(const Disorder& other);

  // Items shown and not yet cleaned (a reaction and an enabled collider), and their positions,
  // in the order of the items.
  int GetNumberOfDisorder() const;
  std::vector<engine::Vector3> GetPosForDisorders() const;
  // Shows `count` items at once, chosen as at a timed spawn; the schedule stays as it is.
  void EnableDisorders(int count);
  // Shows one item (publishing DISORDER_SHOW) and makes it cleanable.
  void EnableDisorder(engine::Renderer* obj);

  float SpawnInterval() const;
  // The items' renderers, in hierarchy order (destroyed ones read as null).
  std::vector<engine::Renderer*> Mess() const;
  float RunTime() const { return runTime; }
  float NextDisorderShowTime() const { return nextDisorderShowTime; }

 protected:
  void Start() override;
  void Update() override;

 private:
  // The next item to show: not the last one while another is left; null without items.
  engine::Renderer* ChooseItem();
  bool IsShowing(const engine::Renderer& item) const;

  std::vector<engine::Ref<engine::Renderer>> mess;
  float nextDisorderShowTime = 0;
  int rnd = 0;
  engine::Ref<engine::Renderer> lastMess;
  float runTime = 0;
  bool firstItem = false;
};

}  // namespace Core
