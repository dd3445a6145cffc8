/*
 * Takes the player from login to the first game scene by fetching versions, texts and the bundle
 * of scenes. Awake requests the versions; their arrival loads texts and dialogs, after which the
 * company is checked. A current local bundle is opened directly, while a differing one first
 * brings up the download question. Both ways end in OnBundleReady, which starts the game or asks
 * again. Version errors and a rejected company end in the failure display. Callbacks hold a
 * testable reference, since the component may be destroyed while a request runs.
 */
#include "game/shell/scene_provider.h"

#include <cmath>

#include "app/js_mediator.h"
#include "app/persistent_call.h"
#include "app/scene_action.h"
#include "backend/content/version_handler.h"
#include "dialogs/dialog_cache.h"
#include "engine/core/application.h"
#include "engine/core/asset_bundle.h"
#include "engine/core/debug.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/text/ascii_case.h"
#include "engine/text/xml_map.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/execute.h"
#include "foundation/texts.h"
#include "game/shell/canvas_group_fade.h"

namespace {

using Core::Utilities::VersionHandler;

// Gives null when either the object or the component is missing; the display code tests each link
// before using it.
template <class T>
T* ReadRef(const nlohmann::json& value) {
  engine::SceneObject* object = engine::SceneFile::ResolveRef(value);
  return object ? object->GetComponent<T>() : nullptr;
}

const bool kRegistered = [] {
  engine::TypeRegistry::Register<SceneProvider>("SceneProvider")
      .Field("spinner",
             [](SceneProvider& p, const nlohmann::json& v) {
               p.spinner = ReadRef<engine::ui::CanvasGroup>(v);
             })
      .Field("downloadDialog",
             [](SceneProvider& p, const nlohmann::json& v) {
               p.downloadDialog = ReadRef<engine::ui::CanvasGroup>(v);
             })
      .Field("downloader",
             [](SceneProvider& p, const nlohmann::json& v) {
               p.downloader = ReadRef<engine::ui::CanvasGroup>(v);
             })
      .Field("progressImage",
             [](SceneProvider& p, const nlohmann::json& v) {
               p.progressImage = ReadRef<engine::ui::Image>(v);
             })
      .Field("progressText",
             [](SceneProvider& p, const nlohmann::json& v) {
               p.progressText = ReadRef<engine::ui::Text>(v);
             })
      .Field("failure",
             [](SceneProvider& p, const nlohmann::json& v) {
               p.failure = ReadRef<engine::ui::CanvasGroup>(v);
             })
      .Field("failureText", [](SceneProvider& p, const nlohmann::json& v) {
        p.failureText = ReadRef<engine::ui::Text>(v);
      });
  // The buttons of the download question.
  Core::PersistentCall::RegisterMethod<SceneProvider>(
      "DownloadScenes", [](SceneProvider& p, const engine::Value&) { p.DownloadScenes(); });
  Core::PersistentCall::RegisterMethod<SceneProvider>(
      "Quit", [](SceneProvider& p, const engine::Value&) { p.Quit(); });
  return true;
}();

}  // namespace

// Being static, the list outlives this component when the next scene replaces it. Each loaded
// bundle overwrites it whole.
std::vector<std::string> SceneProvider::downloadedScenes;

std::string SceneProvider::GetScenePathName(const std::string& scene) {
  // This is a substring search and the first hit wins, so a name contained in another scene's path
  // can match that path. With no hit the result is an empty string.
  for (const auto& path : downloadedScenes) {
    if (path.find(scene) != std::string::npos) return path;
  }
  return {};
}

std::string SceneProvider::GetBundlePlatformName() {
  // The name serves both as the key for the version comparison and as the bundle to request, so
  // the two always refer to the same platform.
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::Android:
      return std::string(BUNDLE_NAME) + "_android";
    case engine::RuntimePlatform::IPhonePlayer:
      return std::string(BUNDLE_NAME) + "_ios";
    default:
      return std::string(BUNDLE_NAME) + "_x64";
  }
}

