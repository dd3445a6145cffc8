/*
 * Leads the player through the results at the end of the game, one panel at a time, and then
 * starts the epilogue. The first event updates the score sums and fills the text and image views,
 * so the later events mainly swap panels. Each handler leaves the following event pending; the end
 * of the monologue takes that one up, while a received action replaces it with its own name.
 * Scores come from the chapter state manager, and key moments from the tag tracker after filtering
 * and thinning.
 */
#include "game/scenarios/sc_final_screens.h"

#include <algorithm>
#include <cctype>

#include "characters/character.h"
#include "characters/fuse_character_setup.h"
#include "dialogs/autonome_npc_conversation.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/texts.h"
#include "game/scenarios/character_getter.h"
#include "game/scenarios/scenario_fields.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/chapter_state_manager.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "player/custom_camera_control.h"

namespace {

using F = ScFinalScreens;

// The same field names are passed to Fill and Ribbon for their warnings, so a renamed field has to
// change in both places.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<F>("ScFinalScreens")
      .BaseType<ScenarioBase>()
      .Field("scoreScreenLeftText", ScenarioFields::ComponentField(&F::scoreScreenLeftText))
      .Field("mostProminentText", ScenarioFields::ComponentField(&F::mostProminentText))
      .Field("mostProminentImage", ScenarioFields::ComponentField(&F::mostProminentImage))
      .Field("leastProminentText", ScenarioFields::ComponentField(&F::leastProminentText))
      .Field("leastProminentImage", ScenarioFields::ComponentField(&F::leastProminentImage))
      .Field("focusText", ScenarioFields::ComponentField(&F::focusText))
      .Field("keyMomentsText", ScenarioFields::ComponentField(&F::keyMomentsText));
  return true;
}();

std::string Localized(const std::string& token) {
  return Core::Utilities::Texts::GetLocalizedString(token);
}

// A view the scene did not link is named in the log; the screens go on without it.
void Fill(const engine::Ref<engine::ui::Text>& view, const char* field, const std::string& text) {
  if (engine::ui::Text* shown = view.Get()) {
    shown->SetText(text);
  } else {
    engine::Debug::LogWarning(std::string("ScFinalScreens: no view ") + field + "; not filled");
  }
}

void Ribbon(const engine::Ref<engine::ui::Image>& view, const char* field,
            const engine::SpritePtr& sprite) {
  if (engine::ui::Image* shown = view.Get()) {
    shown->SetSprite(sprite);
  } else {
    engine::Debug::LogWarning(std::string("ScFinalScreens: no image ") + field + "; not filled");
  }
}

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF, which a plain char can hold for bytes outside ASCII.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

void ScFinalScreens::DoNextStoryEvent() {
  ScenarioBase::DoNextStoryEvent();
  const std::string event = CurrentStoryEvent();
  if (event == kFirstScenarioEvent) {
    FirstScenarioEvent();
  } else if (event == kCaptainMonolog) {
    CaptainMonolog();
  } else if (event == kAfterMonolog) {
    // Shows nothing itself; it only leaves the score screen pending.
    SetNextStoryEvent(kScoreScreen);
  } else if (event == kScoreScreen) {
    GoToScoreScreen();
  } else if (event == kProminentScreen) {
    NextPanel(kScorePanel, kProminentPanel, kKeyMomentsScreen);
  } else if (event == kKeyMomentsScreen) {
    NextPanel(kProminentPanel, kKeyMomentsPanel, kStartScreen);
  } else if (event == kStartScreen) {
    GoToStartScreen();
  }
}

void ScFinalScreens::ActionReceived(const std::string& action) {
  if (!IsRunning()) return;
  ScenarioBase::ActionReceived(action);
  // The action's text is used as the event name, so whatever sends it must use one of the names
  // DoNextStoryEvent compares with. It overrides the event the last handler left pending.
  SetNextStoryEvent(action);
  ProgressWhenAllowed();
}

