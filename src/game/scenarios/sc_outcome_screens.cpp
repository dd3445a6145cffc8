/*
 * Runs the closing screens that show how a chapter ended. A shared sequence sets up the world,
 * glides the camera, then brings up a text and a button after their delays; the individual screens
 * supply the world set-up and, where needed, their own text, exit or following event. Leaving
 * hides the text panel and starts another scenario, by default the score screen. The current and
 * pending story events in the base class carry the state between these stages.
 */
#include "game/scenarios/sc_outcome_screens.h"

#include <string>

#include "characters/fuse_character_setup.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "foundation/texts.h"
#include "game/scenarios/scenario_master.h"
#include "game/scenarios/story_steps.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "ui/panels/i_supervised_panel.h"
#include "ui/panels/panel_supervisor.h"

namespace {

using Panels = Core::Gui::PanelSupervision::PanelSupervisor;
using ScenarioType = ScenarioMaster::ScenarioType;

// Each screen names ScenarioBase as its base type, so the shared ScOutcomeScreen is not registered
// here. Only the success screen exposes a field of its own, the fallback text key.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<ScPartOneGrounded>("ScPartOneGrounded").BaseType<ScenarioBase>();
  engine::TypeRegistry::Register<ScPartOneSuccess>("ScPartOneSuccess")
      .BaseType<ScenarioBase>()
      .Field("localizedLeftScreenText", &ScPartOneSuccess::localizedLeftScreenText);
  engine::TypeRegistry::Register<ScPartTwoShipBurning>("ScPartTwoShipBurning")
      .BaseType<ScenarioBase>();
  engine::TypeRegistry::Register<ScPartTwoGalleyBurning>("ScPartTwoGalleyBurning")
      .BaseType<ScenarioBase>();
  engine::TypeRegistry::Register<ScPartTwoGalleySmoke>("ScPartTwoGalleySmoke")
      .BaseType<ScenarioBase>();
  return true;
}();

// An empty reference is skipped, so a scene may leave out any of these objects.
void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

void Ambience(const char* name, float fadeSeconds) {
  // -1: the ambience entry's own volume.
  Core::AudioManager::Instance().PlayAmbienceByname(name, true, fadeSeconds, -1.0f);
}

std::string Localized(const std::string& key) {
  return Core::Utilities::Texts::Instance().GetText(key);
}

}  // namespace

// --- the shared shape

void ScOutcomeScreen::DoNextStoryEvent() {
  ScenarioBase::DoNextStoryEvent();
  const std::string event = CurrentStoryEvent();
  if (event == kFirstScenarioEvent) {
    FirstScenarioEvent();
  } else if (event == kResultScreen) {
    GoToResultScreen();
  }
}

void ScOutcomeScreen::ActionReceived(const std::string& action) {
  if (!IsRunning()) return;
  ScenarioBase::ActionReceived(action);
  // The action string itself becomes the pending event, replacing the one FirstScenarioEvent
  // chose. It has to equal an event name that DoNextStoryEvent compares against to have an effect
  // there.
  SetNextStoryEvent(action);
  ProgressWhenAllowed();
}

void ScOutcomeScreen::DialogEndHandler(const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  ScenarioBase::DialogEndHandler(payload);
  SetCurrentStoryEvent(NextStoryEvent());
  ProgressWhenAllowed();
}

void ScOutcomeScreen::SetStoryEventByCondition() { SetCurrentStoryEvent(NextStoryEvent()); }

void ScOutcomeScreen::FirstScenarioEvent() {
  SetUpWorld();
  engine::Transform* start = GetCamPosTransform(kCameraStart);
  engine::Transform* end = GetCamPosTransform(kCameraEnd);
  if (start && end) {
    Core::CustomCameraControl::Instance().MoveBetween(*start, *end, timing_.glideSeconds, false,
                                                      true);
  }
  // The delayed call resolves the screen again through this reference and does nothing if it is
  // gone by then; a captured raw pointer could dangle.
  engine::Ref<ScOutcomeScreen> self(this);
  Delayed(timing_.textSeconds, [self] {
    if (ScOutcomeScreen* s = self.Get()) s->ShowText();
  });
  Delayed(timing_.buttonSeconds, [] { Panels::Instance().ShowPanel(kButtonPanel); });
  // Chosen in this same call, without waiting for the text or button delays.
  SetNextStoryEvent(EventAfterFirst());
}

void ScOutcomeScreen::ShowText() {
  // The key is worked out only when the panel has a text to fill, so a missing panel also skips
  // any side effect of TextKey.
  if (engine::ui::Text* text = ShowTextPanel(timing_.textPanel))
    text->SetText(Localized(TextKey()));
}

void ScOutcomeScreen::GoToResultScreen() { LeaveFor(ScenarioType::ScoreScreen); }

void ScOutcomeScreen::LeaveFor(ScenarioType type) {
  Panels::Instance().HidePanel(timing_.textPanel);
  ScenarioMaster::Instance().StartScenarioByType(type);
}

engine::ui::Text* ScOutcomeScreen::ShowTextPanel(const std::string& panel) {
  return StorySteps::ShowTextPanel(panel);
}

