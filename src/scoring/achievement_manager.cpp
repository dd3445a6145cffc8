/*
 * Keeps a scene's achievements running, ties them to view panels and announces completed levels.
 * Scene data fills the box, panel and summary references; Start then subscribes to level-change
 * messages. Each message leads to AwardCompletedLevel, which opens an award box or, while one is
 * showing, queues the achievement. Update ticks the achievements and opens the next queued award
 * once the reference to the shown box reads as empty. Scene references can be missing or gone, so
 * they are checked before use.
 */
#include "scoring/achievement_manager.h"

#include <algorithm>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "foundation/texts.h"
#include "player/player.h"
#include "player/player_control.h"
#include "scoring/achievement.h"
#include "ui/widgets/achievement_view.h"
#include "ui/widgets/award_box.h"
#include "ui/widgets/mouse_drawing.h"
#include "ui/widgets/scene_field_readers.h"
#include "ui/widgets/summary.h"

namespace Core {
namespace {

// The registration runs as this constant's initialiser, during static initialisation. The field
// names are the keys used in scene data, so renaming one here breaks the scenes that use it.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<AchievementManager>("Core.AchievementManager")
      .Field("awardBox",
             [](AchievementManager& manager, const nlohmann::json& j) {
               manager.awardBox = engine::SceneFile::ResolveRef(j);
             })
      .Field("achPanels",
             [](AchievementManager& manager, const nlohmann::json& j) {
               // Emptied first, so a value that is not an array leaves no panels. References that
               // do not resolve are skipped, while an object without a view can still add an empty
               // entry; that is why the panel loops check each one.
               manager.achPanels.clear();
               if (!j.is_array()) return;
               for (const auto& entry : j)
                 if (engine::SceneObject* o = engine::SceneFile::ResolveRef(entry))
                   manager.achPanels.push_back(o->GetComponent<AchievementView>());
             })
      .Field("achievementSummary", Gui::ComponentRefField(&AchievementManager::achievementSummary));
  return true;
}();

// Without a Texts instance the token itself is shown, so an award still has some text.
std::string TokenText(const char* token, const engine::Object* caller) {
  return Utilities::Texts::Exists() ? Utilities::Texts::Instance().GetText(token, caller)
                                    : std::string(token);
}

}  // namespace

void AchievementManager::Awake() {
  if (BrisdalSim* hub = BrisdalSim::Instance()) hub->SetAchievementManager(this);
}

void AchievementManager::Start() {
  // Achievements added before the start step (by a scene component's wake step) are kept.
  HideSummary();
  // Off from construction until this point, so achievements do not react before the manager has
  // started.
  enabled_ = true;
  DataCarrier::Instance().MessageBus().Register(
      MessageSystem::Message::Type::ACHIEVEMENT_LEVEL_CHANGED,
      MessageSystem::MessageListener::Member(this, &AchievementManager::OnLevelChanged));
}

void AchievementManager::OnLevelChanged(const MessageSystem::MessageData& payload) {
  // The pointer form of any_cast yields null for another type instead of throwing. The type must
  // match exactly, so a sender has to pack an AchievementPtr, not a raw pointer or a pointer to
  // const.
  if (const auto* achievement = std::any_cast<AchievementPtr>(&payload);
      achievement && *achievement)
    AwardCompletedLevel(*achievement);
}

void AchievementManager::Update() {
  // A copy: an update handler may add achievements.
  const std::vector<AchievementPtr> achievements = achievements_;
  for (const auto& achievement : achievements) achievement->Update();
  if (!awardQueue_.empty() && !activeBox_) {
    // Taken out of the queue before the call, because AwardCompletedLevel may clear the queue, and
    // a reference into it would then dangle.
    AchievementPtr next = std::move(awardQueue_.front());
    awardQueue_.pop_front();
    AwardCompletedLevel(next);
  }
}