void ScFinalScreens::DialogEndHandler(const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  ScenarioBase::DialogEndHandler(payload);
  // The pending event is made current before progress is requested; after the monologue that is
  // kScoreScreen.
  SetCurrentStoryEvent(NextStoryEvent());
  ProgressWhenAllowed();
}

void ScFinalScreens::FirstScenarioEvent() {
  if (CharacterGetter::Exists()) CharacterGetter::Instance().ResetAllToOrignialSize();
  if (engine::SceneObject* backdrop = activateOnFristEvent.Get()) backdrop->SetActive(true);
  if (ChapterStateManager::Exists()) {
    ChapterStateManager::Instance().OpenNextChapter();
    // The sums over every chapter, the last one included, as the screens show them.
    ChapterStateManager::Instance().UpdateTolvanScoreSums();
  } else {
    engine::Debug::LogError("ScFinalScreens: the game scene has no chapter state manager");
  }
  // Must come after the sums are updated, since it reads the most and least prominent scores from
  // the manager.
  SetupFinalScreens();
  WithCamPos("ZeroRot", [](engine::Transform& position) {
    if (Core::CustomCameraControl::Exists())
      Core::CustomCameraControl::Instance().MoveTo(position, 0.0f, false, true);
  });
  steps_.Hide("MovieBoarders");
  steps_.Hide("Hud");
  steps_.Then(kCaptainMonolog);
}

