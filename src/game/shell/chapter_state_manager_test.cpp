// Chapter progression in the game scene: lock states from savegames, the scores and relations
// that dialogs hand out, a chapter's end written into the savegame, the release window, the
// playthrough report and the score screen, against the loopback platform.
#include "game/shell/chapter_state_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/data_carrier.h"
#include "backend/playthroughs/playthrough.h"
#include "backend/prefs/online_player_prefs.h"
#include "characters/character.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/date_text.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/shell/score_ui_bar_mesh_text.h"
#include "game/shell/tolvan_global_data.h"
#include "game/shell/tolvan_savegame.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "game/shell/tolvan_user_handler.h"
#include "scoring/score.h"
#include "scoring/score_modificator.h"
#include "tests/support/backend_platform_fixture.h"
#include "tests/support/backend_roots.h"
#include "tests/support/misc_stepped_panel.h"
#include "tests/support/signed_in_learner.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/floating_text_spawner.h"

namespace {

using namespace std::chrono;
using Chapters = ScenarioMaster::Chapters;
using Lock = ScenarioMaster::ChapterLockStatus;
using Score = ChapterState::ScoreAndName;
using Scores = std::vector<Score>;
using Tags = std::vector<std::string>;
using Locks = std::vector<Lock>;
using Prefs = Core::Utilities::OnlinePlayerPrefs;
using Playthrough = Core::Backend::Playthrough;
using Core::MessageSystem::Message;
using Panels = Core::Gui::PanelSupervision::PanelSupervisor;

// In playing order. Manager() creates its states and LockStates() lists its results in this order,
// so the expected Locks in the tests read from first chapter to last.
constexpr Chapters kChapters[] = {Chapters::SignOn, Chapters::PreInspection, Chapters::JobPlanning,
                                  Chapters::Audit};

// The year is fixed at 2017 and the time defaults to noon: Local(7, 14, 0, 0, 1) is one second
// past midnight on 14 July 2017.
system_clock::time_point Local(int month, int day, int hour = 12, int minute = 0, int second = 0) {
  return sys_days(year(2017) / month / day) + hours(hour) + minutes(minute) + seconds(second);
}

// One chapter's stored result in a savegame.
struct Stored {
  Chapters chapter;
  Tags tags;
  Scores scores;
  // The change of the relation during this chapter, not its level at the end: a restored relation
  // is the sum over the finished chapters.
  int captain = 0;
  int co = 0;
};

// The game scene as the chapter state manager sees it: the four states below it, two behaviour
// scores ("safety" shown as "Safety", "care" as "Care"), the tracker with the two officers, the
// signed-in learner's record, the driver, the score and star panels and the feedback sounds.
class ChapterWorld : public testsupport::BackendPlatformTest {
 protected:
  void SetUp() override {
    BackendPlatformTest::SetUp();
    // Needs the platform's address, so it comes after the base SetUp. TearDown releases it before
    // the base class ends.
    roots_ = std::make_unique<testsupport::BackendRoots>(platform_->BaseUrl(), kApiToken);
    Prefs::ResetStatics();
    Playthrough::ResetState();
    // The lambda reads now_ at each call, so a test moves the clock by assigning now_, also while
    // a manager is running.
    engine::Time::SetLocalClock([this] { return now_; });
    game_ = &engine::Scenes::CreateScene("Tolvan_Rubex");

    // Must exist before the first AddPanel call, which registers its panel here.
    panels_ = engine::SceneObject::Create("Panels", game_)->AddComponent<Panels>();
    openNextWeek_ = AddPanel(ChapterStateManager::kOpenNextWeekPanel);
    AddPanel(ChapterStateManager::kAllScoresPanel);
    AddPanel(ChapterStateManager::kStarsPanel);

    tracker_ =
        engine::SceneObject::Create("Tracker", game_)->AddComponent<TolvanScoreAndTagTracker>();
    for (const char* name : {"Captain", "CO"}) {
      auto* character = engine::SceneObject::Create(name, game_)->AddComponent<Core::Character>();
      // Relations start at 0, so a value a test reads later comes from restored chapters or from
      // changes made in that test.
      tracker_->charactersAndRealtions.push_back({engine::Ref<Core::Character>(character), 0});
    }
    master_ = engine::SceneObject::Create("ScenarioMaster", game_)->AddComponent<ScenarioMaster>();

    engine::SceneObject* audioObject = engine::SceneObject::Create("Audio", game_);
    // The object stays inactive until both clips are assigned, so that the audio manager does not
    // become active without them.
    audioObject->SetActive(false);
    audio_ = audioObject->AddComponent<Core::AudioManager>();
    audio_->positiveScore = engine::AudioClip::Create("positive", 1000, 1, 1000);
    audio_->negativeScore = engine::AudioClip::Create("negative", 1000, 1, 1000);
    audioObject->SetActive(true);

    // Gives the test a current user with a current savegame. User() and Savegame() dereference
    // both without a check.
    testsupport::SignInLearnerWithNewGame(userId_);
  }
  void TearDown() override {
    Playthrough::ResetState();
    // The clock lambda captured this fixture, so it has to go before the fixture is destroyed; a
    // later call would read a dead now_.
    engine::Time::SetLocalClock({});
    Prefs::ResetStatics();
    roots_.reset();
    BackendPlatformTest::TearDown();
  }

