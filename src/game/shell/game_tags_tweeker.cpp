/*
 * Mirrors the tag tracker into toggles and text fields and writes the user's changes back to it.
 * Start subscribes to DIALOG_TAG messages and refreshes once; after that each message leads to
 * GetTagsForChapter, which reads the tracker and sets the controls through setters that do not
 * notify. In the other direction a toggle's change event reaches UpdateTagTracker, and the two
 * relation entries go through SetRelation. Toggles are matched to tags by their lower-case object
 * name, and OnDestroy ends the subscription.
 */
#include "game/shell/game_tags_tweeker.h"

#include <cstdint>

#include "app/data_carrier.h"
#include "app/message_listener.h"
#include "app/persistent_call.h"
#include "dialogs/text_case.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/text/number_text.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/scenarios/scenario_fields.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/chapter_state_manager.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"

namespace {

using Tracker = TolvanScoreAndTagTracker;
using Chapters = ScenarioMaster::Chapters;

// The initialiser runs for its side effect of tying names to members. Scene data refers to these
// strings, so changing one cuts off whatever still uses the old name.
const bool kRegistered = [] {
  using T = GameTagsTweeker;
  using namespace ScenarioFields;
  engine::TypeRegistry::Register<T>("GameTagsTweeker")
      .Field("toggleContainer", ObjectField(&T::toggleContainer))
      .Field("tagTogglePrefab", ObjectField(&T::tagTogglePrefab))
      .Field("captainRelation", ComponentField(&T::captainRelation))
      .Field("coRelation", ComponentField(&T::coRelation))
      .Field("realTags", ComponentField(&T::realTags));
  using Core::PersistentCall;
  // Persistent calls hand over a Value, but these methods take no argument, so the wrapper drops
  // it.
  const auto entry = [](const char* name, void (T::*method)()) {
    PersistentCall::RegisterMethod<T>(name,
                                      [method](T& t, const engine::Value&) { (t.*method)(); });
  };
  entry("GetTagsForChapter", &T::GetTagsForChapter);
  entry("UpdateCaptainRelation", &T::UpdateCaptainRelation);
  entry("UpdateCORelation", &T::UpdateCORelation);
  entry("OpenAllChapters", &T::OpenAllChapters);
  return true;
}();

// FindToggle compares names exactly, so chapter tags are lowered just as the recorded ones are:
// "Shared" from a list and a recorded "shared" meet on one toggle.
void AppendLowered(std::vector<std::string>& into, const std::vector<std::string>& tags) {
  for (const auto& tag : tags) into.push_back(Core::Dialogs::ToLowerInvariant(tag));
}

}  // namespace

std::vector<std::string> GameTagsTweeker::WorkOrderTags() {
  std::vector<std::string> tags;
  // Numbers below ten are padded to two digits: 9 gives "workorder09", 10 gives "workorder10".
  for (int i = 1; i <= kWorkOrderCount; ++i)
    tags.push_back((i < 10 ? "workorder0" : "workorder") + std::to_string(i));
  return tags;
}

void GameTagsTweeker::Start() {
  activeToggles.clear();
  Core::DataCarrier::Instance().MessageBus().Register(
      Core::MessageSystem::Message::Type::DIALOG_TAG,
      Core::MessageSystem::MessageListener::Member(this, &GameTagsTweeker::DialogTagHandler));
  registered_ = true;
  // The panel sleeps while hidden, so it shows the story state as it stands when it opens.
  GetTagsForChapter();
}

void GameTagsTweeker::OnDestroy() {
  // Nothing is undone if Start never ran or the carrier has already gone. The listener is built
  // again from the same object and method as in Start, since no handle to it is kept.
  if (registered_ && Core::DataCarrier::Exists()) {
    Core::DataCarrier::Instance().MessageBus().UnRegister(
        Core::MessageSystem::Message::Type::DIALOG_TAG,
        Core::MessageSystem::MessageListener::Member(this, &GameTagsTweeker::DialogTagHandler));
  }
  registered_ = false;
}

void GameTagsTweeker::DialogTagHandler(const Core::MessageSystem::MessageData&) {
  GetTagsForChapter();
}

engine::ui::Toggle* GameTagsTweeker::FindToggle(const std::string& tag) const {
  // A ref whose toggle no longer exists yields null and is skipped, so the list may hold dead
  // entries.
  for (const auto& ref : activeToggles) {
    if (engine::ui::Toggle* toggle = ref.Get(); toggle && toggle->Owner().Name() == tag)
      return toggle;
  }
  return nullptr;
}

void GameTagsTweeker::MakeToggle(const std::string& tag, bool on) {
  engine::SceneObject* prefab = tagTogglePrefab.Get();
  if (!prefab) {
    engine::Debug::LogError("GameTagsTweeker: no toggle template for the tag " + tag, this);
    return;
  }
  engine::SceneObject* copy = engine::Instantiate(*prefab, toggleContainer.Get());
  // This name is the key for FindToggle, which reads it from the toggle's own object; the match
  // relies on a template with its toggle on the root object.
  copy->SetName(tag);
  copy->SetActive(true);
  engine::ui::Toggle* toggle = copy->GetComponentInChildren<engine::ui::Toggle>(true);
  if (!toggle) {
    engine::Debug::LogError("GameTagsTweeker: the toggle template holds no toggle", this);
    // Without this, a copy that activeToggles does not know would stay in the container.
    engine::DestroyImmediate(copy);
    return;
  }
  // The state is set silently and before the listener is added, so making a toggle does not write
  // to the tracker.
  toggle->SetIsOnWithoutNotify(on);
  // The listener holds refs instead of raw pointers and its own copy of the tag, so it does
  // nothing if the panel or the toggle is gone when it fires.
  engine::Ref<GameTagsTweeker> self(this);
  engine::Ref<engine::ui::Toggle> handle(toggle);
  toggle->onValueChanged.Add([self, handle, tag](bool) {
    GameTagsTweeker* panel = self.Get();
    engine::ui::Toggle* changed = handle.Get();
    if (panel && changed) panel->UpdateTagTracker(*changed, tag);
  });
  if (engine::ui::Text* label = copy->GetComponentInChildren<engine::ui::Text>(true))
    label->SetText(tag);
  activeToggles.push_back(handle);
}

