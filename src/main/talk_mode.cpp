#include "main/talk_mode.h"

#include <iostream>

#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_manager.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "main/launch_argument.h"
#include "player/player.h"
#include "ui/widgets/dialog_panel.h"

namespace {

// The end stays on screen for this many frames before the app stops.
constexpr int kFramesShownAfterEnd = 3;

}  // namespace

std::optional<std::string> TalkMode::Requested(const std::vector<std::string>& launchArguments) {
  return LaunchArgumentValue(launchArguments, "talk:");
}

bool TalkMode::Begin() {
  const std::string path = engine::Application::contentPath() + "/scenes/" + kScene + ".json";
  engine::Scenes::RegisterBuilder(kScene, [path](engine::Scene& scene) {
    if (!engine::SceneFile::BuildFromFile(scene, path))
      engine::Debug::LogError("talk: cannot build the conversation scene from " + path);
  });
  if (!engine::Scenes::LoadScene(kScene)) {
    std::cerr << "talk: the conversation scene " << path << " cannot be loaded\n";
    return false;
  }
  return true;
}

void TalkMode::AfterFrame() {
  ++frame_;
  if (!started_) {
    // The scene's start steps (the dialog manager makes its runner) ran in the first frame.
    started_ = true;
    // A conversation that cannot start ends the run with an error (Over stays false).
    if (!Start()) quit_ = true;
    return;
  }
  if (over_) {
    if (++framesSinceEnd_ >= kFramesShownAfterEnd) quit_ = true;
    return;
  }
  if (!Core::Dialogs::DialogManager::Exists() ||
      !Core::Dialogs::DialogManager::Instance().IsInDialog()) {
    over_ = true;
    std::cout << "--- the conversation is over ---\n";
    std::cout.flush();
  }
}

bool TalkMode::Start() {
  using Core::Dialogs::DialogCache;
  if (DialogCache::AllDialogs.empty()) DialogCache::LoadAllDialogs();
  if (!DialogCache::GetDialog(dialog_)) {
    std::cerr << "talk: there is no dialog named \"" << dialog_ << "\" in the content library\n";
    return false;
  }
  if (!Core::Dialogs::DialogManager::Exists() || !Core::Player::Instance()) {
    std::cerr << "talk: the conversation scene has no dialog manager or no player\n";
    return false;
  }
  Core::Dialogs::DialogManager& manager = Core::Dialogs::DialogManager::Instance();
  // The view is bound the way scenarios bind theirs: the one on the object named "DialogPanel".
  // (hidden panels are inactive, so the lookup includes inactive objects).
  Core::Gui::DialogPanel* view = nullptr;
  for (auto* candidate : engine::Scenes::FindObjectsOfType<Core::Gui::DialogPanel>(true))
    if (candidate->Owner().Name() == "DialogPanel") view = candidate;
  if (!view) {
    std::cerr << "talk: the conversation scene has no DialogPanel\n";
    return false;
  }
  manager.SetDialogPanel(view);
  if (!manager.StartDialogWithSceneCharacters(dialog_)) {
    std::cerr << "talk: the dialog \"" << dialog_
              << "\" could not start with the scene's characters\n";
    return false;
  }
  return true;
}