  testsupport::SteppedPanel* AddPanel(const std::string& name) {
    auto* panel =
        engine::SceneObject::Create(name, game_)->AddComponent<testsupport::SteppedPanel>();
    // Short, but not zero: showing a panel still takes some frames, which is why PanelShown() also
    // accepts a transition that is under way.
    panel->transitionDuration = 0.1f;
    panel->Init();
    panels_->AddPanel(*panel);
    return panel;
  }
  bool PanelShown(const std::string& name) {
    // The name must be one that SetUp added, since the result of GetPanel is used unchecked. No
    // frames need to pass between the manager's call and this check.
    return panels_->GetPanel(name)->IsShownOrInShowTransision();
  }

  TolvanUser& User() { return *TolvanUserHandler::Instance().CurrentUser(); }
  TolvanSavegame& Savegame() { return *User().CurrentSavegame(); }
  // The current savegame with these chapters finished and `open` open (None: all finished).
  void StoreResults(const std::vector<Stored>& finished, Chapters open) {
    // Resets the lock of every entry first; the loop below then overwrites the finished ones.
    // Tags, scores and relations of chapters missing from `finished` stay as an earlier call left
    // them.
    for (auto& entry : Savegame().ChapterData) {
      entry.LockStatus = entry.BelongToChapter == open ? Lock::Open : Lock::Closed;
    }
    for (const Stored& stored : finished) {
      // A chapter without an entry in the savegame would give a bad pointer here, so pass real
      // chapters and not None or All.
      auto* entry = Savegame().GetDataForChapter(stored.chapter);
      entry->LockStatus = Lock::Finished;
      entry->tags = stored.tags;
      entry->BehaviorScores = stored.scores;
      entry->CaptainRelation = stored.captain;
      entry->CORelation = stored.co;
    }
  }

  // The manager with its states, started as its scene's first frame starts it.
  ChapterStateManager& Manager(Lock editorLock = Lock::Closed) {
    // Each call makes a further manager and points manager_ at it. A test that wants a second one
    // destroys the first beforehand, or both would handle scores.
    engine::SceneObject* object = engine::SceneObject::Create("ChapterStateManager", game_);
    manager_ = object->AddComponent<ChapterStateManager>();
    for (Chapters chapter : kChapters) {
      auto* state = engine::SceneObject::CreateChild(ScenarioMaster::NameOf(chapter), *object)
                        ->AddComponent<ChapterState>();
      state->chapter = chapter;
      // The lock a state has before the savegame is read. A test that passes Open can tell a state
      // closed by the manager from one that was closed from the start.
      state->chapterLockStatus = editorLock;
    }
    // Fields in order: bar colour, current sum, maximum, display name, score key, icon. The maxima
    // 10 and 20 determine the bar fill and the report's total of 30. Set before the first frame so
    // that the manager's start can already fill the sums.
    manager_->tolvanScoresSums = {{{0, 1, 0, 1}, 0, 10, "Safety", "safety", Sprite("ribbonSafety")},
                                  {{1, 0, 0, 1}, 0, 20, "Care", "care", Sprite("ribbonCare")}};
    // The start reads the savegame, so whatever a test wants restored has to be stored before
    // Manager() is called.
    Frames(1);
    return *manager_;
  }
  static engine::SpritePtr Sprite(const std::string& name) {
    engine::Sprite sprite;
    sprite.name = name;
    return std::make_shared<engine::Sprite>(std::move(sprite));
  }

  // Valid for the four chapters in kChapters; for All the lookup gives nullptr, which must not be
  // dereferenced.
  ChapterState& State(Chapters chapter) { return *manager_->GetStateForChapter(chapter); }
  Locks LockStates() {
    Locks locks;
    for (Chapters chapter : kChapters) locks.push_back(State(chapter).ChapterLockStatus());
    return locks;
  }
  int Relation(const std::string& name) {
    // A character the tracker does not know gives -999, far from the relations used here, so the
    // comparison fails instead of passing as a neutral 0.
    return tracker_->GetCharacterRelation(name).value_or(-999);
  }
  std::vector<int> Sums() {
    std::vector<int> sums;
    // In the order of tolvanScoresSums, so with the rows from Manager() the first number is Safety
    // and the second is Care.
    for (const auto& score : manager_->TolvanScoresSums()) sums.push_back(score.currentScoreSum);
    return sums;
  }

  static void Scored(ChapterStateManager& manager, const Core::Score* score, int value) {
    // Calls the handler directly, so the effect is there on return and no frame has to deliver a
    // message. The way over the bus has its own test.
    manager.ScoreHandler(Core::MessageSystem::MessageData(
        std::make_shared<Core::ScoreModificator>(score, value, engine::Vector3(0, 0, 0))));
  }
  // The feedback sound played since the last call (empty for none), with its volume.
  std::pair<std::string, float> SoundPlayed() {
    // Stays empty with volume 0 when no source is playing. If several play, the last one wins, so
    // call this after each score.
    std::pair<std::string, float> played;
    for (engine::AudioSource* source : audio_->Sources()) {
      if (!source->isPlaying()) continue;
      played = {source->clip()->Name(), source->volume()};
      // Stopped so that the next call cannot report the same sound again.
      source->Stop();
    }
    // 20 frames of 0.025 s make half a second.
    Frames(20, 0.025f);  // past the sounds' cooldown
    return played;
  }