void AchievementManager::AddAchievement(AchievementPtr achievement, bool createPanel,
                                        bool visibleFromStart) {
  if (!achievement) {
    engine::Debug::LogWarning("AchievementManager.AddAchievement ~ no achievement given", this);
    return;
  }
  // Nulls are refused above, which lets the loops over this list dereference its entries without a
  // check.
  achievements_.push_back(achievement);
  if (createPanel) CreateAchPanelFor(achievement, visibleFromStart);
}

// With one panel in the scene, the first call binds that panel. The second finds a count of 1,
// clones the front panel and appends the clone, so back() is the new one. The count grows only
// after a successful binding, so a failed first call does not make the next one clone.
void AchievementManager::CreateAchPanelFor(const AchievementPtr& achievement,
                                           bool visibleFromStart) {
  if (achPanels.empty()) return;
  if (achViewCount_ > 0) {
    AchievementView* first = achPanels.front().Get();
    if (!first) {
      engine::Debug::LogWarning(
          "The first achievement panel is gone; no panel for " + achievement->SystemName(), this);
      return;
    }
    engine::SceneObject& original = first->Owner();
    engine::SceneObject* clone = engine::Instantiate(original, original.Parent(), false);
    // The clone has the same parent as the original, so copying the local values puts it in the
    // same place at the same size.
    clone->GetTransform().SetLocalPosition(original.GetTransform().localPosition());
    clone->GetTransform().SetLocalScale(original.GetTransform().localScale());
    achPanels.push_back(clone->GetComponent<AchievementView>());
  }
  AchievementView* panel = achPanels.back().Get();
  if (!panel) {
    engine::Debug::LogWarning("No live panel for achievement " + achievement->SystemName(), this);
    return;
  }
  ShowPanel(panel, visibleFromStart);
  panel->SetAchievement(achievement);
  ++achViewCount_;
}

AchievementManager::AchievementPtr AchievementManager::GetAchievementBySystemName(
    const std::string& systemName) const {
  for (const auto& achievement : achievements_)
    if (achievement->SystemName() == systemName) return achievement;
  return nullptr;
}

AchievementManager::AchievementPtr AchievementManager::GetAchievementByTitle(
    const std::string& title) const {
  for (const auto& achievement : achievements_)
    if (achievement->Title() == title) return achievement;
  return nullptr;
}

// Compares pointers, not keys, so two achievements with the same key keep separate panels.
AchievementView* AchievementManager::GetPanelForAchievement(
    const AchievementPtr& achievement) const {
  for (const auto& panel : achPanels)
    if (panel && panel->Achievement() == achievement) return panel.Get();
  return nullptr;
}

// Accepts null so that callers can pass a reference's Get() directly. It switches the panel's
// whole owner object, not just the view.
void AchievementManager::ShowPanel(AchievementView* panel, bool visible) {
  if (panel) panel->Owner().SetActive(visible);
}

void AchievementManager::DisplayAchievement(const std::string& systemName) {
  if (systemName == "%") {
    for (const auto& panel : achPanels) ShowPanel(panel.Get(), true);
    return;
  }
  if (AchievementPtr achievement = GetAchievementBySystemName(systemName))
    ShowPanel(GetPanelForAchievement(achievement), true);
}

void AchievementManager::HideAchievementPanels() {
  for (const auto& panel : achPanels) ShowPanel(panel.Get(), false);
}

void AchievementManager::DisplaySummary(int highScore,
                                        const std::vector<std::shared_ptr<ScoreRenderer>>& scores,
                                        const std::vector<AchievementPtr>* achievements,
                                        const std::string& comment) {
  engine::Debug::Log("Displaying summary", this);
  if (Summary* summary = achievementSummary.Get())
    summary->ShowSummary(highScore, scores, achievements, comment);
  else
    engine::Debug::LogWarning("The achievement manager has no summary view to show", this);
  // Runs even when there is no summary view, so the panels are hidden and the cursor is reset in
  // either case.
  HideAchievementPanels();
  PlayerControl* control = Player::Exists() ? Player::Instance()->CameraControl() : nullptr;
  if (MouseDrawing* mouse = control ? control->Mouse() : nullptr) mouse->ChangeToDefaultImmediate();
}

