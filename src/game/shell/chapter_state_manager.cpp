/*
 * Turns score messages into chapter results and keeps the chapter states in step with the current
 * savegame. While a chapter runs, ScoreHandler adds behaviour scores to the running total and to
 * the chapter's state, and relation scores to the tracker. OpenNextChapter then writes the played
 * chapter into the savegame, and UpdateStateFromSaveGame rebuilds states, tracker and sums from
 * it, as it also does at start. These walks follow the order of chapterStates, which decides what
 * counts as the next chapter. SavePlaythrough and PopulateScoreScreen read the sums and the total,
 * so those must be up to date first.
 */
#include "game/shell/chapter_state_manager.h"

#include <algorithm>
#include <any>
#include <utility>

#include "app/data_carrier.h"
#include "app/message_listener.h"
#include "backend/playthroughs/playthrough.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/execute.h"
#include "game/shell/main_menu_script.h"
#include "game/shell/score_ui_bar_mesh_text.h"
#include "game/shell/tolvan_global_data.h"
#include "game/shell/tolvan_savegame.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "game/shell/tolvan_user_handler.h"
#include "scoring/score.h"
#include "scoring/score_modificator.h"
#include "ui/panels/i_supervised_panel.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/floating_text_spawner.h"

namespace {

using Manager = ChapterStateManager;
using Chapters = ScenarioMaster::Chapters;
using Lock = ScenarioMaster::ChapterLockStatus;
using Panels = Core::Gui::PanelSupervision::PanelSupervisor;
using Core::MessageSystem::Message;

// The tracker's relations are both changed and read back under these two keys, so the spelling has
// to stay the same in both directions.
constexpr const char* kCaptain = "Captain";
constexpr const char* kCO = "CO";
// The least prominent score starts above any sum a chapter can give.
constexpr std::int32_t kLeastStart = 50000;

engine::Color ColorOf(const nlohmann::json& value, const engine::Color& fallback) {
  // Fewer than three numbers, or no array, leave the fallback colour. A fourth number is the
  // alpha: [0.2, 0.4, 0.6] becomes opaque with alpha 1.
  if (!value.is_array() || value.size() < 3) return fallback;
  return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
          value.size() > 3 ? value[3].get<float>() : 1.0f};
}

// Scenes list the behaviour scores as objects with the record's field names; the ribbon is a
// sprite named by the scene.
Manager::TolvanScore ScoreOf(const nlohmann::json& node) {
  Manager::TolvanScore score;
  // An entry that is not an object still gives a default record, so the entries after it keep
  // their positions. PopulateScoreScreen pairs scores and bars by position.
  if (!node.is_object()) return score;
  if (auto it = node.find("scoreColor"); it != node.end())
    score.scoreColor = ColorOf(*it, score.scoreColor);
  score.maxScore = node.value("maxScore", 0);
  score.displayName = node.value("displayName", std::string{});
  score.scoreNameToAccountFor = node.value("scoreNameToAccountFor", std::string{});
  if (auto it = node.find("ribbonImg"); it != node.end() && it->is_string()) {
    engine::Sprite ribbon;
    ribbon.name = ribbon.textureName = it->get<std::string>();
    score.ribbonImg = std::make_shared<engine::Sprite>(std::move(ribbon));
  }
  return score;
}

const bool kRegistered = [] {
  engine::TypeRegistry::Register<Manager>("ChapterStateManager")
      .Field("tolvanScoresSums",
             [](Manager& m, const nlohmann::json& v) {
               m.tolvanScoresSums.clear();
               if (!v.is_array()) return;
               for (const auto& entry : v) m.tolvanScoresSums.push_back(ScoreOf(entry));
             })
      .Field("debugScenarioToken", &Manager::debugScenarioToken);
  return true;
}();

Core::MessageSystem::MessageListener ScoreListener(Manager* manager) {
  // Registering and unregistering both build their listener here, so the two calls name the same
  // object and the same method.
  return Core::MessageSystem::MessageListener::Member(manager, &Manager::ScoreHandler);
}

TolvanScoreAndTagTracker& Tracker() { return TolvanScoreAndTagTracker::Instance(); }

