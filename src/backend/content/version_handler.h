#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scene_event.h"
#include "backend/content/versioned_asset_bundle.h"
#include "backend/content/versioned_audio_clip.h"
#include "backend/content/versioned_text.h"
#include "backend/content/versioned_texture.h"
#include "backend/content/versioned_video.h"
#include "backend/content/versions.h"
#include "engine/web/web_request.h"
#include "foundation/highlander.h"

namespace Core::Utilities {

// Versioned content by name: reads the content host's list of versions (from the FTP mirror
// while it answers, else from the content host) and the device's own list, and answers each
// request from the device cache, the built-in resources or a download, recording every new
// download in the device list. Requests made before the lists arrive wait in per-kind lists and
// are started together once they do. Survives scene loads; main thread only.
//
// Beyond the plain rules: a reply with an HTTP error status is a failed download for every kind
// (an error page is never cached as content), and a failed download of an item that the device
// still holds answers with that cached copy (bundles excepted: a failed bundle download raises
// DownloadError and calls nobody back).
class VersionHandler : public Highlander<VersionHandler> {
 public:
  using TextCallback = VersionedText::Callback;
  using VideoCallback = VersionedVideo::Callback;
  using AudioClipCallback = VersionedAudioClip::Callback;
  using TextureCallback = VersionedTexture::Callback;
  using AssetBundleCallback = VersionedAssetBundle::Callback;

  // Enables the lines marked as debug output.
  bool debug = false;
  // After the version lists were read.
  SceneEvent<> VersionsRead;
  // When the versions file could be had from neither host, and when a bundle download fails.
  SceneEvent<> DownloadError;

  bool IsTransient() const override { return false; }
  void OnAwake() override;

  // --- Requests ---
  void GetText(const std::string& name, TextCallback callback);
  void GetVideo(const std::string& name, VideoCallback callback);
  void GetAudioClip(const std::string& audioName, const std::optional<std::string>& language,
                    AudioClipCallback callback);
  void GetTexture(const std::string& name, TextureCallback callback);
  // Not held until the lists arrive: a bundle asked for earlier is resolved as unlisted.
  // `fallbackToWeb` downloads a bundle that the device lacks or cannot load.
  void GetAssetBundle(const std::string& bundleName, AssetBundleCallback callback,
                      bool fallbackToWeb);
  // Download progress of the last bundle download started (0 to 1); 0 when none.
  float Progress() const;
  // Whether a clip of that name is being downloaded: an answer of nothing meanwhile is not the
  // last one.
  bool IsFetchingAudioClip(const std::string& audioName) const;
  // A routine that yields the text (std::string) once it has arrived; an answer of nothing
  // does not end the wait.
  engine::Routine WaitForGetText(std::string name);

  // Starts reading both version lists.
  void GetVersions();
  bool HasLoadedVersions() const { return hasLoadedVersions_; }
  bool Ftp() const { return useFtp_; }

  // Version of the first entry of that name; 0 when absent or the list is missing.
  int GetServerVersion(const std::string& resourceName,
                       const std::optional<std::string>& language = std::nullopt) const;
  int GetLocalVersion(const std::string& resourceName,
                      const std::optional<std::string>& language = std::nullopt) const;
  // Whether the item must be fetched: the server lists it with a version above 0 that differs
  // from the device's (or every item while alwaysLoadFromWeb is set).
  bool ShouldDownloadResource(const std::string& resourceName,
                              const std::optional<std::string>& language = std::nullopt) const;
  bool ShouldDownloadAsset(const std::string& resourceName,
                           const std::optional<std::string>& language = std::nullopt) const {
    return ShouldDownloadResource(resourceName, language);
  }
  // The server entry replaces the device's entry of that name; the device list is then saved.
  void UpdateLocalVersion(const std::string& resourceName,
                          const std::optional<std::string>& language = std::nullopt);
  // Writes the device list (atomically) beside the cached files.
  bool SaveVersions() const;

  const std::string& DataPath() const { return dataPath_; }
  void SetDataPath(std::string path) { dataPath_ = std::move(path); }
  bool ShouldCacheText() const { return shouldCacheText_; }
  void SetShouldCacheText(bool value) { shouldCacheText_ = value; }
  bool AlwaysLoadFromWeb() const { return alwaysLoadFromWeb_; }
  void SetAlwaysLoadFromWeb(bool value) { alwaysLoadFromWeb_ = value; }

