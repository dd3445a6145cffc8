#pragma once

#include <memory>
#include <string>

#include "engine/web/legacy_web_request.h"
#include "foundation/observable_behaviour.h"

namespace Core {

// The shared base of the sign-in and launcher screens: the bookkeeping of one batch of content
// downloads (how many files, how many done, the request in flight and its display name), the
// progress line built from it, the success test of a finished download, and the way on to the
// next scene. It shows nothing; each screen passes the progress on to the observables its view
// binds.
class LoginScreenBase : public PropertyBindingSystem::ObservableBehaviour {
 public:
  using Download = std::shared_ptr<engine::LegacyWebRequest>;

  int FilesToDownload() const { return filesToDownload_; }
  // Stores the batch size and recalculates the progress at once.
  void SetFilesToDownload(int count);
  int FilesDownloaded() const { return filesDownloaded_; }
  // Only stores; callers run CalculateLoading after they change it.
  void SetFilesDownloaded(int count) { filesDownloaded_ = count; }
  const Download& CurrentDownload() const { return currentDownload_; }
  void SetCurrentDownload(Download request) { currentDownload_ = std::move(request); }
  const std::string& CurrentDownloadName() const { return currentDownloadName_; }
  void SetCurrentDownloadName(std::string name) { currentDownloadName_ = std::move(name); }

  // Builds "{done} / {total} ({percent} %)" and hands it with the fraction done (0 to 1) to
  // UpdateDownloadText. Does nothing while the batch size is 0 or less.
  void CalculateLoading();

  // A finished download succeeded: done, no error, and not the content host's "BlobNotFound"
  // answer for a missing file. A request with an error is logged on every call.
  static bool DownloadSuccess(const engine::LegacyWebRequest& request);
  // A missing request has not succeeded.
  static bool DownloadSuccess(const Download& request);

  // The progress line, e.g. "1 / 3 (33 %)"; the percent is truncated toward zero.
  static std::string ProgressLine(int done, int total);

  // Loads the next scene through the application controller while there is one, else directly.
  static void LoadScene(int sceneIndex);
  static void LoadScene(const std::string& sceneName);
  // The active scene's place in the build list; -1 without one.
  static int GetCurrentSceneIndex();

 protected:
  // Sets one of the screen's observables and tells its bindings.
  template <class O, class V>
  void Put(O& observable, const V& value) {
    observable.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
  }

  // Receives every recalculated progress; each screen shows it its own way.
  virtual void UpdateDownloadText(float downloadPercentage, const std::string& downloadText) = 0;

 private:
  int filesToDownload_ = 0;
  int filesDownloaded_ = 0;
  Download currentDownload_;
  std::string currentDownloadName_;
};

}  // namespace Core
