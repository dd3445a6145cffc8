#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tweener_handle.h"

namespace engine {
class AssetBundle;
namespace ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

// The start-up content screen: before the menu can run it reads the content versions, fetches
// the localization texts and the dialogs document, checks that the signed-in company may use
// this module, makes sure the scenes bundle of this platform is on the device (asking the
// learner before a download), and then loads build index 2. Four overlays tell the learner
// where it stands: a spinner, the download question, the download progress and a failure.
class SceneProvider : public engine::Component {
 public:
  static constexpr const char* BUNDLE_NAME = "scenes";
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr int kNextBuildIndex = 2;
  static constexpr const char* kCompaniesKey = "verrin_companies";
  static constexpr const char* kCompanyRejected =
      "Selected company not approved for Verrin access!";

  // Set in the scene editor.
  engine::Ref<engine::ui::CanvasGroup> spinner;
  engine::Ref<engine::ui::CanvasGroup> downloadDialog;
  engine::Ref<engine::ui::CanvasGroup> downloader;
  engine::Ref<engine::ui::Image> progressImage;
  engine::Ref<engine::ui::Text> progressText;
  engine::Ref<engine::ui::CanvasGroup> failure;
  engine::Ref<engine::ui::Text> failureText;

  // A bundle download started by the learner is running.
  bool isDownloading = false;
  // The scene paths held by the loaded scenes bundle.
  static std::vector<std::string> downloadedScenes;

  // The first entry of downloadedScenes that contains `scene`; empty when none does.
  static std::string GetScenePathName(const std::string& scene);
  // "scenes" with the suffix of the platform the app runs on.
  static std::string GetBundlePlatformName();
  // Whether `company` is in the comma-separated `approvedList` (entries trimmed, no regard to
  // case). `approvedList` equal to the text key itself means the list is missing, and then
  // every company passes: the platform enforces the approval, the list only spares a learner
  // of another company the download.
  static bool IsCompanyApproved(const std::string& approvedList, const std::string& company);

  // The progress text: the whole percent, truncated (0.999 shows "99%").
  static std::string ProgressLabel(float progress);

  // UI entries.
  void DownloadScenes();
  void Quit();
  // Landscape, then build index 2.
  void StartGame();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  using Tween = engine::TweenerHandle<float>;

  void OnVersionsReady();
  void OnDownloadError();
  void CheckCompanyAndBundle();
  void OnBundleReady(const std::shared_ptr<engine::AssetBundle>& bundle);
  static void SetShown(engine::ui::CanvasGroup* group, Tween& tween, bool shown);

  Tween spinnerTween_;
  Tween dialogTween_;
  Tween downloaderTween_;
};
