#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "foundation/highlander.h"
#include "game/scenarios/corner_pulse.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Text;
}

// A panel of the game scene with two sides: an overview of the behaviour scores, one button per
// score with its ribbon and name, whose press shows that behaviour's explanation; and a list of
// log lines added and removed by tag, whose big corner button pulses at every new line.
class InGameLogView : public Core::Utilities::Highlander<InGameLogView> {
 public:
  struct TagAndObject {
    std::string Tag;
    engine::Ref<engine::SceneObject> SceneObject;
  };

  static constexpr const char* kOverviewText = "beahaviourOverview";

  // Scene settings.
  engine::Ref<engine::SceneObject> bigCornerLogListButton;
  engine::Ref<engine::SceneObject> logItemTemplate;
  engine::Ref<engine::SceneObject> logContainer;
  // In display order; child 0 of each holds an image, child 1 a text.
  std::vector<engine::Ref<engine::SceneObject>> beaviourButtons;
  engine::Ref<engine::ui::Text> infoText;

  // The log lines, in the order added.
  const std::vector<TagAndObject>& TagsAndObjects() const { return tagsAndObjects_; }
  const CornerPulse& CornerButtonTween() const { return cornerButtonTween_; }

  // A line showing `tag`, named after it; the same tag twice gives two lines.
  void AddLogItem(const std::string& tag);
  // Removes the first line of that tag; nothing when there is none.
  void RemoveLogItem(const std::string& tag);
  // UI entries: a behaviour button shows the explanation stored under its score's name, the reset
  // shows the overview's text.
  void BehaviourButtonClicked(const engine::SceneObject& button);
  void SetDefaultText();
  // The text after the last ":" of `tag`, or the whole tag.
  static std::string GetSubTag(const std::string& tag);

 protected:
  void OnStart() override;
  void OnOnDestroy() override;

 private:
  void FillBehaviourButtons();
  void ShowText(const std::string& key);

  std::vector<TagAndObject> tagsAndObjects_;
  CornerPulse cornerButtonTween_;
};
