/*
 * Turns two counters into a progress report and judges downloads one request at a time. Setting
 * the batch size runs the calculation, which passes a fraction and a text line to the screen's
 * hook. The success test and the scene loading are static and use none of the counters.
 */
#include "login/login_screen_base.h"

#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/web/web_utility.h"
#include "foundation/application_controller.h"
#include "foundation/web_request_extensions.h"

namespace Core {

namespace {

constexpr const char* kMissingFileAnswer = "BlobNotFound";

// Casts before dividing, since 1 / 3 in int would be 0. The total must not be 0: CalculateLoading
// filters that out, and direct callers of ProgressLine have to do the same.
float Fraction(int done, int total) { return static_cast<float>(done) / static_cast<float>(total); }

// The request's text form for the log: its kind and the part of its address a log may show.
std::string Describe(const engine::LegacyWebRequest& request) {
  return "LegacyWebRequest(" + engine::WebUtility::UrlForLog(request.Url()) + ")";
}

}  // namespace

void LoginScreenBase::SetFilesToDownload(int count) {
  filesToDownload_ = count;
  CalculateLoading();
}

std::string LoginScreenBase::ProgressLine(int done, int total) {
  const int percent = static_cast<int>(Fraction(done, total) * 100.0f);
  return std::to_string(done) + " / " + std::to_string(total) + " (" + std::to_string(percent) +
         " %)";
}

void LoginScreenBase::CalculateLoading() {
  if (filesToDownload_ <= 0) return;
  UpdateDownloadText(Fraction(filesDownloaded_, filesToDownload_),
                     ProgressLine(filesDownloaded_, filesToDownload_));
}

bool LoginScreenBase::DownloadSuccess(const engine::LegacyWebRequest& request) {
  const std::string& error = request.Error();
  // Tested before IsDone, so an error is logged and refused whatever the done state.
  if (!error.empty()) {
    engine::Debug::LogError("ERROR DOWNLOADING: " + Describe(request) + "    " + error);
    return false;
  }
  if (!request.IsDone()) return false;
  // A missing file can be answered without a request error, so the whole body is searched for the
  // marker, wherever it stands.
  return Extension::WebRequestExtensions::GetText(request).find(kMissingFileAnswer) ==
         std::string::npos;
}

bool LoginScreenBase::DownloadSuccess(const Download& request) {
  return request != nullptr && DownloadSuccess(*request);
}

void LoginScreenBase::LoadScene(int sceneIndex) {
  if (Utilities::ApplicationController::Exists()) {
    Utilities::ApplicationController::Instance().LoadScene(sceneIndex);
  } else {
    engine::Scenes::LoadScene(sceneIndex);
  }
}

void LoginScreenBase::LoadScene(const std::string& sceneName) {
  if (Utilities::ApplicationController::Exists()) {
    Utilities::ApplicationController::Instance().LoadScene(sceneName);
  } else {
    engine::Scenes::LoadScene(sceneName);
  }
}

int LoginScreenBase::GetCurrentSceneIndex() {
  const engine::Scene* scene = engine::Scenes::GetActiveScene();
  return scene ? scene->buildIndex() : -1;
}

}  // namespace Core
