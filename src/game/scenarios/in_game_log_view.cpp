/*
 * Fills the behaviour buttons from the chapter state manager's scores when the view starts, then
 * adds and removes log lines by tag and shows explanation texts on request. Filling renames each
 * button to its score's name, and a click uses that name as the text key, so clicks depend on the
 * fill having run. Each log line exists twice, as a scene object and as an entry in the list of
 * tags; adding and removing keep the two in step. Scene data reaches the fields and methods
 * through the names registered at program start.
 */
#include "game/scenarios/in_game_log_view.h"

#include <algorithm>

#include "app/persistent_call.h"
#include "dialogs/dialog_parser.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/texts.h"
#include "game/scenarios/scenario_fields.h"
#include "game/shell/chapter_state_manager.h"

namespace {

// Runs during static initialisation. The strings are the names by which data finds the members, so
// they have to keep their spelling even if a member is renamed.
const bool kRegistered = [] {
  using V = InGameLogView;
  using namespace ScenarioFields;
  engine::TypeRegistry::Register<V>("InGameLogView")
      .Field("bigCornerLogListButton", ObjectField(&V::bigCornerLogListButton))
      .Field("logItemTemplate", ObjectField(&V::logItemTemplate))
      .Field("logContainer", ObjectField(&V::logContainer))
      .Field("beaviourButtons", ObjectListField(&V::beaviourButtons))
      .Field("infoText", ComponentField(&V::infoText));
  using Core::PersistentCall;
  PersistentCall::RegisterMethod<V>("BehaviourButtonClicked", [](V& view, const engine::Value& v) {
    // The argument arrives as a reference to a general object. A value of another type, an empty
    // reference and an object of another class all end up as a null button and give the same
    // warning.
    const auto* ref = v.TryGet<engine::Ref<engine::Object>>();
    const auto* button = ref ? dynamic_cast<const engine::SceneObject*>(ref->Get()) : nullptr;
    if (!button) {
      engine::Debug::LogWarning("InGameLogView.BehaviourButtonClicked: no button given", &view);
      return;
    }
    view.BehaviourButtonClicked(*button);
  });
  PersistentCall::RegisterMethod<V>("SetDefaultText",
                                    [](V& view, const engine::Value&) { view.SetDefaultText(); });
  PersistentCall::RegisterMethod<V>(
      "AddLogItem", [](V& view, const engine::Value& v) { view.AddLogItem(v.ToString()); });
  PersistentCall::RegisterMethod<V>(
      "RemoveLogItem", [](V& view, const engine::Value& v) { view.RemoveLogItem(v.ToString()); });
  return true;
}();

}  // namespace

std::string InGameLogView::GetSubTag(const std::string& tag) {
  return Core::Dialogs::DialogParser::GetSubTag(tag);
}

// The buttons are filled only here, so they show the scores as they stand at the start. Without a
// corner button only the pulse is lost.
void InGameLogView::OnStart() {
  if (engine::SceneObject* big = bigCornerLogListButton.Get()) {
    cornerButtonTween_.Build(*big);
  } else {
    engine::Debug::LogWarning("InGameLogView: no big corner button; nothing pulses", this);
  }
  FillBehaviourButtons();
}

// Stops the pulse together with the view that drives it.
void InGameLogView::OnOnDestroy() { cornerButtonTween_.Kill(); }

void InGameLogView::FillBehaviourButtons() {
  if (!ChapterStateManager::Exists()) {
    engine::Debug::LogWarning("InGameLogView: no chapter state manager; the overview stays empty",
                              this);
    return;
  }
  const auto& scores = ChapterStateManager::Instance().TolvanScoresSums();
  // Scores and buttons are paired by index. With three scores and two buttons, the third score is
  // dropped with this error; with two scores and three buttons, the third button keeps its look
  // and name from the scene.
  if (beaviourButtons.size() < scores.size()) {
    engine::Debug::LogError("InGameLogView: " + std::to_string(scores.size()) +
                                " behaviour scores for " + std::to_string(beaviourButtons.size()) +
                                " behaviour buttons; the last scores are not shown",
                            this);
  }
  const std::size_t shown = std::min(scores.size(), beaviourButtons.size());
  for (std::size_t i = 0; i < shown; ++i) {
    engine::SceneObject* button = beaviourButtons[i].Get();
    // An empty slot uses up its score and does not shift the ones after it.
    if (!button) continue;
    const auto& score = scores[i];
    engine::SceneObject* picture = button->GetChild(0);
    engine::SceneObject* caption = button->GetChild(1);
    if (auto* image = picture ? picture->GetComponent<engine::ui::Image>() : nullptr)
      image->SetSprite(score.ribbonImg);
    if (auto* text = caption ? caption->GetComponent<engine::ui::Text>() : nullptr)
      text->SetText(score.displayName);
    if (!picture || !caption) {
      engine::Debug::LogWarning(
          "InGameLogView: the button " + button->Name() + " lacks its image or text child", this);
    }
    // Renaming comes last, so the warning above still gives the name the button has in the scene.
    // From here on the name is the key for its explanation.
    button->SetName(score.scoreNameToAccountFor);
  }
}

void InGameLogView::ShowText(const std::string& key) {
  if (engine::ui::Text* text = infoText.Get()) {
    text->SetText(Core::Utilities::Texts::GetLocalizedString(key));
  } else {
    engine::Debug::LogWarning("InGameLogView: no info text to show " + key, this);
  }
}

// A button renamed to "safety" shows the text stored under "safety".
void InGameLogView::BehaviourButtonClicked(const engine::SceneObject& button) {
  ShowText(button.Name());
}

void InGameLogView::SetDefaultText() { ShowText(kOverviewText); }

void InGameLogView::AddLogItem(const std::string& tag) {
  engine::SceneObject* original = logItemTemplate.Get();
  if (!original) {
    engine::Debug::LogError("InGameLogView: no log line template for " + tag, this);
    return;
  }
  engine::SceneObject* line = engine::Instantiate(*original, &Owner());
  line->SetParent(logContainer.Get(), false);
  line->SetName(tag);
  // A copy of an inactive template starts inactive as well, so it has to be switched on.
  line->SetActive(true);
  // The line shows the whole tag, prefix included.
  if (auto* text = line->GetComponentInChildren<engine::ui::Text>(true)) text->SetText(tag);
  tagsAndObjects_.push_back({tag, engine::Ref<engine::SceneObject>(line)});
  cornerButtonTween_.Restart();
}

void InGameLogView::RemoveLogItem(const std::string& tag) {
  const auto it = std::find_if(tagsAndObjects_.begin(), tagsAndObjects_.end(),
                               [&tag](const TagAndObject& entry) { return entry.Tag == tag; });
  if (it == tagsAndObjects_.end()) return;
  // The object may already be gone; the entry is erased either way, so the tag does not linger in
  // the list.
  if (engine::SceneObject* line = it->SceneObject.Get()) engine::Destroy(line);
  tagsAndObjects_.erase(it);
}