void GameTagsTweeker::GetTagsForChapter() {
  if (!Tracker::Exists()) {
    engine::Debug::LogWarning("GameTagsTweeker: no tag tracker to show", this);
    return;
  }
  Tracker& tracker = Tracker::Instance();
  // An officer without a relation gets an empty field, which differs from a relation of 0, shown
  // as "0".
  const auto showRelation = [&tracker](const engine::Ref<engine::ui::InputField>& field,
                                       const char* character) {
    engine::ui::InputField* f = field.Get();
    if (!f) return;
    const auto relation = tracker.GetCharacterRelation(character);
    f->SetTextWithoutNotify(relation ? std::to_string(*relation) : std::string());
  };
  showRelation(captainRelation, "Captain");
  showRelation(coRelation, "CO");

  std::vector<std::string> recorded;
  std::string lines;
  for (const auto& tag : tracker.RecordedGameTags()) {
    recorded.push_back(Core::Dialogs::ToLowerInvariant(tag));
    lines += recorded.back() + "\n";
  }
  if (engine::ui::Text* text = realTags.Get()) text->SetText(lines);

  // A toggle shows whether its tag is recorded now: a dialog may have removed one since.
  for (const auto& ref : activeToggles) {
    // A notifying setter would run UpdateTagTracker here and remove the very tags that are about
    // to be shown.
    if (engine::ui::Toggle* toggle = ref.Get()) toggle->SetIsOnWithoutNotify(false);
  }
  // Recorded tags come before the chapter tags, so a tag in both groups gets its toggle here,
  // switched on. A repeated tag finds the toggle made for its first occurrence.
  for (const auto& tag : recorded) {
    if (engine::ui::Toggle* toggle = FindToggle(tag)) {
      toggle->SetIsOnWithoutNotify(true);
    } else {
      MakeToggle(tag, true);
    }
  }

  std::vector<std::string> earlier;
  // Without a scenario master the chapter is None, which falls to the default case and offers
  // recorded tags alone.
  const Chapters chapter =
      ScenarioMaster::Exists() ? ScenarioMaster::Instance().GetCurrentChapter() : Chapters::None;
  switch (chapter) {
    case Chapters::PreInspection:
      AppendLowered(earlier, tracker.BoardingTags());
      break;
    case Chapters::Audit:
      AppendLowered(earlier, tracker.BoardingTags());
      AppendLowered(earlier, tracker.PreInspectionsTags());
      AppendLowered(earlier, tracker.JobPlanningTags());
      AppendLowered(earlier, WorkOrderTags());
      break;
    case Chapters::JobPlanning:
      AppendLowered(earlier, tracker.BoardingTags());
      AppendLowered(earlier, tracker.PreInspectionsTags());
      AppendLowered(earlier, WorkOrderTags());
      break;
    default:
      break;
  }
  // Existing toggles keep the state set above. Toggles made for another chapter also stay, as a
  // refresh adds toggles but takes none away.
  for (const auto& tag : earlier) {
    if (!FindToggle(tag)) MakeToggle(tag, false);
  }
}

void GameTagsTweeker::UpdateTagTracker(engine::ui::Toggle& toggle, const std::string& tag) {
  if (!Tracker::Exists()) {
    engine::Debug::LogWarning("GameTagsTweeker: no tag tracker for the tag " + tag, this);
    return;
  }
  // The state is read from the toggle itself, since the listener ignores the value passed with the
  // event.
  if (toggle.isOn()) {
    Tracker::Instance().SetGameTag(tag);
  } else {
    Tracker::Instance().RemoveGameTag(tag);
  }
}

void GameTagsTweeker::SetRelation(const char* character,
                                  const engine::Ref<engine::ui::InputField>& field) {
  engine::ui::InputField* f = field.Get();
  if (!f || !Tracker::Exists()) return;
  // The whole text has to be an integer that fits 32 bits: "-7" gives -7, while "3.5" and
  // "99999999999" give no value and end in the warning.
  const auto value = engine::ParseInteger<std::int32_t>(f->text());
  if (!value) {
    // The relation keeps its value; the field shows it again at the next refresh.
    engine::Debug::LogWarning(std::string("GameTagsTweeker: \"") + f->text() +
                                  "\" is no whole number; the relation of " + character + " stays",
                              this);
    return;
  }
  Tracker::Instance().SetCharacterRelation(character, *value);
}

// The character names must match those GetTagsForChapter reads, or a field would show one relation
// and set another.
void GameTagsTweeker::UpdateCaptainRelation() { SetRelation("Captain", captainRelation); }
void GameTagsTweeker::UpdateCORelation() { SetRelation("CO", coRelation); }

void GameTagsTweeker::OpenAllChapters() {
  if (ChapterStateManager::Exists()) {
    ChapterStateManager::Instance().OpenAll();
  } else {
    engine::Debug::LogWarning("GameTagsTweeker: no chapter state manager to open the chapters",
                              this);
  }
}