void ScOutcomeScreen::PlayClipAfter(float seconds, const std::string& clip) {
  // The clip name is captured by value: callers pass literals, whose temporary string is destroyed
  // long before the delay ends.
  Delayed(seconds, [clip] { Core::AudioManager::Instance().PlayClipByName(clip); });
}

// --- the five screens

void ScPartOneGrounded::SetUpWorld() {
  ScenarioMaster& master = ScenarioMaster::Instance();
  SetActive(master.advancedWater, true);
  SetActive(master.rocks, true);
  PlayClipAfter(kTuneDelay, kFailTune);
  Ambience("thunderStorm", 3.0f);
  PlayClipAfter(kPrintoutDelay, "printout");
}

void ScPartOneGrounded::ShowText() {
  engine::ui::Text* text = ShowTextPanel(kCrashPanel);
  if (!text) return;
  // The tween outlives this call, so both callbacks look the text up again; once it is gone,
  // reading gives an empty string and writing does nothing.
  engine::Ref<engine::ui::Text> target(text);
  // Typed at an even pace, markup written whole.
  engine::Tweens::Text(
      [target] {
        engine::ui::Text* t = target.Get();
        return t ? t->text() : std::string();
      },
      [target](std::string typed) {
        if (engine::ui::Text* t = target.Get()) t->SetText(typed);
      },
      Localized(TextKey()), kTypingSeconds, true)
      .SetEase(engine::Ease::Linear);
}

void ScPartOneSuccess::SetUpWorld() {
  SetActive(ScenarioMaster::Instance().badWeather, false);
  PlayClipAfter(kTuneDelay, "wintune");
  Ambience("ferry", 3.0f);
}

// Picks the office visit if the player carries the tag, else the result screen, also when there is
// no player. Removing the tag makes a second call answer differently, so call it once per run.
std::string ScPartOneSuccess::EventAfterFirst() {
  Core::Player* player = Core::Player::Instance();
  // Read once: the office visit it promises happens once.
  if (player && player->HasTag(kTalkLaterTag)) {
    player->RemoveTag(kTalkLaterTag);
    return kCaptainLater;
  }
  return kResultScreen;
}

void ScPartOneSuccess::DoNextStoryEvent() {
  ScOutcomeScreen::DoNextStoryEvent();
  // The shared dispatch has no branch for this event, so it is handled here, after the base has
  // shifted the events. During the first event the visit is merely pending, and this test fails.
  if (CurrentStoryEvent() == kCaptainLater) LeaveFor(ScenarioType::OfficeLater);
}

// Outside the JobPlanning chapter the scene's key is used as it is. Inside it, the first recorded
// tag containing kWorkOrderMark becomes the key, with kChangeTag appended if that tag was recorded
// too: a tag T gives T or T + kChangeTag. The result overwrites the field, so a later call that
// finds no work order returns the last derived key.
std::string ScPartOneSuccess::TextKey() {
  if (BelongsToChapter() != Chapters::JobPlanning) return localizedLeftScreenText;
  auto& tracker = TolvanScoreAndTagTracker::Instance();
  for (const std::string& tag : tracker.RecordedGameTags()) {
    if (tag.find(kWorkOrderMark) == std::string::npos) continue;
    localizedLeftScreenText = tracker.HasGameTag(kChangeTag) ? tag + kChangeTag : tag;
    return localizedLeftScreenText;
  }
  // Without the chosen work order no key can be derived; the scene's own key still says the
  // chapter ended well.
  engine::Debug::LogWarning("No work order among the game tags; the success text keeps " +
                            localizedLeftScreenText);
  return localizedLeftScreenText;
}

void ScPartTwoShipBurning::SetUpWorld() {
  if (engine::SceneObject* harbour = engine::Scenes::Find(kHarbour)) harbour->SetActive(false);
  SetActive(ScenarioMaster::Instance().advancedWater, false);
  Ambience("ferry", 3.0f);
  PlayClipAfter(kTuneDelay, kFailTune);
}

void ScPartTwoGalleyBurning::SetUpWorld() {
  SetActive(ScenarioMaster::Instance().advancedWater, false);
  PlayClipAfter(kTuneDelay, kFailTune);
  Ambience("fireloop", 2.0f);
}

void ScPartTwoGalleySmoke::SetUpWorld() {
  SetActive(ScenarioMaster::Instance().advancedWater, false);
  // Head IK goes off before the look-around trigger is set. The switch belongs to the cook's rig,
  // not to this screen, so GoToResultScreen has to turn it on again.
  WithCharacter(kCook, [](CharacterGetter::TolvanCharacter& cook) {
    if (Core::FuseCharacterSetup* rig = cook.FuseCharacterSetup.Get()) rig->SetEnableHeadIk(false);
    if (engine::Animator* animator = cook.Animator.Get()) animator->SetTrigger(kLookAround);
  });
  PlayClipAfter(kTuneDelay, kFailTune);
}

void ScPartTwoGalleySmoke::GoToResultScreen() {
  WithCharacter(kCook, [](CharacterGetter::TolvanCharacter& cook) {
    if (Core::FuseCharacterSetup* rig = cook.FuseCharacterSetup.Get()) rig->SetEnableHeadIk(true);
  });
  // The shared exit comes last, because it starts the next scenario.
  ScOutcomeScreen::GoToResultScreen();
}
