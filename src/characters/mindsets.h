#pragma once

#include <memory>
#include <string>
#include <vector>

#include "characters/mindset.h"
#include "characters/mindset_classifier.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Core {

class MindsetView;

// A character's mood values. Dialog tags reach it through Character::ProcessTag; requirements
// ask IsMindset.
class Mindsets : public engine::Component {
 public:
  Mindsets() = default;
  // A copy is a new component with the same settings; its mindsets are made when it starts.
  Mindsets(const Mindsets& other) : engine::Component(other), mindsets(other.mindsets) {}

  std::vector<std::unique_ptr<Mindset>> mindsetList;
  // Scene setting: the names of the mindsets made when the scene starts.
  std::vector<std::string> mindsets;

  static const MindsetClassifier& Classifier();

  void ProcessDialogTag(const std::string& tag);
  // The argument is compared with each lower-cased mindset name as given (callers pass "mood").
  bool IsMindset(const std::string& mindsetName, int classification) const;
  Mindset* GetMindset(const std::string& mindsetName) const;
  // Whether the mindset of exactly that name changed class since last asked; clears the flag.
  bool MindsetClassChanged(const std::string& mindsetName);
  void AddMindset(std::unique_ptr<Mindset> dialogBasedMindset);

  // Makes the named mindsets; the first view on the object or below it shows them (the last).
  void Start() override;
  // Faces the learner, so the icons are seen, and updates every mindset.
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Ref<MindsetView> view_;
};

}  // namespace Core