Chapters CurrentChapter() {
  return ScenarioMaster::Exists() ? ScenarioMaster::Instance().GetCurrentChapter() : Chapters::None;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void ChapterStateManager::OnStart() {
  Core::DataCarrier::Instance().MessageBus().Register(Message::Type::SCORE, ScoreListener(this));
  // OnOnDestroy looks at this flag, so a manager destroyed before its start leaves the bus alone.
  registered_ = true;

  chapterStates.clear();
  for (ChapterState* state : Owner().GetComponentsInChildren<ChapterState>(true))
    chapterStates.emplace_back(state);
  const bool demo = InDemoMode();
  for (ChapterState* state : States()) {
    // In demo mode these Open states stay as they are, because UpdateStateFromSaveGame returns at
    // once there. Otherwise the savegame decides the statuses a few lines below.
    if (demo) state->SetChapterLockStatus(Lock::Open);
    state->Init();
  }
  if (TolvanUserHandler::Exists()) UpdateStateFromSaveGame();
  Core::Backend::Playthrough::Init();
  StartRoutine(PumpPlaythroughs(), "PumpPlaythroughs");
}

void ChapterStateManager::OnOnDestroy() {
  // A reloaded game scene brings a new manager; the bus must not call this one any more. A
  // carrier already gone took its bus and this listener with it.
  if (registered_ && Core::DataCarrier::Exists()) {
    Core::DataCarrier::Instance().MessageBus().UnRegister(Message::Type::SCORE,
                                                          ScoreListener(this));
  }
  registered_ = false;
}

engine::Routine ChapterStateManager::PumpPlaythroughs() {
  while (true) {
    // The queue is processed once right away, before the first wait.
    Core::Backend::Playthrough::ProcessActions();
    co_await engine::WaitForSeconds(kPumpSeconds);
  }
}

// ---------------------------------------------------------------- lookups

std::vector<ChapterState*> ChapterStateManager::States() const {
  std::vector<ChapterState*> states;
  states.reserve(chapterStates.size());
  for (const auto& ref : chapterStates) {
    // References whose component is gone are left out, and the order of the rest is kept. The
    // result holds plain pointers, so build it anew for each walk rather than storing it.
    if (ChapterState* state = ref.Get()) states.push_back(state);
  }
  return states;
}

ChapterState* ChapterStateManager::GetStateForChapter(Chapters chapter) const {
  for (ChapterState* state : States()) {
    if (state->Chapter() == chapter) return state;
  }
  return nullptr;
}

ChapterStateManager::Chapters ChapterStateManager::GetOpenChapter() const {
  for (ChapterState* state : States()) {
    if (state->ChapterLockStatus() == Lock::Open) return state->Chapter();
  }
  return Chapters::None;
}

bool ChapterStateManager::InDemoMode() const {
  return TolvanGlobalData::Exists() && TolvanGlobalData::Instance().InDemoMode;
}

bool ChapterStateManager::InReleaseWindow(TimePoint localTime) {
  using namespace std::chrono;
  // No time zone conversion happens here: the local wall clock is compared as if it were a system
  // clock reading. One second past midnight on 14 July is already outside.
  const TimePoint from = sys_days(year(2017) / July / 7);
  const TimePoint to = sys_days(year(2017) / July / 14);
  return localTime >= from && localTime <= to;
}

bool ChapterStateManager::HoldsNextChapterBack() const {
  // Without a user handler the learner counts as a normal one, so the window applies.
  const bool testUser = TolvanUserHandler::Exists() && TolvanUserHandler::Instance().isTestUser();
  return !testUser && InReleaseWindow(engine::Time::LocalNow());
}

std::shared_ptr<TolvanSavegame> ChapterStateManager::CurrentSavegame() const {
  if (!TolvanUserHandler::Exists()) return nullptr;
  const TolvanUser* user = TolvanUserHandler::Instance().CurrentUser();
  if (!user) {
    engine::Debug::LogWarning("ChapterStateManager: the user handler holds no user", this);
    return nullptr;
  }
  // The user gives its current savegame as a plain pointer, but ChapterState::FinishFrom needs
  // shared ownership to make its weak pointer. The list is therefore searched for the owner of the
  // same object.
  const TolvanSavegame* current = user->CurrentSavegame();
  for (const auto& savegame : user->Savegames) {
    if (current && savegame.get() == current) return savegame;
  }
  engine::Debug::LogWarning("ChapterStateManager: the current user has no current savegame", this);
  return nullptr;
}

ChapterStateManager::FinishedResults ChapterStateManager::Finished() const {
  FinishedResults finished;
  for (ChapterState* state : States()) {
    if (state->ChapterLockStatus() != Lock::Finished) continue;
    // For a Finished state this is normally the savegame's own list, so the tags are copied out
    // and the list itself is left unchanged. A tag held by two chapters appears twice in the
    // result.
    const auto& tags = state->ChapterTags();
    finished.tags.insert(finished.tags.end(), tags.begin(), tags.end());
    finished.captain += state->CaptainRelation();
    finished.co += state->CORelation();
  }
  return finished;
}

ChapterStateManager::TolvanScore* ChapterStateManager::FindScore(const std::string& key) {
  // Keys must match exactly, and the first match wins. The returned pointer goes into
  // tolvanScoresSums, so it must not be kept across a change to that vector.
  auto it = std::find_if(tolvanScoresSums.begin(), tolvanScoresSums.end(),
                         [&](const TolvanScore& s) { return s.scoreNameToAccountFor == key; });
  return it == tolvanScoresSums.end() ? nullptr : &*it;
}

void ChapterStateManager::SetTotalScore(std::int32_t value) {
  totalScore_ = value;
  if (ScenarioMaster::Exists()) ScenarioMaster::Instance().SetTotalScore(value);
}

// ---------------------------------------------------------------- chapter states

void ChapterStateManager::UpdateStateFromSaveGame() {
  if (InDemoMode()) return;
  const std::shared_ptr<TolvanSavegame> savegame = CurrentSavegame();
  if (!savegame) return;
  // The open chapter splits the walk. With states A, B, C and B open, A becomes Finished, B is
  // opened or held back, and C becomes Closed. If no state has the open chapter, all of them
  // become Finished.
  const Chapters open = savegame->GetOpenChapter();
  bool openPassed = false;
  for (ChapterState* state : States()) {
    if (state->ChapterLockStatus() != Lock::Finished) {
      state->SetCaptainRelation(0);
      state->SetCORelation(0);
      state->ClearTagsAndScores();
    }
    if (openPassed) {
      state->SetChapterLockStatus(Lock::Closed);
    } else if (state->Chapter() != open) {
      // This runs for states that were Finished before as well, which ties their lists to the
      // savegame that is current now.
      state->FinishFrom(savegame);
    } else {
      openPassed = true;
      if (!HoldsNextChapterBack()) {
        state->SetChapterLockStatus(Lock::Open);
      } else if (state->Chapter() == Chapters::PreInspection) {
        state->SetChapterLockStatus(Lock::Closed);
        Panels::Instance().ShowPanel(kOpenNextWeekPanel);
      }
    }
  }

  auto& tracker = Tracker();
  // This has to follow the walk, since it selects states by the statuses just set.
  FinishedResults finished = Finished();
  tracker.SetRecordedGameTags(std::move(finished.tags));

  // The tracker only offers a change by an amount here, so the relations go back to 0 first.
  // Finished chapters with captain changes of 2 and 3 then give 5; without the reset each rebuild
  // would add another 5.
  for (auto& entry : tracker.CharactersAndRealtions()) entry.Relation = 0;
  tracker.ChangeCharacterRelationBy(kCaptain, finished.captain);
  tracker.ChangeCharacterRelationBy(kCO, finished.co);

  UpdateTolvanScoreSums();
}

void ChapterStateManager::ClearScoresAndTagsForUnfinishedChapters(Chapters /*chapter*/) {
  for (ChapterState* state : States()) {
    // Finished states are skipped, so after the recount the sums and the total hold the finished
    // chapters' points alone.
    if (state->ChapterLockStatus() != Lock::Finished) state->ClearTagsAndScores();
  }
  UpdateTolvanScoreSums();
}

void ChapterStateManager::UpdateTolvanScoreSums() {
  for (TolvanScore& score : tolvanScoresSums) score.currentScoreSum = 0;
  // The total is counted afresh from the states. Points that ScoreHandler added outside a chapter
  // are in no state and drop out here, as do entries whose key no behaviour score sums.
  std::int32_t total = 0;
  for (ChapterState* state : States()) {
    for (const ChapterState::ScoreAndName& entry : state->ScoreAndNames()) {
      TolvanScore* score = FindScore(entry.Name);
      if (!score) continue;
      score->currentScoreSum += entry.Score;
      total += entry.Score;
    }
  }
  SetTotalScore(total);
}

// ---------------------------------------------------------------- scores

void ChapterStateManager::ScoreHandler(const Core::MessageSystem::MessageData& payload) {
  const Core::ScoreModificator* change = nullptr;
  // The pointer form of any_cast gives null for a different type instead of throwing, so both
  // payload forms can be tried in turn. The held type must match exactly.
  if (const auto* shared = std::any_cast<std::shared_ptr<Core::ScoreModificator>>(&payload)) {
    change = shared->get();
  } else if (const auto* plain = std::any_cast<Core::ScoreModificator>(&payload)) {
    change = plain;
  } else {
    engine::Debug::LogError("Something went wrong here..", this);
    return;
  }
  // A message without a modificator or without a score is dropped silently.
  if (!change || !change->Score()) return;

  const int value = change->Value();
  const std::string& key = change->Score()->Name();
  if (const TolvanScore* it = FindScore(key)) {
    if (Core::FloatingTextSpawner::Exists()) {
      Core::FloatingTextSpawner::Instance().SpawnTextAt(
          it->displayName, value, Core::TextSpawnLocation::TransformTarget, it->scoreColor, false);
    }
    // The total moves at once, for example from 40 to 35 for a value of -5. The behaviour score's
    // currentScoreSum is not touched and catches up at the next UpdateTolvanScoreSums.
    SetTotalScore(totalScore_ + value);
    const Chapters chapter = CurrentChapter();
    if (ChapterState* state = GetStateForChapter(chapter)) {
      state->AddToScore(it->scoreNameToAccountFor, value);
    } else {
      // A score outside a chapter (the menu) counts towards the total only.
      engine::Debug::LogWarning("No chapter state for chapter " + ScenarioMaster::NameOf(chapter) +
                                    "; " + key + " counts towards the total only",
                                this);
    }
  } else if (change->Score() == Core::Score::CAPTAIN_RELATION()) {
    // Relation changes gather in the tracker while the chapter is played. OpenNextChapter later
    // works out the chapter's share from the tracker's value.
    Tracker().ChangeCharacterRelationBy(kCaptain, value);
  } else if (change->Score() == Core::Score::CO_RELATION()) {
    Tracker().ChangeCharacterRelationBy(kCO, value);
  }

  // A value of 0 stays silent. A score that is neither a behaviour score nor a relation changes no
  // number, but its sound is still played.
  if (value != 0 && Core::AudioManager::Exists()) {
    auto& audio = Core::AudioManager::Instance();
    if (value > 0) {
      audio.PlayPositiveScore(kFeedbackVolume);
    } else {
      audio.PlayNegativeScore(kFeedbackVolume);
    }
  }
}

ChapterStateManager::TolvanScore ChapterStateManager::GetMostProminentBehaviorScore() const {
  TolvanScore most;
  for (const TolvanScore& score : tolvanScoresSums) {
    // The strict comparison keeps the earlier score on a tie: sums of 3, 7 and 7 return the second
    // one.
    if (score.currentScoreSum > most.currentScoreSum) most = score;
  }
  return most;
}

ChapterStateManager::TolvanScore ChapterStateManager::GetLeastProminentBehaviorScore() const {
  TolvanScore least;
  // If no score lies below the start value, the returned record has empty names but still carries
  // 50000 as its sum, so test a name rather than the sum.
  least.currentScoreSum = kLeastStart;
  for (const TolvanScore& score : tolvanScoresSums) {
    if (score.currentScoreSum < least.currentScoreSum) least = score;
  }
  return least;
}

// ---------------------------------------------------------------- chapter end

void ChapterStateManager::OpenNextChapter() {
  if (!TolvanUserHandler::Exists() || InDemoMode()) {
    // Without a user handler or in demo mode nothing is stored. The fake scores are used for one
    // chapter end, then the flag switches itself off.
    if (useFakeScores_) {
      engine::Debug::LogError("UseFakeScores !!!", this);
      SetFakeScores();
      useFakeScores_ = false;
    }
    return;
  }
  const std::shared_ptr<TolvanSavegame> savegame = CurrentSavegame();
  if (!savegame) return;
  auto& handler = TolvanUserHandler::Instance();
  auto& tracker = Tracker();

  // Carries the news of a stored chapter to the next state in the walk. With A Finished, B Open
  // and C Closed, B is stored and marked Finished, then C is opened. C is not stored in the same
  // walk, because the flag is tested before the Open status.
  bool playedJustStored = false;
  for (ChapterState* state : States()) {
    if (playedJustStored) {
      if (HoldsNextChapterBack()) {
        state->SetChapterLockStatus(Lock::Closed);
        Panels::Instance().ShowPanel(kOpenNextWeekPanel);
      } else {
        state->SetChapterLockStatus(Lock::Open);
      }
      // The savegame moves on to the next chapter even when the state above was held back.
      savegame->OpenNextChapter(state->Chapter());
      playedJustStored = false;
    } else if (state->ChapterLockStatus() == Lock::Open) {
      const Chapters chapter = state->Chapter();
      // Taken while this state is still Open, so it covers the other, Finished chapters and can be
      // subtracted from the tracker's running values.
      const FinishedResults finished = Finished();
      // Only what this chapter added: tags of earlier chapters are stored with those.
      std::vector<std::string>& ownTags = state->ChapterTags();
      for (const std::string& tag : tracker.RecordedGameTags()) {
        // If finished chapters hold "Crane" and the tracker has "Crane" and "Engineer", just
        // "Engineer" is added. A tag earned again in this chapter is not stored a second time.
        if (std::find(finished.tags.begin(), finished.tags.end(), tag) == finished.tags.end())
          ownTags.push_back(tag);
      }
      savegame->SetTagsForChapter(ownTags, chapter);
      savegame->SetBehaviorScoresForChapter(state->ScoreAndNames(), chapter);
      // The tracker holds the relation over all chapters, so the finished part is taken off: a
      // tracker value of 8 with 5 from finished chapters stores 3. A character the tracker does
      // not know counts as 0.
      savegame->SetCaptainRelationForChapter(
          tracker.GetCharacterRelation(kCaptain).value_or(0) - finished.captain, chapter);
      savegame->SetCoRelationForChapter(tracker.GetCharacterRelation(kCO).value_or(0) - finished.co,
                                        chapter);
      // The high score and the save follow the four setters above, so both work on a savegame that
      // already holds this chapter's results.
      if (TolvanUser* user = handler.CurrentUser()) user->UpdateHighScore();
      handler.SaveCurrentUser();
      // This sets the status but does not share any lists yet. The sharing starts in
      // UpdateStateFromSaveGame at the end of this method, through FinishFrom.
      state->SetChapterLockStatus(Lock::Finished);
      playedJustStored = true;
    } else {
      playedJustStored = false;
    }
  }
  // The flag survives the loop when the stored chapter was the last state, so there was no next
  // one to open.
  if (playedJustStored) savegame->CloseLastChapter();
  UpdateStateFromSaveGame();
}

void ChapterStateManager::SavePlaythrough() {
  using Core::Backend::Api::PlaythroughScore;
  PlaythroughScore total;
  total.Token = "TotalScore";
  total.AffectsPercentage = true;
  total.AffectsHighScore = true;
  PlaythroughScore chapter;
  chapter.Token = ScenarioMaster::NameOf(CurrentChapter());
  chapter.AffectsNone = true;
  for (const TolvanScore& score : tolvanScoresSums) {
    // Two scores of one display name are reported as one sub-value holding both.
    total.SubValues[score.displayName] += score.currentScoreSum;
    total.Max += score.maxScore;
    chapter.Total += score.currentScoreSum;
  }
  // This row takes the running total, which can include points scored outside a chapter. The
  // chapter row adds up the behaviour sums instead, so the two can differ.
  total.Total = totalScore_;

  const auto& current = Core::Backend::Playthrough::Current();
  if (!current) {
    engine::Debug::LogWarning("ChapterStateManager.SavePlaythrough: no playthrough to report",
                              this);
    return;
  }
  // Both rows are moved away here and must not be read afterwards. The playthrough is finished
  // before the unreported ones are written to disk.
  current->Finish(std::vector<PlaythroughScore>{std::move(total), std::move(chapter)});
  Core::Backend::Playthrough::SaveUnreportedPlaythroughsToDisk();
}

void ChapterStateManager::PopulateScoreScreen() {
  // The report comes first and does not depend on the panels being there.
  SavePlaythrough();
  auto& panels = Panels::Instance();
  if (auto* panel = panels.GetPanel(kAllScoresPanel)) {
    const engine::SceneObject& bars = panel->SceneObject();
    for (std::size_t i = 0; i < tolvanScoresSums.size(); ++i) {
      const TolvanScore& score = tolvanScoresSums[i];
      // Row i belongs to child i of the panel, so the bars must stand in the order of
      // tolvanScoresSums. With more scores than children the child is null, and that row is logged
      // and skipped.
      engine::SceneObject* child =
          static_cast<int>(i) < bars.ChildCount() ? bars.GetChild(static_cast<int>(i)) : nullptr;
      auto* bar =
          child ? child->GetComponentInChildren<Tolvan::Pilot::ScoreUiBarMeshText>(true) : nullptr;
      if (!bar) {
        engine::Debug::LogError(std::string(kAllScoresPanel) + " has no score bar for " +
                                    score.displayName + " (row " + std::to_string(i) + ")",
                                this);
        continue;
      }
      if (auto* name = bar->scoreNameText.Get()) name->SetText(score.displayName);
      if (auto* label = bar->scoreNameTextMesh.Get()) label->SetText(score.displayName);
      // Each widget of a bar is optional and filled on its own. A sum of 15 with a maximum of 20
      // fills 0.75 of the image.
      if (auto* image = bar->scoreBar.Get()) {
        image->SetColor(score.scoreColor);
        // A score without a maximum shows an empty bar rather than a division by zero.
        image->SetFillAmount(score.maxScore > 0 ? static_cast<float>(score.currentScoreSum) /
                                                      static_cast<float>(score.maxScore)
                                                : 0.0f);
      }
      if (auto* number = bar->number.Get()) number->SetText(std::to_string(score.currentScoreSum));
      if (auto* icon = bar->iconImage.Get()) icon->SetSprite(score.ribbonImg);
    }
  }
  if (TolvanGlobalData::Exists()) {
    if (auto* panel = panels.GetPanel(kStarsPanel)) {
      std::vector<engine::ui::Image*> stars;
      const engine::SceneObject& row = panel->SceneObject();
      // The images are gathered child by child, so the order in the scene is the order in which
      // SetStars receives them.
      for (const auto& child : row.Children()) {
        for (auto* image : child->GetComponentsInChildren<engine::ui::Image>(true))
          stars.push_back(image);
      }
      TolvanGlobalData::Instance().SetStars(stars, totalScore_);
    }
  }
}

// ---------------------------------------------------------------- debug

void ChapterStateManager::OpenAll() {
  // A Finished state that is opened here keeps copies of its lists, so playing on does not alter
  // the stored results.
  for (ChapterState* state : States()) state->SetChapterLockStatus(LockStatus::Open);
  engine::SceneObject* menuObject = engine::Scenes::Find(kChapterMenu);
  MainMenuScript* menu = menuObject ? menuObject->GetComponent<MainMenuScript>() : nullptr;
  if (!menu) {
    engine::Debug::LogWarning(std::string("ChapterStateManager.OpenAll: no chapter menu on an "
                                          "active \"") +
                                  kChapterMenu + "\" to refresh",
                              this);
    return;
  }
  menu->UpdateChapterButtons();
}

void ChapterStateManager::SetFakeScores() {
  // SavePlaythrough names its chapter row after the current chapter, so this also sets the token
  // of a fake report. A scenario master must exist.
  ScenarioMaster::Instance().SetCurrentChapter(Chapters::SignOn);
  std::int32_t total = 0;
  for (TolvanScore& score : tolvanScoresSums) {
    // The fake numbers go into the sums and not into the chapter states, so the next
    // UpdateTolvanScoreSums replaces them.
    score.currentScoreSum = score.maxScore > 0 ? engine::Random::Range(0, score.maxScore) : 0;
    total += score.currentScoreSum;
  }
  SetTotalScore(total);
  auto& tracker = Tracker();
  for (const char* tag : {"Crane", "Engineer", "PipeDuct"}) tracker.SetGameTag(tag);
}

void ChapterStateManager::SendFakePlaythrough() {
  Core::Backend::Playthrough::Start(debugScenarioToken);
  // The manager may be destroyed during the 5 seconds, for instance by a scene change. The
  // callback therefore holds a reference it can test, not a plain this pointer, and does nothing
  // once the manager is gone.
  engine::Ref<ChapterStateManager> self(this);
  Core::Utilities::Execute::Delayed(5.0f, [self] {
    if (ChapterStateManager* manager = self.Get()) {
      manager->SetFakeScores();
      manager->SavePlaythrough();
    }
  });
}
