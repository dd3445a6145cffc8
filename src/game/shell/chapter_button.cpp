/*
 * Links a button in the scene to a chapter's state and to the menu that owns the selection. Awake
 * hooks up the click, and Start looks up the state and then waits until the menu has set itself
 * through SetMenuScript. Only then does SetButtonState apply the look for the lock status, and an
 * Open chapter goes on through the same path as a click, ending in the menu's SelectChapter. The
 * background colour is separate from that look and changes only through the two colour setters.
 */
#include "game/shell/chapter_button.h"

#include <optional>
#include <string>

#include "app/persistent_call.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "foundation/execute.h"
#include "foundation/i_deferred_execution.h"
#include "game/shell/chapter_state.h"
#include "game/shell/chapter_state_manager.h"
#include "game/shell/main_menu_script.h"
#include "ui/widgets/scene_field_readers.h"

namespace {

const bool kRegistered = [] {
  using B = ChapterButton;
  engine::TypeRegistry::Register<B>("ChapterButton")
      .Field("belongToChapter", &B::belongToChapter)
      .Field("backGroundImage", Core::Gui::ComponentRefField(&B::backGroundImage))
      .Field("iconImage", Core::Gui::ComponentRefField(&B::iconImage))
      .Field("imageToColor", Core::Gui::ComponentRefField(&B::imageToColor));
  Core::PersistentCall::RegisterMethod<B>(
      "ChapterButtonClicked", [](B& b, const engine::Value&) { b.ChapterButtonClicked(); });
  return true;
}();

}  // namespace

ChapterState* ChapterButton::ChapterStateLink() const { return chapterState.Get(); }
void ChapterButton::SetChapterStateLink(ChapterState* state) { chapterState = state; }
engine::ui::Image* ChapterButton::BackGroundImage() const { return backGroundImage.Get(); }
MainMenuScript* ChapterButton::MenuScript() const { return mainMenuScript.Get(); }
void ChapterButton::SetMenuScript(MainMenuScript* menu) { mainMenuScript = menu; }

void ChapterButton::Awake() {
  if (auto* button = Owner().GetComponent<engine::ui::Button>()) {
    // The id is kept so that OnDestroy can remove this handler, which captures the raw pointer to
    // this component.
    clickSubscription_ = button->onClick.Add([this] { ChapterButtonClicked(); });
  }
}

void ChapterButton::Start() {
  // The result is ignored because the manager may not exist yet; SetButtonState tries again and
  // warns if there is still no state.
  LookUpState();
  // The menu hands itself to its buttons when it starts, which may come after this start.
  waitForMenu_ = Core::Utilities::Execute::OnCondition(
      [this] { return mainMenuScript.Get() != nullptr; }, [this] { SetButtonState(); });
}

bool ChapterButton::LookUpState() {
  // A state that is already linked is kept, so a second call costs nothing and does not override
  // SetChapterStateLink. Without a manager the link stays empty.
  if (!chapterState && ChapterStateManager::Exists()) {
    chapterState = ChapterStateManager::Instance().GetStateForChapter(belongToChapter);
  }
  return static_cast<bool>(chapterState);
}

void ChapterButton::OnDestroy() {
  // Both callbacks of the wait capture this component, so a wait still pending must not outlive
  // it.
  if (waitForMenu_) waitForMenu_->Cancel();
  // An id of -1 means that Awake found no button and there is nothing to remove.
  if (clickSubscription_ >= 0) {
    if (auto* button = Owner().GetComponent<engine::ui::Button>())
      button->onClick.Remove(clickSubscription_);
    clickSubscription_ = -1;
  }
}

void ChapterButton::ChapterButtonClicked() {
  MainMenuScript* menu = mainMenuScript.Get();
  ChapterState* state = chapterState.Get();
  if (!menu || !state) {
    // When both links are missing, the message names the menu.
    engine::Debug::LogWarning("ChapterButton: " + ScenarioMaster::NameOf(belongToChapter) +
                                  (menu ? " has no chapter state" : " belongs to no menu"),
                              this);
    return;
  }
  menu->SelectChapter(state);
}

void ChapterButton::SetButtonState() {
  MainMenuScript* menu = mainMenuScript.Get();
  // A manager that starts after this button has built its states by now.
  if (!LookUpState()) {
    engine::Debug::LogWarning("ChapterButton: no chapter state for " +
                                  ScenarioMaster::NameOf(belongToChapter) +
                                  "; the button keeps its look and cannot be selected",
                              this);
    return;
  }
  // Not null here, since LookUpState has just succeeded.
  ChapterState* state = chapterState.Get();
  if (!menu) {
    engine::Debug::LogWarning(
        "ChapterButton: " + ScenarioMaster::NameOf(belongToChapter) + " belongs to no menu", this);
    return;
  }
  std::optional<MainMenuScript::StatusLook> look = menu->LookOf(state->ChapterLockStatus());
  if (!look) return;  // a status without a look keeps the scene's look
  if (engine::ui::Image* tinted = imageToColor.Get()) tinted->SetColor(look->color);
  if (engine::ui::Image* icon = iconImage.Get()) icon->SetSprite(look->icon);
  // This comes after the colours and icon are set, and is reached only for a status that has a
  // look. ChapterButtonClicked checks both links again, so it can be shared with real clicks.
  if (state->ChapterLockStatus() == ScenarioMaster::ChapterLockStatus::Open) {
    ChapterButtonClicked();
  }
}

void ChapterButton::SetSelectedColor() {
  MainMenuScript* menu = mainMenuScript.Get();
  engine::ui::Image* background = backGroundImage.Get();
  // Without a menu or a background image the colour stays as it is, with no warning.
  if (menu && background) background->SetColor(menu->ChapterButtonDesign().selectedColor);
}

void ChapterButton::SetNotSelectedColor() {
  MainMenuScript* menu = mainMenuScript.Get();
  engine::ui::Image* background = backGroundImage.Get();
  if (menu && background) background->SetColor(menu->ChapterButtonDesign().notSelectedColor);
}
