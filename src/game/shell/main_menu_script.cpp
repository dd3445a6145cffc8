/*
 * Start collects the chapter buttons below the menu, gives each a pointer back to it and prepares
 * the start button's animation. SelectChapter then stores a chapter state, paints the start button
 * from its lock status and marks the matching chapter button. The play entries read that stored
 * selection, check its status afresh and hand its chapter to the scenario driver. The selection is
 * thus the state that links the two halves, and before one exists the play entries only log.
 */
#include "game/shell/main_menu_script.h"

#include <string>

#include "app/persistent_call.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/shell/chapter_button.h"
#include "game/shell/chapter_state.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/scene_field_readers.h"

namespace {

using Design = MainMenuScript::CapterButtonDesignData;
using Status = ScenarioMaster::ChapterLockStatus;
using Core::Gui::PanelSupervision::PanelSupervisor;

// Only the name is filled in; no picture is loaded here. A value that is not a string makes get
// throw.
engine::SpritePtr SpriteNamed(const nlohmann::json& value) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = value.get<std::string>();
  return sprite;
}

// [r, g, b] or [r, g, b, a]; a malformed value throws and the scene loader names the field.
engine::Color ColourOf(const nlohmann::json& value) {
  // An array of three gets full opacity: [1, 0.5, 0] becomes {1, 0.5, 0, 1}.
  return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>(),
          value.size() > 3 ? value.at(3).get<float>() : 1.0f};
}

// {"savedIcon": "name", ..., "savedColor": [r, g, b, a], ...}; members left out keep their value.
void ReadDesign(Design& design, const nlohmann::json& value) {
  // Each key is paired with a pointer to the member it fills, so a new icon needs just one more
  // pair. The design is changed in place: if a later member throws, those read before it stay
  // assigned.
  for (auto [key, icon] :
       {std::pair{"savedIcon", &Design::savedIcon}, std::pair{"openIcon", &Design::openIcon},
        std::pair{"closedIcon", &Design::closedIcon}}) {
    if (value.contains(key)) design.*icon = SpriteNamed(value.at(key));
  }
  for (auto [key, colour] :
       {std::pair{"savedColor", &Design::savedColor}, std::pair{"openColor", &Design::openColor},
        std::pair{"closedColor", &Design::closedColor},
        std::pair{"warningColor", &Design::warningColor},
        std::pair{"selectedColor", &Design::selectedColor},
        std::pair{"notSelectedColor", &Design::notSelectedColor}}) {
    if (value.contains(key)) design.*colour = ColourOf(value.at(key));
  }
}

// The initialiser runs for its side effects. The strings are the names by which scene data finds
// the fields and UI calls find the methods, so renaming one here breaks the data that uses it.
const bool kRegistered = [] {
  using M = MainMenuScript;
  using J = nlohmann::json;
  engine::TypeRegistry::Register<M>("MainMenuScript")
      .Field("startButton",
             [](M& m, const J& v) { m.startButton = engine::SceneFile::ResolveRef(v); })
      .Field("startButtonImage", Core::Gui::ComponentRefField(&M::startButtonImage))
      .Field("startButtonImageToColor", Core::Gui::ComponentRefField(&M::startButtonImageToColor))
      .Field("startButtonText", Core::Gui::ComponentRefField(&M::startButtonText))
      .Field("chapterButtonDesign", [](M& m, const J& v) { ReadDesign(m.chapterButtonDesign, v); });
  using Core::PersistentCall;
  PersistentCall::RegisterMethod<M>("PlayChapter",
                                    [](M& m, const engine::Value&) { m.PlayChapter(); });
  PersistentCall::RegisterMethod<M>("PlayChapterAnyway",
                                    [](M& m, const engine::Value&) { m.PlayChapterAnyway(); });
  PersistentCall::RegisterMethod<M>("UpdateChapterButtons",
                                    [](M& m, const engine::Value&) { m.UpdateChapterButtons(); });
  return true;
}();

}  // namespace

// Captions are fixed here, while colours and icons come from the scene's design. None gives no
// look, so a caller can leave the present one in place instead of painting a default.
std::optional<MainMenuScript::StatusLook> MainMenuScript::LookOf(Status status) const {
  const Design& d = chapterButtonDesign;
  switch (status) {
    case Status::Finished:
      return StatusLook{d.savedColor, d.savedIcon, "Finished"};
    case Status::Open:
      return StatusLook{d.openColor, d.openIcon, "Start"};
    case Status::Closed:
      return StatusLook{d.closedColor, d.closedIcon, "Locked"};
    case Status::None:
      break;
  }
  return std::nullopt;
}

void MainMenuScript::Start() {
  chapterButtons.clear();
  // Inactive buttons are included, so one that is switched on later already knows its menu and
  // takes part in the selection marking.
  for (ChapterButton* button : Owner().GetComponentsInChildren<ChapterButton>(true)) {
    chapterButtons.emplace_back(button);
    button->SetMenuScript(this);
  }
  BuildStartButtonAnimation();
  PanelSupervisor::Instance().HidePanel(kDropdownPanel);
}

