#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/message.h"
#include "app/message_listener.h"
#include "engine/core/object.h"

namespace Core {

class Character;
class Mission;
class MissionItem;
struct ObjectiveData;

enum class ObjectiveStatus { None = 0, InProgress = 1, Failed = 2, Success = 3 };

// One thing the learner is asked to do, optionally within a time limit. Objectives follow the
// world through the session bus and are made as std::shared_ptr (bus payloads and listeners hold
// them). Time limits count scene time, like the phases, so a paused game stops them.
class MissionObjective : public std::enable_shared_from_this<MissionObjective> {
 public:
  virtual ~MissionObjective() = default;

  // The objective of the data's kind (the type word in any letter case), bound to the mission;
  // null, with a logged error, for a type word of no kind.
  static std::shared_ptr<MissionObjective> Factory(Mission* mission, const ObjectiveData& data);

  Mission* mission = nullptr;
  bool Must = false;
  ObjectiveStatus Status = ObjectiveStatus::None;
  std::optional<std::string> DescriptionFromData;
  std::optional<std::string> Name;
  int WithinSeconds = 0;

  virtual void Begin();
  virtual void End();
  // An unbegun copy of the same kind and settings, bound to no mission.
  virtual std::shared_ptr<MissionObjective> Clone() const = 0;
  // From the phase every frame: fails the objective once its time limit has passed.
  void Update();
  void Succeed();
  void Fail();
  int RemainingSeconds() const;
  // The description (or the kind's name) followed by a blank and the post description.
  std::string Description() const;
  virtual std::string GetPostDescription() const { return {}; }
  virtual std::string GetObjectiveText() const;
  // The kind's qualified class name, the description's fallback.
  virtual std::string KindName() const = 0;
  bool HasDescription() const { return DescriptionFromData && !DescriptionFromData->empty(); }

 protected:
  std::string StatusMark() const;
  static std::shared_ptr<MissionObjective> Fresh(std::shared_ptr<MissionObjective> copy);
  std::string TimePart() const;

  // Scene seconds when the objective began.
  float beginTime_ = 0;
};

// An objective reached after Count hits (one hit when Count is 0).
class CountedMissionObjective : public MissionObjective {
 public:
  int Count = 0;
  int CurrentCount() const { return currentCount_; }
  // Sends MISSION_OBJECTIVE_UPDATE unless the value is unchanged (0 over 0 still sends).
  void SetCurrentCount(int value);
  std::string GetObjectiveText() const override;

 protected:
  bool HitTestComplete() const;

 private:
  int currentCount_ = 0;
};

class TalkToObjective : public CountedMissionObjective {
 public:
  std::optional<std::vector<std::string>> Valid;
  std::optional<std::vector<std::string>> Invalid;
  std::optional<std::string> TalkAbout;

  void Begin() override;
  void End() override;
  std::string KindName() const override { return "Core.TalkToObjective"; }
  std::shared_ptr<MissionObjective> Clone() const override {
    return Fresh(std::make_shared<TalkToObjective>(*this));
  }
  // The mission's giver for "MissionGiver", else the storyline's first character of that
  // archetype; null when there is none.
  Character* GetCharacterByName(const std::string& name) const;

 private:
  void DialogEndHandler(const MessageSystem::MessageData& data);
};

// Sends the learner to the scene's mission items of its item name: they are active while it
// runs (clickable, pointed at by the arrow, on the minimap), and each firing of one counts.
class InteractWithObjective : public CountedMissionObjective {
 public:
  std::string Item;
  // The items it activated at its begin step, deactivated at its end step.
  std::vector<engine::Ref<MissionItem>> missionItems;

  void Begin() override;
  void End() override;
  std::string KindName() const override { return "Core.InteractWithObjective"; }
  std::shared_ptr<MissionObjective> Clone() const override {
    auto copy = std::make_shared<InteractWithObjective>(*this);
    copy->missionItems.clear();
    return Fresh(copy);
  }
  virtual void TriggerHandler(const MessageSystem::MessageData& data);

 private:
  void OnTrigger(const MessageSystem::MessageData& data) { TriggerHandler(data); }
};

class TriggerObjective : public CountedMissionObjective {
 public:
  std::string TriggerName;

  void Begin() override;
  void End() override;
  std::string KindName() const override { return "Core.TriggerObjective"; }
  std::shared_ptr<MissionObjective> Clone() const override {
    return Fresh(std::make_shared<TriggerObjective>(*this));
  }

 private:
  void MissionObjectiveTrigger(const MessageSystem::MessageData& data);
};

// Completed only by a caller's Succeed or Fail (or failed by its time limit).
class PickupObjective : public CountedMissionObjective {
 public:
  std::string Item;
  std::string KindName() const override { return "Core.PickupObjective"; }
  std::shared_ptr<MissionObjective> Clone() const override {
    return Fresh(std::make_shared<PickupObjective>(*this));
  }
};

class PlaceObjective : public MissionObjective {
 public:
  std::string Item;
  std::string Target;
  std::string KindName() const override { return "Core.PlaceObjective"; }
  std::shared_ptr<MissionObjective> Clone() const override {
    return Fresh(std::make_shared<PlaceObjective>(*this));
  }
};

}  // namespace Core