  // Plays `chapter` as the driver would: its start clears the unfinished states, then the
  // dialogs score, record tags and move the Captain's relation.
  void Play(Chapters chapter, const std::vector<std::pair<const Core::Score*, int>>& scores,
            const Tags& gameTags, int captainChange) {
    // Comes before the scores, because the handler credits them to the driver's current chapter.
    master_->SetCurrentChapter(chapter);
    // Has to run before the scoring below, or it would wipe what the chapter has just earned. A
    // Captain relation set before the chapter survives it.
    manager_->ClearScoresAndTagsForUnfinishedChapters(chapter);
    for (const auto& [score, value] : scores) Scored(*manager_, score, value);
    for (const auto& tag : gameTags) tracker_->SetGameTag(tag);
    // A change relative to the current relation, so it adds to what earlier chapters left; the CO
    // stays untouched.
    tracker_->ChangeCharacterRelationBy("Captain", captainChange);
  }

  std::unique_ptr<testsupport::BackendRoots> roots_;
  // Noon on 1 August lies outside the release window, so chapters open normally unless a test
  // moves the clock.
  system_clock::time_point now_ = Local(8, 1);
  // This and the raw pointers below do not own anything; the objects live in the scene.
  engine::Scene* game_ = nullptr;
  Panels* panels_ = nullptr;
  testsupport::SteppedPanel* openNextWeek_ = nullptr;
  TolvanScoreAndTagTracker* tracker_ = nullptr;
  ScenarioMaster* master_ = nullptr;
  Core::AudioManager* audio_ = nullptr;
  // Set by Manager(). After a test destroys the manager's object this pointer is stale until the
  // next Manager() call.
  ChapterStateManager* manager_ = nullptr;
};

TEST_F(ChapterWorld, LockStatesFollowTheSavegamesOpenChapter) {
  struct Case {
    const char* name;
    int finished;  // the first chapters finished
    Chapters open;
    Locks expected;
  };
  const Case cases[] = {
      {"new game", 0, Chapters::SignOn, {Lock::Open, Lock::Closed, Lock::Closed, Lock::Closed}},
      {"second chapter",
       1,
       Chapters::PreInspection,
       {Lock::Finished, Lock::Open, Lock::Closed, Lock::Closed}},
      {"last chapter",
       3,
       Chapters::Audit,
       {Lock::Finished, Lock::Finished, Lock::Finished, Lock::Open}},
      {"all finished",
       4,
       Chapters::None,
       {Lock::Finished, Lock::Finished, Lock::Finished, Lock::Finished}},
  };
  // The states start out open, so each Closed in the table must have come from the savegame. One
  // manager serves the whole table, which also shows that a later update replaces the locks of an
  // earlier one.
  auto& manager = Manager(Lock::Open);
  for (const Case& c : cases) {
    std::vector<Stored> finished;
    // Empty tags and scores are enough here, as the locks depend on the stored lock status alone.
    for (int i = 0; i < c.finished; ++i) finished.push_back({kChapters[i], {}, {}});
    StoreResults(finished, c.open);
    manager.UpdateStateFromSaveGame();
    EXPECT_EQ(LockStates(), c.expected) << c.name;
    EXPECT_EQ(manager.GetOpenChapter(), c.open) << c.name;
  }
  // All names no single chapter, so there is no state for it.
  EXPECT_EQ(manager.GetStateForChapter(Chapters::All), nullptr);
}

// Finished chapters give back their tags, relations and score sums, and their states use the
// savegame's own lists.
TEST_F(ChapterWorld, FinishedChaptersRestoreTagsRelationsAndSumsFromTheSavegame) {
  // Stored before the manager exists, because its first frame restores from it. JobPlanning is
  // open and has no results of its own.
  StoreResults(
      {{Chapters::SignOn, {"crane"}, {{"safety", 5}}, 3, -2},
       {Chapters::PreInspection, {"engineer", "crane"}, {{"safety", 2}, {"care", 4}}, 1, 1}},
      Chapters::JobPlanning);
  // The leftover tag and the relation of 40 must be replaced, not added to: the Captain ends at 3
  // + 1 = 4 and not at 44.
  tracker_->SetGameTag("left over");
  tracker_->SetCharacterRelation("Captain", 40);
  auto& manager = Manager();
  // Tags are joined in chapter order and duplicates stay, so "crane" appears twice.
  EXPECT_EQ(tracker_->RecordedGameTags(), (Tags{"crane", "engineer", "crane"}));
  EXPECT_EQ(Relation("Captain"), 4);
  EXPECT_EQ(Relation("CO"), -1);
  // Safety adds up over both chapters, 5 + 2 = 7; Care comes from the second alone, 4. Together
  // they give the total of 11.
  EXPECT_EQ(Sums(), (std::vector<int>{7, 4}));
  EXPECT_EQ(manager.TotalScore(), 11);
  EXPECT_EQ(master_->TotalScore(), 11) << "the driver mirrors the total";

  ChapterState& signOn = State(Chapters::SignOn);
  // Sharing is checked in both directions: a tag pushed through the state shows in the savegame,
  // and a score pushed into the savegame shows in the state.
  EXPECT_TRUE(signOn.SharesListsWithSavegame());
  signOn.ChapterTags().push_back("seen by both");
  EXPECT_EQ(Savegame().GetTagsForChapter(Chapters::SignOn), (Tags{"crane", "seen by both"}));
  Savegame().GetScoresForChapter(Chapters::SignOn).push_back({"care", 1});
  EXPECT_EQ(signOn.ScoreAndNames(), (Scores{{"safety", 5}, {"care", 1}}));
  // A chapter still to be played has lists of its own, so that an aborted attempt leaves no trace
  // in the savegame.
  EXPECT_FALSE(State(Chapters::JobPlanning).SharesListsWithSavegame());
}

// A finished state that is opened again (the developers' open-all, another savegame made
// current) must not clear the stored results when the unfinished states are emptied.
TEST_F(ChapterWorld, EmptyingAnUnfinishedStateNeverClearsTheSavegamesResults) {
  struct Case {
    const char* name;
    std::function<void()> reopen;
  };
  // The lambdas look manager_ up when they are called, so they act on the manager made in that
  // round of the loop.
  const Case cases[] = {
      {"opened by hand", [this] { State(Chapters::SignOn).SetChapterLockStatus(Lock::Open); }},
      {"another savegame",
       [this] {
         // Joins the user's list before it is made current, which also keeps it alive after the
         // local pointer is gone.
         auto other = std::make_shared<TolvanSavegame>();
         User().Savegames.push_back(other);
         User().SetCurrentSaveGame(other.get());
         manager_->UpdateStateFromSaveGame();
       }},
  };
  for (const Case& c : cases) {
    // A new savegame per case, so the second case does not start from the savegame the first one
    // used.
    TolvanUserHandler::Instance().CurrentUser()->CreateNewSaveGameAndSetCurrent();
    StoreResults({{Chapters::SignOn, {"crane"}, {{"safety", 5}}, 3, 0}}, Chapters::PreInspection);
    // Holds on to the savegame with the results, because the second case makes another one current
    // and Savegame() would then return that one.
    const std::shared_ptr<TolvanSavegame> stored = User().Savegames.back();
    // Null in the first round. Later the old manager goes first, so that a single one is in the
    // scene.
    if (manager_) engine::DestroyImmediate(&manager_->Owner());
    Manager();
    c.reopen();
    EXPECT_EQ(State(Chapters::SignOn).ChapterLockStatus(), Lock::Open) << c.name;
    EXPECT_EQ(State(Chapters::SignOn).ChapterTags(), Tags{"crane"}) << c.name << ": still shown";

    // The state must let go of the shared lists and take empty ones; clearing them in place would
    // also erase the stored "crane" and the 5 points.
    manager_->ClearScoresAndTagsForUnfinishedChapters(Chapters::SignOn);
    EXPECT_TRUE(State(Chapters::SignOn).ChapterTags().empty()) << c.name;
    EXPECT_EQ(stored->GetTagsForChapter(Chapters::SignOn), Tags{"crane"}) << c.name;
    EXPECT_EQ(stored->GetScoresForChapter(Chapters::SignOn), (Scores{{"safety", 5}})) << c.name;
    master_->SetCurrentChapter(Chapters::SignOn);
    // A score after the clearing must land in the state's new list: the stored safety value stays
    // 5 and does not become 7.
    Scored(*manager_, Core::Score::SAFETY(), 2);
    EXPECT_EQ(stored->GetScoresForChapter(Chapters::SignOn), (Scores{{"safety", 5}})) << c.name;
  }
}

TEST_F(ChapterWorld, ScoresGoToTheTotalAndThePlayedChapterAndRelationsToTheTracker) {
  struct Case {
    const char* name;
    const Core::Score* score;
    int value;
    int total;        // the manager's total afterwards
    Scores signOn;    // the played state's entries afterwards
    int captain, co;  // relations afterwards
    int popUps;
    std::string sound;
  };
  // The cases build on each other, so their order matters: safety goes 3, then 3 - 1 = 2. A zero
  // still creates an entry and a pop-up but makes no sound. Relation scores leave total and
  // entries alone, and an unknown key changes nothing but still plays its sound.
  const Case cases[] = {
      {"behaviour score", Core::Score::SAFETY(), 3, 3, {{"safety", 3}}, 0, 0, 1, "positive"},
      {"zero", Core::Score::CARE(), 0, 3, {{"safety", 3}, {"care", 0}}, 0, 0, 1, ""},
      {"fall", Core::Score::SAFETY(), -1, 2, {{"safety", 2}, {"care", 0}}, 0, 0, 1, "negative"},
      {"captain",
       Core::Score::CAPTAIN_RELATION(),
       2,
       2,
       {{"safety", 2}, {"care", 0}},
       2,
       0,
       0,
       "positive"},
      {"co", Core::Score::CO_RELATION(), -4, 2, {{"safety", 2}, {"care", 0}}, 2, -4, 0, "negative"},
      {"unknown key",
       Core::Score::TEAM(),
       5,
       2,
       {{"safety", 2}, {"care", 0}},
       2,
       -4,
       0,
       "positive"},
  };
  // Must exist before the first score, as the pop-ups are counted in its pending list.
  auto* spawner =
      engine::SceneObject::Create("Texts", game_)->AddComponent<Core::FloatingTextSpawner>();
  auto& manager = Manager();
  master_->SetCurrentChapter(Chapters::SignOn);
  // Drops any sound from the start and waits out the cooldown, so that the first case is heard.
  SoundPlayed();
  for (const Case& c : cases) {
    // Taken per case, because the check below counts the texts this one score added.
    const std::size_t before = spawner->PendingTexts().size();
    Scored(manager, c.score, c.value);
    EXPECT_EQ(manager.TotalScore(), c.total) << c.name;
    EXPECT_EQ(State(Chapters::SignOn).ScoreAndNames(), c.signOn) << c.name;
    EXPECT_EQ(Relation("Captain"), c.captain) << c.name;
    EXPECT_EQ(Relation("CO"), c.co) << c.name;
    // An ASSERT, since back() below needs at least one pending text.
    ASSERT_EQ(spawner->PendingTexts().size() - before, static_cast<std::size_t>(c.popUps))
        << c.name;
    if (c.popUps > 0) {
      EXPECT_EQ(spawner->PendingTexts().back().SpawnLocation(),
                Core::TextSpawnLocation::TransformTarget)
          << c.name;
    }
    const auto [sound, volume] = SoundPlayed();
    EXPECT_EQ(sound, c.sound) << c.name;
    if (!c.sound.empty()) {
      EXPECT_FLOAT_EQ(volume, ChapterStateManager::kFeedbackVolume) << c.name;
    }
  }
  // The total and the per-score sums are separate: the handler has already moved the total to 2,
  // while the sums wait for UpdateTolvanScoreSums().
  EXPECT_EQ(Sums(), (std::vector<int>{0, 0})) << "sums follow only at the next recomputation";
  manager.UpdateTolvanScoreSums();
  EXPECT_EQ(Sums(), (std::vector<int>{2, 0}));
}

TEST_F(ChapterWorld, ScoresArriveOverTheBusAndOddPayloadsAreIgnored) {
  auto& manager = Manager();
  master_->SetCurrentChapter(Chapters::SignOn);
  auto& bus = Core::DataCarrier::Instance().MessageBus();
  Core::Score::SAFETY()->SendModificatorMessage(4);
  // A payload of the wrong type, followed by a modificator without a score. Neither may crash the
  // handler or change the total; together they leave one error line.
  bus.SendMessage(Message::Type::SCORE, Core::MessageSystem::MessageData(std::string("text")));
  bus.SendMessage(Message::Type::SCORE,
                  Core::MessageSystem::MessageData(std::make_shared<Core::ScoreModificator>(
                      nullptr, 9, engine::Vector3(0, 0, 0))));
  // Sending only queues the messages; running frames delivers them.
  Frames(2);
  EXPECT_EQ(manager.TotalScore(), 4);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Something went wrong here.."), 1);

  // In the menu no chapter is played: the total counts it, no state does.
  master_->SetCurrentChapter(Chapters::None);
  Scored(manager, Core::Score::SAFETY(), 1);
  EXPECT_EQ(manager.TotalScore(), 5);
  EXPECT_EQ(State(Chapters::SignOn).ScoreAndNames(), (Scores{{"safety", 4}}));
}

// A reloaded game scene brings a new manager; the bus must stop calling the one destroyed.
TEST_F(ChapterWorld, ADestroyedManagerNoLongerListensForScores) {
  auto& bus = Core::DataCarrier::Instance().MessageBus();
  Manager();
  // Destroys the whole object, its child states included, as unloading the scene would.
  engine::DestroyImmediate(&manager_->Owner());
  // Lets the bus process the removal before the listeners are counted.
  bus.Update();
  EXPECT_EQ(bus.Listeners().ListenerCount(Message::Type::SCORE), 0u);

  auto& fresh = Manager();
  master_->SetCurrentChapter(Chapters::SignOn);
  Core::Score::SAFETY()->SendModificatorMessage(3);
  Frames(1);
  EXPECT_EQ(fresh.TotalScore(), 3);
  // Exactly one, so a score is not counted twice after a reload.
  EXPECT_EQ(bus.Listeners().ListenerCount(Message::Type::SCORE), 1u);
}

// Four chapters in a row: each end stores only what that chapter added and opens the next; the
// last one closes the savegame.
TEST_F(ChapterWorld, EachChapterEndStoresItsOwnResultAndOpensTheNext) {
  auto& manager = Manager();
  // Set after the start, so no stored chapter accounts for it. The first chapter end therefore
  // stores 20 + 3 = 23 as its change.
  tracker_->SetCharacterRelation("Captain", 20);
  // The tag is passed as "Crane" and comes back as "crane": the tracker records tags in lower
  // case.
  Play(Chapters::SignOn, {{Core::Score::SAFETY(), 3}, {Core::Score::CARE(), 2}}, {"Crane"}, 3);
  manager.OpenNextChapter();
  EXPECT_EQ(LockStates(), (Locks{Lock::Finished, Lock::Open, Lock::Closed, Lock::Closed}));
  EXPECT_EQ(Savegame().GetOpenChapter(), Chapters::PreInspection);
  EXPECT_EQ(Savegame().GetTagsForChapter(Chapters::SignOn), Tags{"crane"});
  EXPECT_EQ(Savegame().GetScoresForChapter(Chapters::SignOn), (Scores{{"safety", 3}, {"care", 2}}));
  EXPECT_EQ(Savegame().GetCaptainRelationForChapter(Chapters::SignOn), 23);
  EXPECT_EQ(Sums(), (std::vector<int>{3, 2})) << "the score screen shows the first chapter";
  // The first chapter's 3 + 2.
  EXPECT_EQ(User().HighScore, 5);
  // Reads the user back from the prefs, where the record is kept under the user id as text. This
  // proves that the chapter's end was written out and not merely changed in memory.
  auto stored = TolvanUser::FromJsonText(Prefs::GetString(std::to_string(userId_), ""), "stored");
  ASSERT_TRUE(stored) << stored.Error();
  EXPECT_EQ(stored->CurrentSavegame()->GetOpenChapter(), Chapters::PreInspection);
  EXPECT_EQ(stored->HighScore, 5);

  // The Captain goes from 23 to 25, and the end stores the difference to what is already stored,
  // 25 - 23 = 2. Storing the level itself would count the first chapter twice when the savegame is
  // restored.
  Play(Chapters::PreInspection, {{Core::Score::SAFETY(), 4}}, {"engineer"}, 2);
  manager.OpenNextChapter();
  EXPECT_EQ(Savegame().GetTagsForChapter(Chapters::PreInspection), Tags{"engineer"})
      << "the first chapter's tag is not stored again";
  EXPECT_EQ(Savegame().GetCaptainRelationForChapter(Chapters::PreInspection), 2);
  EXPECT_EQ(Relation("Captain"), 25) << "the stored changes add up to the relation";
  EXPECT_EQ(Sums(), (std::vector<int>{7, 2})) << "both chapters";
  EXPECT_EQ(tracker_->RecordedGameTags(), (Tags{"crane", "engineer"}));

  // A chapter without scores, tags or relation changes still finishes and opens the next.
  Play(Chapters::JobPlanning, {}, {}, 0);
  manager.OpenNextChapter();
  Play(Chapters::Audit, {{Core::Score::CARE(), 1}}, {}, -5);
  manager.OpenNextChapter();
  EXPECT_EQ(LockStates(), (Locks{Lock::Finished, Lock::Finished, Lock::Finished, Lock::Finished}));
  // After the last chapter nothing is left to open, so both manager and savegame report None.
  EXPECT_EQ(manager.GetOpenChapter(), Chapters::None);
  EXPECT_EQ(Savegame().GetOpenChapter(), Chapters::None);
  EXPECT_EQ(Savegame().GetCaptainRelationForChapter(Chapters::Audit), -5);
  EXPECT_FALSE(User().LastSavedGameIsNotFinished());
}

TEST_F(ChapterWorld, AFailedChapterLeavesTheSavegameAndEmptiesItsState) {
  auto& manager = Manager();
  Play(Chapters::SignOn, {{Core::Score::SAFETY(), 3}}, {"crane"}, 3);
  // Reading the savegame again without OpenNextChapter() is what discards the attempt: the chapter
  // stays open, while its scores, tags and the total of 3 are gone.
  manager.UpdateStateFromSaveGame();
  EXPECT_EQ(LockStates(), (Locks{Lock::Open, Lock::Closed, Lock::Closed, Lock::Closed}));
  EXPECT_TRUE(State(Chapters::SignOn).ScoreAndNames().empty());
  EXPECT_TRUE(tracker_->RecordedGameTags().empty());
  EXPECT_EQ(manager.TotalScore(), 0);
  EXPECT_TRUE(Savegame().GetScoresForChapter(Chapters::SignOn).empty());
}

TEST_F(ChapterWorld, TheReleaseWeekHoldsTheSecondChapterBackForLearnersButNotTesters) {
  struct Case {
    system_clock::time_point when;
    bool testUser;
    bool inWindow;
  };
  // Both ends belong to the window: it runs from 7 July 00:00:00 to 14 July 00:00:00. One second
  // earlier or later is outside.
  const Case cases[] = {
      {Local(7, 10), false, true},
      {Local(7, 10), true, true},
      {Local(7, 15), false, false},
      {Local(7, 7, 0, 0, 0), false, true},
      {Local(7, 14, 0, 0, 0), false, true},
      {Local(7, 14, 0, 0, 1), false, false},
      {Local(7, 6, 23, 59, 59), false, false},
  };
  // The savegame has the second chapter open, so a Closed state below can only come from the
  // window.
  StoreResults({{Chapters::SignOn, {}, {}}}, Chapters::PreInspection);
  auto& manager = Manager();
  for (const Case& c : cases) {
    const std::string name = engine::DateText::Invariant(c.when) + (c.testUser ? " tester" : "");
    // Testers are let through inside the window, and outside it nobody is held back.
    const bool heldBack = c.inWindow && !c.testUser;
    now_ = c.when;
    TolvanUserHandler::Instance().SetIsTestUser(c.testUser);
    // Hidden before each case, or the panel shown for the learner on 10 July would still be up for
    // the tester.
    openNextWeek_->Hide(nullptr, true);
    EXPECT_EQ(ChapterStateManager::InReleaseWindow(c.when), c.inWindow) << name;
    manager.UpdateStateFromSaveGame();
    EXPECT_EQ(State(Chapters::PreInspection).ChapterLockStatus(),
              heldBack ? Lock::Closed : Lock::Open)
        << name;
    EXPECT_EQ(PanelShown(ChapterStateManager::kOpenNextWeekPanel), heldBack) << name;
  }
}

TEST_F(ChapterWorld, AChapterEndInTheReleaseWeekOpensTheNextOnlyInTheSavegame) {
  auto& manager = Manager();
  Play(Chapters::SignOn, {{Core::Score::SAFETY(), 1}}, {}, 0);
  // The clock moves into the window after the chapter was played but before its end, so the
  // decision has to be made in OpenNextChapter().
  now_ = Local(7, 10);
  manager.OpenNextChapter();
  EXPECT_EQ(LockStates(), (Locks{Lock::Finished, Lock::Closed, Lock::Closed, Lock::Closed}));
  // The savegame already has the chapter open, so no progress is lost. Once the window is over,
  // reading the savegame again is enough to open it.
  EXPECT_EQ(Savegame().GetOpenChapter(), Chapters::PreInspection);
  EXPECT_TRUE(PanelShown(ChapterStateManager::kOpenNextWeekPanel));
  now_ = Local(7, 15);
  manager.UpdateStateFromSaveGame();
  EXPECT_EQ(State(Chapters::PreInspection).ChapterLockStatus(), Lock::Open);
}

TEST_F(ChapterWorld, MostAndLeastProminentTakeTheFirstOfEqualSums) {
  struct Case {
    std::vector<int> sums;
    std::string most, least;  // display names; "" for the empty record
  };
  // A sum must be above 0 to be the most prominent, so three zeros give the empty record. For the
  // least prominent, 50000 is already too large. Among equals the first wins: 5, 9, 9 gives B.
  const Case cases[] = {
      {{0, 0, 0}, "", "A"},   {{5, 9, 9}, "B", "A"},
      {{7, 2, 2}, "A", "B"},  {{50000, 60000, 50000}, "B", ""},
      {{-3, 0, 4}, "C", "A"},
  };
  auto& manager = Manager();
  for (const Case& c : cases) {
    // Replaces the two rows from Manager() with the case's three.
    manager.tolvanScoresSums.clear();
    const char* names[] = {"A", "B", "C"};
    for (std::size_t i = 0; i < c.sums.size(); ++i) {
      ChapterStateManager::TolvanScore score;
      score.displayName = names[i];
      score.currentScoreSum = c.sums[i];
      manager.tolvanScoresSums.push_back(score);
    }
    EXPECT_EQ(manager.GetMostProminentBehaviorScore().displayName, c.most) << c.most << c.least;
    EXPECT_EQ(manager.GetLeastProminentBehaviorScore().displayName, c.least) << c.most << c.least;
  }
  // The record found carries its sum as well; the sums are still those of the last case, -3, 0 and
  // 4.
  EXPECT_EQ(manager.GetMostProminentBehaviorScore().currentScoreSum, 4);
}

// The score screen reports the playthrough once with its two rows, which the pump delivers to
// the platform, and fills one bar per behaviour score and the stars.
TEST_F(ChapterWorld, TheScoreScreenReportsOnceAndFillsTheBarsAndStars) {
  engine::SceneObject& bars =
      panels_->GetPanel(ChapterStateManager::kAllScoresPanel)->SceneObject();
  std::vector<Tolvan::Pilot::ScoreUiBarMeshText*> rows;
  for (const char* name : {"Row0", "Row1"}) {
    engine::SceneObject* row = engine::SceneObject::CreateChild(name, bars);
    // A row has both a plain text and a text mesh for its name; the checks below read one of them
    // on each row.
    auto* bar = row->AddComponent<Tolvan::Pilot::ScoreUiBarMeshText>();
    bar->scoreNameText =
        engine::SceneObject::CreateChild("Name", *row)->AddComponent<engine::ui::Text>();
    bar->scoreNameTextMesh =
        engine::SceneObject::CreateChild("Label", *row)->AddComponent<engine::TextMesh>();
    bar->scoreBar =
        engine::SceneObject::CreateChild("Bar", *row)->AddComponent<engine::ui::Image>();
    bar->number =
        engine::SceneObject::CreateChild("Number", *row)->AddComponent<engine::ui::Text>();
    bar->iconImage =
        engine::SceneObject::CreateChild("Icon", *row)->AddComponent<engine::ui::Image>();
    rows.push_back(bar);
  }
  engine::SceneObject& starRow = panels_->GetPanel(ChapterStateManager::kStarsPanel)->SceneObject();
  starRow.AddComponent<engine::ui::Image>();  // the row's own background is no star
  std::vector<engine::ui::Image*> stars;
  for (const char* name : {"Star0", "Star1"})
    stars.push_back(
        engine::SceneObject::CreateChild(name, starRow)->AddComponent<engine::ui::Image>());
  auto* global = engine::SceneObject::Create("Global", game_)->AddComponent<TolvanGlobalData>();
  // The total of 9 reaches the first limit, 5, but not the second, 12, so one star of two lights
  // up.
  global->starLimits = {5, 12};

  auto& manager = Manager();
  // Has to be running before the score screen opens; without a playthrough the report would end in
  // a warning.
  const auto playthrough = Playthrough::Start("c4f0b1");
  Play(Chapters::PreInspection, {{Core::Score::SAFETY(), 6}, {Core::Score::CARE(), 3}}, {}, 0);
  // The scores alone do not move the sums, which the bars and the report's sub-values are read
  // from.
  manager.UpdateTolvanScoreSums();
  manager.PopulateScoreScreen();

  // Guards back() below. No frame has run since the report, so the stop action is still pending.
  ASSERT_FALSE(playthrough->PendingActions().empty());
  const auto& stop = playthrough->PendingActions().back();
  ASSERT_EQ(stop->Type(), Playthrough::ActionType::Stop);
  ASSERT_TRUE(stop->scores);
  Core::Backend::Api::PlaythroughScore total, chapter;
  total.Token = "TotalScore";
  total.AffectsHighScore = total.AffectsPercentage = true;
  // The two maxima, 10 + 20. The total of 9 is 6 + 3.
  total.Max = 30;
  total.Total = 9;
  total.SubValues = {{"Safety", 6}, {"Care", 3}};
  chapter.Token = "PreInspection";
  // The chapter's row repeats the 9 points for information, so it must count neither for the high
  // score nor for the percentage.
  chapter.AffectsNone = true;
  chapter.Total = 9;
  EXPECT_EQ(*stop->scores, (std::vector<Core::Backend::Api::PlaythroughScore>{total, chapter}));
  // The pending report is on disk before it has been delivered.
  EXPECT_TRUE(std::filesystem::exists(Playthrough::OfflineFilePath()));

  EXPECT_EQ(rows[0]->scoreNameText->text(), "Safety");
  EXPECT_EQ(rows[1]->scoreNameTextMesh->text(), "Care");
  // Sum divided by maximum: 6 / 10 = 0.6 here and 3 / 20 = 0.15 for Care.
  EXPECT_FLOAT_EQ(rows[0]->scoreBar->fillAmount(), 0.6f);
  EXPECT_FLOAT_EQ(rows[1]->scoreBar->fillAmount(), 0.15f);
  EXPECT_EQ(rows[1]->scoreBar->color(), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(rows[0]->number->text(), "6");
  EXPECT_EQ(rows[1]->iconImage->sprite()->name, "ribbonCare");
  EXPECT_EQ(stars[0]->color(), global->starColorLit);
  EXPECT_EQ(stars[1]->color(), global->starColorUnlit);

  // A second report must not queue another stop; it ends in the warning.
  manager.SavePlaythrough();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Playthrough already stopped."), 1);
  // Delivery takes an unknown number of frames, so this runs until the platform shows the
  // playthrough as stopped. If that does not happen, the log is printed with the failure.
  ASSERT_TRUE(RunFrames([&] {
    auto records = platform_->Playthroughs();
    return !records.empty() && records.back().state == "Stopped";
  })) <<
      [&] {
        std::string lines;
        for (const auto& line : log.Lines()) lines += line.text + "\n";
        return lines;
      }();
  const auto record = platform_->Playthroughs().back();
  EXPECT_EQ(record.scenario, "c4f0b1");
  EXPECT_EQ(record.scores.size(), 2u);
  EXPECT_EQ(record.patchCount, 1) << "one stop only";
}

TEST_F(ChapterWorld, AReportWithoutAPlaythroughOnlyWarns) {
  auto& manager = Manager();
  // No playthrough was started, so there is nothing to stop, and the call must return without
  // dereferencing one.
  manager.SavePlaythrough();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no playthrough to report"), 1);
}

TEST_F(ChapterWorld, DemoModeOpensEveryChapterAndKeepsTheSavegameOut) {
  auto* global = engine::SceneObject::Create("Global", game_)->AddComponent<TolvanGlobalData>();
  // Set before the manager starts, so that its first frame already sees demo mode and opens the
  // four chapters.
  global->InDemoMode = true;
  auto& manager = Manager();
  EXPECT_EQ(LockStates(), (Locks{Lock::Open, Lock::Open, Lock::Open, Lock::Open}));
  // Reading the savegame, which has only the first chapter open, must not close the other three
  // again.
  manager.UpdateStateFromSaveGame();
  EXPECT_EQ(LockStates(), (Locks{Lock::Open, Lock::Open, Lock::Open, Lock::Open}));

  manager.SetUseFakeScores(true);
  manager.OpenNextChapter();
  // The flag works once: the chapter end that uses the fake scores also switches it off.
  EXPECT_FALSE(manager.UseFakeScores());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "UseFakeScores !!!"), 1);
  EXPECT_EQ(master_->GetCurrentChapter(), Chapters::SignOn);
  EXPECT_EQ(tracker_->RecordedGameTags(), (Tags{"crane", "engineer", "pipeduct"}));
  const auto sums = Sums();
  // The fake values are not fixed, so the test checks bounds, each sum below its row's maximum,
  // and that the total matches the sums.
  EXPECT_LT(sums[0], 10);
  EXPECT_LT(sums[1], 20);
  EXPECT_EQ(manager.TotalScore(), sums[0] + sums[1]);
  EXPECT_EQ(Savegame().GetOpenChapter(), Chapters::SignOn) << "nothing stored";
}

TEST_F(ChapterWorld, TheFakePlaythroughReportsFiveSecondsLater) {
  auto& manager = Manager();
  manager.SendFakePlaythrough();
  const auto playthrough = Playthrough::Current();
  ASSERT_TRUE(playthrough);
  EXPECT_EQ(playthrough->ScenarioToken(), manager.debugScenarioToken);
  EXPECT_NE(manager.debugScenarioToken, "c4f0b1");
  // 48 frames of 0.1 s are 4.8 s, just short of the five; the next 4 bring it to 5.2 s. The margin
  // on both sides absorbs rounding in the frame times.
  Frames(48, 0.1f);
  EXPECT_FALSE(playthrough->IsFinishedLocally());
  Frames(4, 0.1f);
  EXPECT_TRUE(playthrough->IsFinishedLocally());
  // Asked for in mixed case, although tags are recorded in lower case.
  EXPECT_TRUE(tracker_->HasGameTag("PipeDuct"));
}

}  // namespace
