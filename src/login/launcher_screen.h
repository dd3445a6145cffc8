#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/js_mediator.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/sprite.h"
#include "foundation/bool_observable.h"
#include "foundation/float_observable.h"
#include "foundation/sprite_observable.h"
#include "foundation/string_observable.h"
#include "login/login_screen_base.h"

namespace engine::ui {
class Button;
}
namespace Core::Gui {
class LocalizedUIText;
class TransitionAnimationController;
}  // namespace Core::Gui

namespace Core {

// The launcher of the browser build. The hosting page has signed the learner in; the launcher
// waits until the page has handed over user, company and schedule, shows the module's slides while
// it downloads the session's content (versions, texts, the scene, character, audio and extra
// bundles), and once everything is in and the last slide is on screen lets the learner start: it
// may ask for full screen, opens a playthrough through the older session protocol and loads the
// scene. When no playthrough can be opened it sends the browser back to the portal page.
class LauncherScreen : public LoginScreenBase {
 public:
  static constexpr int kMaxSlides = 11;
  static constexpr double kPagePollSeconds = 0.5;
  static constexpr int kPlaythroughAttempts = 8;
  static constexpr double kPlaythroughAttemptSeconds = 5;
  static constexpr double kBackToPortalSeconds = 10;
  static constexpr int kExtraAttempts = 10;
  // The requests have no time-out of their own; an answer is waited for this long.
  static constexpr double kAnswerLimitSeconds = 30;
  // A required item that keeps failing is asked for again after a growing pause, at most this.
  static constexpr double kMaxRetryPauseSeconds = 10;
  // After this many failures in a row of one item the status line says the connection is slow.
  static constexpr int kSlowAfterFailures = 3;

  LauncherScreen();

  // Set in the scene editor.
  std::string overrideCompanyName;
  std::string overrideSceneName;
  engine::Ref<Gui::LocalizedUIText> statusText;
  engine::Ref<Gui::TransitionAnimationController> fullscreenQuestionPanel;
  engine::Ref<engine::ui::Button> selectFullscreenButton;
  engine::Ref<engine::ui::Button> selectWindowedButton;
  // Settings: the portal's web address ending in "/" (root of the data paths on this build), the
  // portal's start page, and the file suffix of asset bundles on the content host.
  std::string portalWebRoot;
  std::string portalPageAddress;
  std::string bundleSuffix = ".bundle";

  // Observables the view binds by name.
  float DownloadPercentage() const { return downloadPercentage_.Value(); }
  std::string DownloadText() const { return downloadText_.Value(); }
  bool ShowMainPanel() const { return showMainPanel_.Value(); }
  bool ShowButtons() const { return showButtons_.Value(); }
  bool ShowImage() const { return showImage_.Value(); }
  engine::SpritePtr MainSprite() const { return mainSprite_.Value(); }
  bool ShowLoadingLogo() const { return showLoadingLogo_.Value(); }
  bool ShowFullscreen() const { return showFullscreen_.Value(); }
  bool ShowFullscreenInfo() const { return showFullscreenInfo_.Value(); }
  bool CanGoPrevious() const { return canGoPrevious_.Value(); }
  bool CanGoNext() const { return canGoNext_.Value(); }
  bool CanStart() const { return canStart_.Value(); }

  std::string Title;
  bool DownloadFinished = false;
  bool ShowLoading = true;
  std::string StatusText;
  std::string CompanyName;
  std::string StatusToken() const { return statusToken_; }
  int CurrentImageIndex() const { return currentImageIndex_; }
  std::size_t SlideCount() const { return images_.size(); }
  const std::map<std::string, std::int32_t>& Versions() const { return versions_; }
  const std::vector<std::pair<std::string, std::int32_t>>& ExtraVersions() const {
    return extraVersions_;
  }

  // UI entries.
  void OnPrevious() { GoPrevious(); }
  void OnNext() { GoNext(); }
  void OnStart() { DoStart(); }
  void OnStartFullscreenInfo() { DoStartFullscreenInfo(); }
  void UserSelectedFullScreenMode();
  void UserSelectedWindowedMode();

  void SetImage(const engine::SpritePtr& texture);
  void CheckStartReady();
  void SaveAndStartGame();
  void StartGame();
  void SetStatusText(const std::string& token);
  std::string GetVersionName() const;

  engine::Routine LoadIntroScreen();
  engine::Routine DownloadVersions();
  engine::Routine DownloadImages();
  engine::Routine DownloadTextResources();
  engine::Routine DownloadBundleResources();
  engine::Routine DoSaveAndStart();

  // Reads the content-version document into the version tables; false (tables unchanged) when
  // it is not XML.
  bool ReadVersions(const std::string& document);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void UpdateDownloadText(float downloadPercentage, const std::string& downloadText) override;

 private:
  engine::Routine Run();
  void GoPrevious();
  void GoNext();
  void DoStart();
  void DoStartFullscreenInfo();
  void ShowSlide(int index);
  void CheckLanguage();
  void SwitchToLargestFullScreen();
  std::string DataUrl(const std::string& path) const;
  // Fetches `path` (the query value appended by `query`) until it arrives or `attempts` ran out
  // (0: no end); the arrived request, or null.
  engine::Routine Fetch(std::string path, std::function<std::string()> query, int attempts,
                        bool highPriority, std::shared_ptr<engine::LegacyWebRequest>* arrived);

  PropertyBindingSystem::FloatObservable downloadPercentage_{"DownloadPercentage"};
  PropertyBindingSystem::StringObservable downloadText_{"DownloadText"};
  PropertyBindingSystem::BoolObservable showMainPanel_{"ShowMainPanel"};
  PropertyBindingSystem::BoolObservable showButtons_{"ShowButtons"};
  PropertyBindingSystem::BoolObservable showImage_{"ShowImage"};
  PropertyBindingSystem::SpriteObservable mainSprite_{"MainSprite"};
  PropertyBindingSystem::BoolObservable showLoadingLogo_{"ShowLoadingLogo"};
  PropertyBindingSystem::BoolObservable showFullscreen_{"ShowFullscreen"};
  PropertyBindingSystem::BoolObservable showFullscreenInfo_{"ShowFullscreenInfo"};
  PropertyBindingSystem::BoolObservable canGoPrevious_{"CanGoPrevious"};
  PropertyBindingSystem::BoolObservable canGoNext_{"CanGoNext"};
  PropertyBindingSystem::BoolObservable canStart_{"CanStart"};

  std::vector<engine::SpritePtr> images_;
  int currentImageIndex_ = -1;
  std::optional<std::string> currentLanguage_;
  std::string statusToken_;
  std::map<std::string, std::int32_t> versions_;
  std::vector<std::pair<std::string, std::int32_t>> extraVersions_;
  float calculateTimer_ = 1;
  int fullscreenListener_ = 0;
  int windowedListener_ = 0;
  bool starting_ = false;
};

}  // namespace Core