  // Roots set up on wake from the deployment settings; replaceable (tests, other hosts). An
  // empty FTP root means no mirror.
  const std::string& CdnPath() const { return cdnPath_; }
  void SetCdnPath(std::string path) { cdnPath_ = std::move(path); }
  const std::string& FtpPath() const { return ftpPath_; }
  void SetFtpPath(std::string path) { ftpPath_ = std::move(path); }

  const std::optional<Versions>& ServerVersions() const { return serverVersions_; }
  const std::optional<Versions>& LocalVersions() const { return localVersions_; }

  std::string GetBaseUrl() const;
  // Base URL + path; on the content host with "?version=" and the server version.
  std::string GetUrlFor(const std::string& resourceName, const std::string& versionPath) const;
  std::string GetDataPath(const std::string& versionPath) const;
  std::string GetResourcePath(const std::string& versionPath) const;

  static int GetVersion(const std::optional<Versions>& versions, const std::string& name,
                        const std::optional<std::string>& language);
  static bool IsCorrectVersion(const std::string& resourceName,
                               const std::optional<std::string>& language,
                               const BrisdalVersion& version);

 protected:
  void OnApplicationQuit() override;

 private:
  using TextRequest = std::shared_ptr<VersionedText>;
  using VideoRequest = std::shared_ptr<VersionedVideo>;
  using AudioRequest = std::shared_ptr<VersionedAudioClip>;
  using TextureRequest = std::shared_ptr<VersionedTexture>;
  using BundleRequest = std::shared_ptr<VersionedAssetBundle>;

  engine::Routine ReadVersions();
  // Fetches the versions file from the current root; the finished request.
  engine::WebRequest::Ptr SendVersionsRequest();
  void ReadLocalVersions();
  void ClearBuffer();

  void StartText(const TextRequest& request);
  void ResolveText(const TextRequest& request, bool fallbackToWeb);
  engine::Routine DownloadText(TextRequest request);

  void StartVideo(const VideoRequest& request);
  void ResolveVideo(const VideoRequest& request);
  engine::Routine DownloadVideo(VideoRequest request);

  void StartAudioClip(const AudioRequest& request);
  void ResolveAudioClip(const AudioRequest& request, bool fallbackToWeb);
  engine::Routine DownloadAudioClip(AudioRequest request);

  void StartTexture(const TextureRequest& request);
  void ResolveTexture(const TextureRequest& request, bool fallbackToWeb);
  // The picture in the device cache; null (logged) when it is missing or not a picture.
  engine::Texture2DPtr TextureFromDisk(const std::string& path) const;
  engine::Routine DownloadTexture(TextureRequest request);

  void StartAssetBundle(const BundleRequest& request, bool fallbackToWeb);
  engine::Routine GetAssetBundleFromDisk(BundleRequest request, bool fallbackToWeb);
  engine::Routine DownloadAssetBundle(BundleRequest request);

  const BrisdalVersion* ServerEntry(const std::string& name) const;
  // True for a reply that brought the item: no network error, no HTTP error, no "BlobNotFound".
  static bool Delivered(const engine::WebRequest& request);
  // Writes downloaded content below the device cache; false (logged) when it could not.
  bool WriteToDevice(const std::string& path, const std::vector<std::uint8_t>& bytes) const;
  void Debug(const std::string& line) const;

  std::string dataPath_;
  bool shouldCacheText_ = true;
  std::optional<Versions> serverVersions_;
  std::optional<Versions> localVersions_;
  bool hasLoadedVersions_ = false;
  bool alwaysLoadFromWeb_ = false;
  engine::WebRequest::Ptr bundleRequest_;
  std::vector<TextureRequest> bufferedTextures_;
  // The pictures being downloaded: the only ones a later request joins.
  std::vector<TextureRequest> downloadingTextures_;
  std::vector<VideoRequest> bufferedVideos_;
  std::vector<AudioRequest> bufferedAudioClips_;
  std::vector<AudioRequest> downloadingAudioClips_;
  std::vector<TextRequest> bufferedTexts_;
  std::vector<BundleRequest> bufferedAssetBundles_;
  std::vector<TextRequest> cachedTexts_;
  std::string cdnPath_;
  std::string ftpPath_;
  bool useFtp_ = true;
};

}  // namespace Core::Utilities
