#pragma once

#include <string>
#include <vector>

#include "app/message.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class InputField;
class Text;
class Toggle;
}  // namespace engine::ui

// A developer panel of the game scene: the two officers' relations in two number fields and the
// game tags as toggles. After every dialog tag it lists the recorded tags as switched-on toggles
// and the tags that the chapters before the current one can set as switched-off ones; switching a
// toggle records or removes its tag, editing a field sets that officer's relation, and a button
// opens every chapter.
class GameTagsTweeker : public engine::Component {
 public:
  static constexpr int kWorkOrderCount = 25;

  // Scene settings.
  engine::Ref<engine::SceneObject> toggleContainer;
  engine::Ref<engine::SceneObject> tagTogglePrefab;
  engine::Ref<engine::ui::InputField> captainRelation, coRelation;
  engine::Ref<engine::ui::Text> realTags;

  // The toggles made so far, each named after its tag.
  std::vector<engine::Ref<engine::ui::Toggle>> activeToggles;

  // Refreshes the panel (on every dialog tag).
  void GetTagsForChapter();
  // UI entries: the end of editing of the two fields, and the button that opens every chapter.
  void UpdateCaptainRelation();
  void UpdateCORelation();
  void OpenAllChapters();
  // The toggles' change handler.
  void UpdateTagTracker(engine::ui::Toggle& toggle, const std::string& tag);

  // "workorder01" to "workorder25".
  static std::vector<std::string> WorkOrderTags();

  void Start() override;
  void OnDestroy() override;

 private:
  void DialogTagHandler(const Core::MessageSystem::MessageData& payload);
  engine::ui::Toggle* FindToggle(const std::string& tag) const;
  void MakeToggle(const std::string& tag, bool on);
  void SetRelation(const char* character, const engine::Ref<engine::ui::InputField>& field);

  bool registered_ = false;
};