bool SceneProvider::IsCompanyApproved(const std::string& approvedList, const std::string& company) {
  // A list that consists of nothing but its own key accepts every company.
  if (approvedList == kCompaniesKey) return true;
  const std::string wanted = engine::ToLowerAscii(company);
  std::size_t begin = 0;
  // For "Alfa, Beta" the first entry ends at 4, the second runs from 5 to the end at 10 and is
  // trimmed, and begin becomes 11, which ends the loop. An empty list still yields one empty
  // entry.
  while (begin <= approvedList.size()) {
    std::size_t end = approvedList.find(',', begin);
    if (end == std::string::npos) end = approvedList.size();
    const std::string_view entry(approvedList.data() + begin, end - begin);
    if (engine::ToLowerAscii(engine::xml_detail::Trim(entry)) == wanted) return true;
    begin = end + 1;
  }
  return false;
}

std::string SceneProvider::ProgressLabel(float progress) {
  // Rounding down keeps 100% for a finished download: 0.996 shows as 99%.
  return std::to_string(static_cast<int>(std::floor(progress * 100.0f))) + "%";
}

void SceneProvider::SetShown(engine::ui::CanvasGroup* group, Tween& tween, bool shown) {
  // The running fade is killed first, even when the group is missing, so that two fades never pull
  // the same alpha in different directions.
  tween.Kill();
  if (group == nullptr) return;
  tween = FadeCanvasGroup(*group, shown ? 1.0f : 0.0f, kFadeSeconds);
  // Input switches at once and not when the fade ends, so a group that is fading out no longer
  // takes taps.
  group->blocksRaycasts = shown;
  group->interactable = shown;
}

void SceneProvider::Awake() {
  SetShown(spinner.Get(), spinnerTween_, true);
  engine::Debug::Log(
      "------------------ LOGIN COMPLETE - CHECKING RESOURCES ---------------------");
  auto& versions = VersionHandler::Instance();
  // Both listeners are added before the request below, so an answer that arrives immediately still
  // finds them.
  versions.VersionsRead.AddListener(
      Core::SceneAction<>(this, "OnVersionsReady", [this] { OnVersionsReady(); }));
  versions.DownloadError.AddListener(
      Core::SceneAction<>(this, "OnDownloadError", [this] { OnDownloadError(); }));
  versions.GetVersions();
}

void SceneProvider::OnDestroy() {
  // The handler may be gone before this component, and then there is nothing to unsubscribe from.
  if (!VersionHandler::Exists()) return;
  auto& versions = VersionHandler::Instance();
  // The callback is null here, so owner and name have to identify the listener; the names must
  // stay equal to those in Awake.
  versions.VersionsRead.RemoveListener(Core::SceneAction<>(this, "OnVersionsReady", nullptr));
  versions.DownloadError.RemoveListener(Core::SceneAction<>(this, "OnDownloadError", nullptr));
}

void SceneProvider::OnVersionsReady() {
  engine::Debug::Log("------------------ VERSIONS READY ---------------------");
  // The flags are shared because the callbacks may run after this function has returned, and in
  // either order. Each callback sets its flag even when no text arrived, so a missing resource
  // does not block the wait.
  auto texts = std::make_shared<bool>(false);
  auto dialogs = std::make_shared<bool>(false);
  Core::Utilities::VersionedText::Get("Texts", [texts](const std::optional<std::string>& text) {
    Core::Utilities::Texts::Initialize("english", text);
    *texts = true;
  });
  Core::Utilities::VersionedText::Get("Dialogs", [dialogs](const std::optional<std::string>& text) {
    Core::Dialogs::DialogCache::DialogsResource = text.value_or("");
    *dialogs = true;
  });
  engine::Ref<SceneProvider> self(this);
  Core::Utilities::Execute::OnCondition([texts, dialogs] { return *texts && *dialogs; },
                                        [self] {
                                          if (auto* provider = self.Get()) {
                                            provider->CheckCompanyAndBundle();
                                          }
                                        });
}