void ScFinalScreens::CaptainMonolog() {
  steps_.Show(kCaptainPanel);
  WithCharacter("Captain", [this](CharacterGetter::TolvanCharacter& captain) {
    engine::SceneObject& body = captain.Character->Owner();
    body.SetActive(true);
    // Switched off before the Captain is placed, so that navigation doesn't compete with the
    // position and rotation set below.
    if (auto* agent = body.GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
    WithNavNode("CaptainPos", [&body](engine::Transform& at) {
      body.GetTransform().SetPosition(at.position());
      body.GetTransform().SetRotation(at.rotation());
    });
  });
  steps_.LookAtCamera("Captain");
  // Stays empty when no Captain is found, and the monologue is then not started.
  std::vector<Core::Character*> captain;
  WithCharacter("Captain", [&captain](CharacterGetter::TolvanCharacter& record) {
    captain.push_back(record.Character.Get());
  });
  auto* talk = ScenarioMaster::Instance().autonomeNpcConversation.Get();
  if (talk && !captain.empty()) {
    // From node 7, in the dialog panel, announced on the bus: its end is the next step.
    talk->PlayFromStart(kMonolog, captain, false, kMonologNode, true, true, false, false, false);
  } else if (!talk) {
    engine::Debug::LogWarning("The driver has no conversation player; the monologue is skipped");
  }
  SetNextStoryEvent(kScoreScreen);
}

void ScFinalScreens::GoToScoreScreen() {
  steps_.Hide("GamePlayPanel");
  steps_.Ambience(kAmbience, 1);
  steps_.Hide(kCaptainPanel);
  ScenarioMaster::Instance().PopulateScoreScreen();
  // Hidden during the changeover so that it can't be pressed between panels; it returns together
  // with the score panel.
  steps_.Hide(kNextButtonPanel);
  // The Captain's body is left active until the delay has passed and goes just before the score
  // panel appears.
  Delayed(kPanelDelay, [this] {
    WithCharacter("Captain", [](CharacterGetter::TolvanCharacter& captain) {
      captain.Character->Owner().SetActive(false);
    });
    steps_.Show(kScorePanel);
    steps_.Show(kNextButtonPanel);
  });
  SetNextStoryEvent(kProminentScreen);
}

// One step of the panel sequence: `next` is the event after `to`, not the one that shows it.
// kProminentScreen, for example, swaps the score panel for the prominent one and leaves
// kKeyMomentsScreen pending. `to` is captured as a bare pointer, so the string must outlive
// kPanelDelay.
void ScFinalScreens::NextPanel(const char* from, const char* to, const char* next) {
  steps_.Hide(from);
  steps_.Hide(kNextButtonPanel);
  Delayed(kPanelDelay, [this, to] {
    steps_.Show(to);
    steps_.Show(kNextButtonPanel);
  });
  SetNextStoryEvent(next);
}

void ScFinalScreens::GoToStartScreen() {
  // The black-out goes up first, so the panel's removal and the change of scenario happen behind
  // it.
  steps_.Show(ScenarioMaster::kBlackOutPanel);
  steps_.Hide(kKeyMomentsPanel);
  ScenarioMaster::Instance().StartScenarioByType(ScenarioType::Epilogue);
}

void ScFinalScreens::SetupFinalScreens() {
  Fill(scoreScreenLeftText, "scoreScreenLeftText", Localized(kScoresInfo));

  // Both keep their default values when there is no manager, and the views are filled all the
  // same.
  ChapterStateManager::TolvanScore least, most;
  if (ChapterStateManager::Exists()) {
    least = ChapterStateManager::Instance().GetLeastProminentBehaviorScore();
    most = ChapterStateManager::Instance().GetMostProminentBehaviorScore();
  }
  engine::Debug::LogError("MostProminent is : " + most.displayName);
  engine::Debug::LogError("LeastProminent is : " + least.displayName);
  // Text tokens are built from the score's name: a score X needs texts for HighX, LowX and
  // focus_X. The focus text follows the least prominent score.
  Fill(mostProminentText, "mostProminentText",
       std::string(kMostHeading) + "\n\n" + Localized("High" + most.scoreNameToAccountFor));
  Ribbon(mostProminentImage, "mostProminentImage", most.ribbonImg);
  Fill(leastProminentText, "leastProminentText",
       std::string(kLeastHeading) + "\n\n" + Localized("Low" + least.scoreNameToAccountFor));
  Ribbon(leastProminentImage, "leastProminentImage", least.ribbonImg);
  Fill(focusText, "focusText", Localized("focus_" + least.scoreNameToAccountFor));

  // Stays empty without a tracker, which makes the panel show the text for no key moments.
  std::vector<std::string> recorded;
  if (TolvanScoreAndTagTracker::Exists())
    recorded = TolvanScoreAndTagTracker::Instance().RecordedGameTags();
  Fill(keyMomentsText, "keyMomentsText",
       KeyMomentsText(ThinKeyMoments(KeyMoments(recorded), random)));
}

// The match ignores case, but the tag is returned as recorded because KeyMomentsText uses it as a
// text token. Order and duplicates are kept.
std::vector<std::string> ScFinalScreens::KeyMoments(const std::vector<std::string>& recorded) {
  std::vector<std::string> moments;
  for (const std::string& tag : recorded) {
    if (Lower(tag).find("keypoint") != std::string::npos) moments.push_back(tag);
  }
  return moments;
}

std::vector<std::string> ScFinalScreens::ThinKeyMoments(std::vector<std::string> moments,
                                                        engine::SeededRandom& random) {
  // Up to three are shown, however many were recorded.
  while (moments.size() > kMostKeyMoments) {
    // Relies on Next(n) giving 0 to n-1, since erasing at the end position is undefined. Five
    // moments take two draws, below 5 and then below 4; three or fewer take none. The survivors
    // keep their recorded order.
    const int at = random.Next(static_cast<int>(moments.size()));
    moments.erase(moments.begin() + at);
  }
  return moments;
}

std::string ScFinalScreens::KeyMomentsText(const std::vector<std::string>& shown) {
  if (shown.empty()) return kNoKeyMoments;
  std::string text = kKeyMomentsHeading;
  // Every entry brings its own blank line and dash, so two tags give the heading and two separated
  // items with no trailing gap.
  for (const std::string& tag : shown) text += "\n\n- " + Localized(tag);
  return text;
}