void MainMenuScript::OnDestroy() {
  // The tweens are kept alive for reuse, so they go with the menu.
  startButtonStarTweener.Kill();
  startButtonEndTweener.Kill();
  // The click handler captures this menu, so it must be removed while the button may still outlive
  // it. -1 stands for no subscription, and the button is looked up again because it may already be
  // gone.
  if (startClickSubscription_ >= 0) {
    if (engine::SceneObject* button = startButton.Get()) {
      if (auto* control = button->GetComponent<engine::ui::Button>())
        control->onClick.Remove(startClickSubscription_);
    }
    startClickSubscription_ = -1;
  }
}

void MainMenuScript::BuildStartButtonAnimation() {
  engine::SceneObject* button = startButton.Get();
  if (!button) {
    engine::Debug::LogWarning("MainMenuScript: no start button; the menu has no start animation",
                              this);
    return;
  }
  // The turn back is a separate tween that the turn out restarts, so every selection replays
  // both halves from the same rotation.
  startButtonEndTweener =
      engine::TransformTweens::LocalRotate(*button, {-90, 0, 0}, kTurnBackSeconds)
          .SetRelative()
          .SetEase(engine::Ease::Linear)
          .SetAutoKill(false)
          .Pause();
  // The completion callback takes its own copy of the handle, not the menu pointer; mutable keeps
  // that copy non-const for Restart.
  auto turnBack = startButtonEndTweener;
  startButtonStarTweener =
      engine::TransformTweens::LocalRotate(*button, {90, 0, 0}, kTurnOutSeconds)
          .SetRelative()
          .SetEase(engine::Ease::Linear)
          .SetAutoKill(false)
          .OnComplete([turnBack]() mutable { turnBack.Restart(); })
          .Pause();
  if (auto* control = button->GetComponent<engine::ui::Button>()) {
    // The id is kept so that OnDestroy can remove exactly this handler.
    startClickSubscription_ = control->onClick.Add([this] { PlayChapter(); });
  }
}

// Null is turned away before anything changes, so the earlier selection stays and no click sounds.
// Selecting the same chapter again is allowed and replays the sound and the turn.
void MainMenuScript::SelectChapter(ChapterState* chapterState) {
  if (!chapterState) {
    engine::Debug::LogWarning("MainMenuScript.SelectChapter: no chapter state to select", this);
    return;
  }
  Core::AudioManager::Instance().PlayClipByName(kClickClip);
  selectedChapterState = chapterState;
  if (engine::SceneObject* button = startButton.Get()) {
    // A new selection can interrupt a turn midway. Going back to no rotation first keeps the
    // leftover angle from carrying over into the next turn.
    button->GetTransform().SetRotation(engine::Quaternion(1, 0, 0, 0));
    startButtonStarTweener.Restart();
  }
  // A state of None is still selected, but the start button keeps the face of the selection before
  // it.
  if (std::optional<StatusLook> look = LookOf(chapterState->ChapterLockStatus())) {
    if (engine::ui::Image* tinted = startButtonImageToColor.Get()) tinted->SetColor(look->color);
    if (engine::ui::Image* icon = startButtonImage.Get()) icon->SetSprite(look->icon);
    if (engine::ui::Text* caption = startButtonText.Get()) caption->SetText(look->caption);
  }
  for (const engine::Ref<ChapterButton>& ref : chapterButtons) {
    ChapterButton* chapterButton = ref.Get();
    if (!chapterButton) continue;
    // The states are compared by address. A button without a state has a null link, which can't
    // match here because null was turned away above.
    if (chapterButton->ChapterStateLink() == chapterState) {
      chapterButton->SetSelectedColor();
    } else {
      chapterButton->SetNotSelectedColor();
    }
  }
}

void MainMenuScript::UpdateChapterButtons() {
  // Inactive buttons are left out here, unlike in Start, so they keep their old look until a
  // refresh finds them active.
  for (ChapterButton* button : Owner().GetComponentsInChildren<ChapterButton>(false)) {
    button->SetButtonState();
  }
}

// `entry` names the calling method in the log. Only a missing selection is logged; a chapter that
// is not Open returns false silently.
bool MainMenuScript::SelectionIsOpen(const char* entry) const {
  ChapterState* state = selectedChapterState.Get();
  if (!state) {
    engine::Debug::LogWarning(std::string("MainMenuScript.") + entry + ": no chapter selected",
                              this);
    return false;
  }
  // A Closed or Finished chapter's start button says so and starts nothing.
  return state->ChapterLockStatus() == Status::Open;
}

// The status is checked at the moment of the click, so a chapter that was Open when selected but
// has closed since does not start. Passing the check also means the selection is not null, which
// the dereference below relies on.
void MainMenuScript::PlayChapter() {
  if (!SelectionIsOpen("PlayChapter")) return;
  PanelSupervisor::Instance().HidePanel(kStartButtonPanel);
  ScenarioMaster::Instance().StartPart(selectedChapterState->Chapter());
}

void MainMenuScript::PlayChapterAnyway() {
  if (!SelectionIsOpen("PlayChapterAnyway")) return;
  ScenarioMaster::Instance().StartPart(selectedChapterState->Chapter());
}