void SceneProvider::CheckCompanyAndBundle() {
  const std::string company = Core::JSMediator::CompanyName().value_or("");
  // The approved list is itself a localized text, so this check can run only after the texts have
  // been initialized.
  if (!IsCompanyApproved(Core::Utilities::Texts::GetLocalizedString(kCompaniesKey), company)) {
    engine::Debug::LogError(std::string("CRITICAL: ") + kCompanyRejected);
    // The message is set before the failure group fades in, so it is there from the first visible
    // frame.
    if (auto* text = failureText.Get()) text->SetText(kCompanyRejected);
    OnDownloadError();
    return;
  }
  engine::Debug::Log("Company " + company + " is approved for verrin!");
  engine::Debug::Log("------------------ DIALOG AND TEXTS READY ---------------------");
  const std::string bundle = GetBundlePlatformName();
  auto& versions = VersionHandler::Instance();
  // Any difference counts, including a server version lower than the local one.
  if (versions.GetServerVersion(bundle) != versions.GetLocalVersion(bundle) ||
      versions.ShouldDownloadAsset(bundle)) {
    engine::Debug::Log("------------------ NEED ASSET BUNDLE - ASK USER ---------------------");
    SetShown(spinner.Get(), spinnerTween_, false);
    SetShown(downloadDialog.Get(), dialogTween_, true);
    return;
  }
  engine::Debug::Log("------------------ HAVE LOCAL BUNDLE - LOADING ASSETS ---------------------");
  engine::Ref<SceneProvider> self(this);
  versions.GetAssetBundle(
      bundle,
      [self](const std::shared_ptr<engine::AssetBundle>& loaded) {
        if (auto* provider = self.Get()) provider->OnBundleReady(loaded);
      },
      false);
}

void SceneProvider::DownloadScenes() {
  // The flag is set before the request, because OnBundleReady clears it; set afterwards, it would
  // stay on if the callback came at once.
  isDownloading = true;
  engine::Ref<SceneProvider> self(this);
  VersionHandler::Instance().GetAssetBundle(
      GetBundlePlatformName(),
      [self](const std::shared_ptr<engine::AssetBundle>& loaded) {
        if (auto* provider = self.Get()) provider->OnBundleReady(loaded);
      },
      true);
  SetShown(downloader.Get(), downloaderTween_, true);
  SetShown(downloadDialog.Get(), dialogTween_, false);
}

void SceneProvider::Update() {
  if (!isDownloading) return;
  const float progress = VersionHandler::Instance().Progress();
  if (auto* image = progressImage.Get()) image->SetFillAmount(progress);
  if (auto* text = progressText.Get()) {
    text->SetText(ProgressLabel(progress));
  }
  if (progress < 1.0f) return;
  // Clearing the flag before scheduling means the switch back to the spinner is scheduled once and
  // not in every later frame.
  isDownloading = false;
  engine::Ref<SceneProvider> self(this);
  // The full bar stays visible for this delay before the spinner takes over while the bundle is
  // being opened.
  Core::Utilities::Execute::Delayed(kFadeSeconds, [self] {
    auto* provider = self.Get();
    if (provider == nullptr) return;
    SetShown(provider->downloader.Get(), provider->downloaderTween_, false);
    SetShown(provider->spinner.Get(), provider->spinnerTween_, true);
  });
}

void SceneProvider::OnBundleReady(const std::shared_ptr<engine::AssetBundle>& bundle) {
  engine::Debug::Log("------------------ LISTING SCENES IN BUNDLE ---------------------");
  // The bundle can arrive before Update has seen a progress of 1, so polling is ended here as
  // well.
  isDownloading = false;
  if (bundle) {
    downloadedScenes = bundle->GetAllScenePaths();
    // The scenario driver loads the location scenes by name; they are loadable only once the
    // bundle's scenes are open.
    bundle->OpenScenes();
    // The scene change comes last, once the paths are stored and the bundle's scenes are open.
    StartGame();
    return;
  }
  // Without a bundle the player returns to the download question, where the download can be
  // started again or the game quit.
  SetShown(downloader.Get(), downloaderTween_, false);
  SetShown(spinner.Get(), spinnerTween_, false);
  SetShown(downloadDialog.Get(), dialogTween_, true);
}

void SceneProvider::OnDownloadError() {
  SetShown(downloader.Get(), downloaderTween_, false);
  SetShown(spinner.Get(), spinnerTween_, false);
  SetShown(downloadDialog.Get(), dialogTween_, false);
  // Unlike the groups above, this one is faded directly and no tween is kept, so no later SetShown
  // call stops the fade.
  if (auto* group = failure.Get()) FadeCanvasGroup(*group, 1.0f, kFadeSeconds);
}

void SceneProvider::Quit() { engine::Application::Quit(); }

void SceneProvider::StartGame() {
  // The orientation is requested before the load, so the next scene starts with landscape already
  // asked for.
  engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
  engine::Scenes::LoadScene(kNextBuildIndex);
}