void AchievementManager::HideSummary() {
  Summary* summary = achievementSummary.Get();
  if (!summary) return;
  engine::Debug::Log("Hiding summary", this);
  summary->HideSummary();
}

// The pointer is only compared, never dereferenced. The binding count stays as it is, so a later
// achievement still clones whichever panel is now at the front, or gets none if the list is empty.
void AchievementManager::AwardFailed(AchievementView* panel) {
  std::erase_if(achPanels, [panel](const engine::Ref<AchievementView>& entry) {
    return entry.Raw() == panel;
  });
}

std::optional<std::vector<AchievementManager::AchievementPtr>>
AchievementManager::GetWorstAchievements() const {
  if (achievements_.size() < 2) return std::nullopt;
  // Sorts a copy, so the order achievements were added in, which the lookups and updates follow,
  // does not change.
  std::vector<AchievementPtr> sorted = achievements_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return a->CurrentLevel() < b->CurrentLevel();
  });
  // Levels 0, 0, 1, 2 return the first two, because the second is below the third. Levels 0, 1, 1,
  // 2 return only the first, and 1, 1, 1, 1 return nothing. Two or three achievements skip this
  // block, so one is returned even when they are level.
  if (sorted.size() >= 4) {
    if (sorted[1]->CurrentLevel() < sorted[2]->CurrentLevel())
      return std::vector<AchievementPtr>{sorted[0], sorted[1]};
    // Sorted: all are equal when the last stands where the first does.
    if (sorted.back()->CurrentLevel() == sorted.front()->CurrentLevel()) return std::nullopt;
  }
  return std::vector<AchievementPtr>{sorted.front()};
}

void AchievementManager::AwardCompletedLevel(const AchievementPtr& achievement) {
  if (!achievement) return;
  engine::SceneObject* boxTemplate = awardBox.Get();
  if (!boxTemplate) {
    // Scene data may leave the box out on purpose; say so once, not at every level.
    if (!warnedNoAwardBox_)
      engine::Debug::Log("The achievement manager has no award box; awards are not shown", this);
    warnedNoAwardBox_ = true;
    // With no template none of the waiting awards could be shown, so they are dropped rather than
    // kept.
    awardQueue_.clear();
    return;
  }
  if (activeBox_) {
    // The queue holds achievements, not levels: title and level are read when the box opens, so
    // they show the state at that moment.
    awardQueue_.push_back(achievement);
    return;
  }
  BrisdalSim* hub = BrisdalSim::Instance();
  // Without a hub or UI root the box is created with no parent.
  engine::ui::RectTransform* root = hub ? hub->UIRoot().Get() : nullptr;
  engine::SceneObject* box =
      engine::Instantiate(*boxTemplate, root ? &root->Owner() : nullptr, false);
  box->GetTransform().SetLocalPosition(boxTemplate->GetTransform().position());
  box->GetTransform().SetLocalRotation(boxTemplate->GetTransform().rotation());
  // The template may be kept inactive in the scene; the box must run to count its life down.
  box->SetActive(true);
  // From here on further awards are queued until this box is gone.
  activeBox_ = box;

  // Without a Texts instance and with the title "Eagle" this gives "AchievementBadge1 Eagle!". A
  // certified achievement has no further level to reach, so the call to go on is left out.
  std::string text = TokenText(kBadgeToken, this) + " " + achievement->LastTitle() + "!";
  if (!achievement->IsCertified()) text += "\n\n" + TokenText(kBadgeNextToken, this);
  if (AwardBox* award = box->GetComponent<AwardBox>()) {
    award->SetText(std::move(text));
    award->SetLevel(achievement->CurrentLevel());
  } else {
    engine::Debug::LogWarning("The award box template carries no award box", this);
  }
  // Plays when a box opens, so a queued award is heard when it is shown, not when it is earned.
  if (AudioManager::Exists()) AudioManager::Instance().PlayVeryPositiveScore(1);
}

}  // namespace Core
