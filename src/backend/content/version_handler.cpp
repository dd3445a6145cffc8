#include "backend/content/version_handler.h"

#include <algorithm>
#include <filesystem>

#include "app/js_mediator.h"
#include "backend/backend_settings.h"
#include "backend/content/content_layout.h"
#include "backend/content/content_mirror_settings.h"
#include "backend/content/versioned_texture.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/resources/files.h"
#include "engine/resources/resources.h"
#include "engine/web/web_utility.h"
#include "foundation/execute.h"

namespace Core::Utilities {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<VersionHandler>("Core.Utilities.VersionHandler")
      .Field("debug", &VersionHandler::debug);
  return true;
}();

std::string ForLog(const std::string& url) { return engine::WebUtility::UrlForLog(url); }

// A clip whose data decoded, else none.
engine::AudioClipPtr Decoded(engine::AudioClipPtr clip) {
  if (clip && clip->LoadState() == engine::AudioDataLoadState::Failed) {
    engine::Debug::LogWarning("VersionHandler: audio clip " + clip->Name() +
                              " does not decode: " + clip->Error());
    return nullptr;
  }
  return clip;
}

template <class List, class Request>
void Join(List& list, const Request& request) {
  if (std::find(list.begin(), list.end(), request) == list.end()) list.push_back(request);
}

template <class List, class Request>
void Leave(List& list, const Request& request) {
  list.erase(std::remove(list.begin(), list.end(), request), list.end());
}

template <class List>
typename List::value_type FindByName(const List& list, const std::string& name) {
  for (const auto& request : list) {
    if (request->Name() == name) return request;
  }
  return nullptr;
}

// Adds the callback to a download of that name still waiting for its item; false when there is
// none to join (or no callback).
template <class List, class Callback>
bool JoinInFlight(const List& list, const std::string& name, Callback& callback) {
  auto existing = FindByName(list, name);
  if (!existing || !existing->IsWaitingForCallback() || !callback) return false;
  existing->Callbacks().push_back(std::move(callback));
  return true;
}

// Holds a request made before the lists arrive, joining a held one of the same name.
template <class List, class Callback>
void HoldUntilListsArrive(List& list, const std::string& name, Callback callback) {
  if (auto pending = FindByName(list, name)) {
    if (callback) pending->Callbacks().push_back(std::move(callback));
    return;
  }
  using Request = typename List::value_type::element_type;
  list.push_back(std::make_shared<Request>(name, std::move(callback)));
}

// A routine run on the framework's scheduler, to be awaited with engine::WaitUntilDone.
struct ScheduledStep {
  std::shared_ptr<IRoutineHandle> handle;
  bool IsDone() const {
    const RoutineState state = handle->State();
    return state == RoutineState::Stopped || state == RoutineState::Finished;
  }
};

// Stops with `owner`, so no step outlives the handler it works for.
std::shared_ptr<ScheduledStep> Schedule(engine::Routine routine, engine::Component& owner) {
  return std::make_shared<ScheduledStep>(
      ScheduledStep{Execute::Routine(std::move(routine), owner)});
}

}  // namespace

void VersionHandler::OnAwake() {
  (void)kRegistered;
  dataPath_ = engine::Application::persistentDataPath();
  shouldCacheText_ = true;
  hasLoadedVersions_ = false;
  alwaysLoadFromWeb_ = false;
  bufferedTextures_.clear();
  downloadingTextures_.clear();
  bufferedAssetBundles_.clear();
  bufferedVideos_.clear();
  bufferedAudioClips_.clear();
  bufferedTexts_.clear();
  cachedTexts_.clear();
  cdnPath_ = ContentLayout::WebRoot(Backend::BackendSettings::Current().contentHostRoot,
                                    JSMediator::URLData());
  ftpPath_ = ContentMirrorSettings::Load().RootUrl();
}

// ---------------------------------------------------------------- requests

void VersionHandler::GetText(const std::string& name, TextCallback callback) {
  if (!hasLoadedVersions_) {
    if (TextRequest pending = FindByName(bufferedTexts_, name)) {
      if (callback) pending->Callbacks().push_back(std::move(callback));
    } else {
      bufferedTexts_.push_back(std::make_shared<VersionedText>(name, std::move(callback)));
    }
    return;
  }
  if (TextRequest cached = FindByName(cachedTexts_, name); cached && callback) {
    if (cached->IsWaitingForCallback()) {
      cached->Callbacks().push_back(std::move(callback));
      return;
    }
    if (cached->Resource()) {
      callback(cached->Resource());
      return;
    }
  }
  StartText(std::make_shared<VersionedText>(name, std::move(callback)));
}

void VersionHandler::GetVideo(const std::string& name, VideoCallback callback) {
  VideoRequest existing = FindByName(bufferedVideos_, name);
  if (!hasLoadedVersions_) {
    if (existing) {
      if (callback) existing->Callbacks().push_back(std::move(callback));
    } else {
      bufferedVideos_.push_back(std::make_shared<VersionedVideo>(name, std::move(callback)));
    }
    return;
  }
  if (existing && existing->IsWaitingForCallback() && callback) {
    existing->Callbacks().push_back(std::move(callback));
    return;
  }
  StartVideo(std::make_shared<VersionedVideo>(name, std::move(callback)));
}

void VersionHandler::GetAudioClip(const std::string& audioName,
                                  const std::optional<std::string>& language,
                                  AudioClipCallback callback) {
  if (!hasLoadedVersions_) {
    for (const AudioRequest& pending : bufferedAudioClips_) {
      if (pending->Name() == audioName && (!language || pending->Language() == language)) {
        if (callback) pending->Callbacks().push_back(std::move(callback));
        return;
      }
    }
    bufferedAudioClips_.push_back(
        std::make_shared<VersionedAudioClip>(audioName, language, std::move(callback)));
    return;
  }
  // Only a download can still bring the clip; a request answered with nothing earlier is done.
  if (JoinInFlight(downloadingAudioClips_, audioName, callback)) return;
  StartAudioClip(std::make_shared<VersionedAudioClip>(audioName, language, std::move(callback)));
}

engine::Routine VersionHandler::WaitForGetText(std::string name) {
  auto result = std::make_shared<std::optional<std::string>>();
  GetText(name, [result](const std::optional<std::string>& text) {
    if (text) *result = text;
  });
  auto arrived = [result] { return result->has_value(); };
  if (!arrived()) co_await engine::WaitUntil(arrived);
  co_yield std::string(**result);
}

// ---------------------------------------------------------------- version lists

void VersionHandler::GetVersions() { StartRoutine(ReadVersions(), "ReadVersions"); }

engine::WebRequest::Ptr VersionHandler::SendVersionsRequest() {
  const std::string url = GetBaseUrl() + Versions::kFileName;
  auto request = engine::WebRequest::Get(url);
  // Without a configured mirror the FTP try fails at once.
  if (useFtp_ && ftpPath_.empty()) return nullptr;
  request->Send();
  return request;
}

engine::Routine VersionHandler::ReadVersions() {
  auto request = SendVersionsRequest();
  if (request) co_await engine::WaitUntilDone(request);
  bool fromFtp = useFtp_;
  if (!request || !Delivered(*request)) {
    engine::Debug::LogWarning(
        "FAILED TO DOWNLOAD VERSIONS FILE FROM FTP! ATTEMPTING ONLINE SERVERS INSTEAD...");
    useFtp_ = false;
    fromFtp = false;
    request = SendVersionsRequest();
    engine::Debug::Log("Request: " + ForLog(request->Url()));
    co_await engine::WaitUntilDone(request);
    if (!Delivered(*request)) {
      engine::Debug::LogError("FAILED TO DOWNLOAD VERSION FILE!\n" + request->Text() + "\n" +
                              request->Error());
      DownloadError.Invoke();
      co_return;
    }
  }
  const std::string body = request->TextWithoutBom();
  engine::Debug::Log(std::string(fromFtp ? "DOWNLOADED VERSIONS FILE FROM FTP!"
                                         : "DOWNLOADED VERSIONS FILE FROM WEB!") +
                     "\n" + body);
  auto server = Versions::Parse(body, ForLog(request->Url()));
  if (!server) {
    engine::Debug::LogError("VersionHandler: the server's versions file cannot be read: " +
                            server.Error());
    co_return;
  }
  serverVersions_ = std::move(*server);
  ReadLocalVersions();
  hasLoadedVersions_ = true;
  ClearBuffer();
  VersionsRead.Invoke();
}

void VersionHandler::ReadLocalVersions() {
  const std::string path = GetDataPath(Versions::kFileName);
  std::optional<std::string> text;
  std::string source = path;
  if (engine::Files::Exists(path)) {
    auto read = engine::Files::ReadAllText(path);
    if (read) {
      text = std::move(*read);
    } else {
      engine::Debug::LogWarning("VersionHandler: cannot read " + path + " (" + read.Error() + ")");
    }
  } else {
    source = JSMediator::ModuleName() + "/Versions";
    text = engine::Resources::LoadText(source);
  }
  localVersions_ = Versions{};
  if (!text || text->empty()) return;
  auto local = Versions::Parse(*text, source);
  if (local) {
    localVersions_ = std::move(*local);
  } else {
    // A damaged device list only costs downloads: every versioned item is fetched again.
    engine::Debug::LogWarning("VersionHandler: " + local.Error() + "; starting an empty list");
  }
}

void VersionHandler::ClearBuffer() {
  for (const TextureRequest& request : std::vector<TextureRequest>(bufferedTextures_))
    StartTexture(request);
  for (const AudioRequest& request : std::vector<AudioRequest>(bufferedAudioClips_))
    StartAudioClip(request);
  for (const BundleRequest& request : std::vector<BundleRequest>(bufferedAssetBundles_))
    StartAssetBundle(request, true);
  for (const TextRequest& request : std::vector<TextRequest>(bufferedTexts_)) StartText(request);
  for (const VideoRequest& request : std::vector<VideoRequest>(bufferedVideos_))
    StartVideo(request);
}

int VersionHandler::GetVersion(const std::optional<Versions>& versions, const std::string& name,
                               const std::optional<std::string>& language) {
  if (!versions) return 0;
  for (const BrisdalVersion& entry : versions->entries) {
    if (IsCorrectVersion(name, language, entry)) return entry.VersionNumber;
  }
  return 0;
}

bool VersionHandler::IsCorrectVersion(const std::string& resourceName,
                                      const std::optional<std::string>& language,
                                      const BrisdalVersion& version) {
  return version.Name && *version.Name == resourceName &&
         (!language || !version.Language || *language == *version.Language);
}

int VersionHandler::GetServerVersion(const std::string& resourceName,
                                     const std::optional<std::string>&) const {
  const BrisdalVersion* entry =
      serverVersions_ ? serverVersions_->GetVersion(resourceName) : nullptr;
  return entry ? entry->VersionNumber : 0;
}

int VersionHandler::GetLocalVersion(const std::string& resourceName,
                                    const std::optional<std::string>&) const {
  const BrisdalVersion* entry = localVersions_ ? localVersions_->GetVersion(resourceName) : nullptr;
  return entry ? entry->VersionNumber : 0;
}

bool VersionHandler::ShouldDownloadResource(const std::string& resourceName,
                                            const std::optional<std::string>& language) const {
  if (!engine::Application::isPlaying() || !serverVersions_ || serverVersions_->empty())
    return false;
  if (alwaysLoadFromWeb_) return true;
  const int server = GetServerVersion(resourceName, language);
  if (server <= 0) return false;
  return server != GetLocalVersion(resourceName, language);
}

void VersionHandler::UpdateLocalVersion(const std::string& resourceName,
                                        const std::optional<std::string>&) {
  if (const BrisdalVersion* server = ServerEntry(resourceName)) {
    if (!localVersions_) localVersions_ = Versions{};
    auto& local = localVersions_->entries;
    const BrisdalVersion copy = *server;
    auto old = std::find_if(local.begin(), local.end(), [&](const BrisdalVersion& entry) {
      return entry.Name && *entry.Name == resourceName;
    });
    if (old != local.end()) local.erase(old);
    local.push_back(copy);
  }
  SaveVersions();
}

bool VersionHandler::SaveVersions() const {
  const std::string path = GetDataPath(Versions::kFileName);
  const Versions empty;
  const std::string xml = (localVersions_ ? *localVersions_ : empty).ToXml();
  engine::Status written = engine::Files::WriteAllTextAtomic(path, xml);
  if (!written) {
    engine::Debug::LogError("VersionHandler: cannot write " + path + ": " + written.Error());
    return false;
  }
  return true;
}

void VersionHandler::OnApplicationQuit() {
  if (hasLoadedVersions_) SaveVersions();
}

// ---------------------------------------------------------------- layout

std::string VersionHandler::GetBaseUrl() const {
  return (useFtp_ ? ftpPath_ : cdnPath_) + ContentLayout::ModuleFolder();
}

std::string VersionHandler::GetUrlFor(const std::string& resourceName,
                                      const std::string& versionPath) const {
  std::string url = GetBaseUrl() + versionPath;
  if (!useFtp_) url += "?version=" + std::to_string(GetServerVersion(resourceName));
  return url;
}

std::string VersionHandler::GetDataPath(const std::string& versionPath) const {
  return dataPath_ + "/" + ContentLayout::ModuleFolder() + versionPath;
}

std::string VersionHandler::GetResourcePath(const std::string& versionPath) const {
  return JSMediator::ModuleName() + "/" + versionPath;
}

const BrisdalVersion* VersionHandler::ServerEntry(const std::string& name) const {
  return serverVersions_ ? serverVersions_->GetVersion(name) : nullptr;
}

bool VersionHandler::Delivered(const engine::WebRequest& request) {
  return request.IsDone() && !request.IsNetworkError() && !request.IsHttpError() &&
         !ContentLayout::IsBlobNotFound(request.Text());
}

bool VersionHandler::WriteToDevice(const std::string& path,
                                   const std::vector<std::uint8_t>& bytes) const {
  engine::Status written = engine::Files::WriteAllBytesAtomic(path, bytes);
  if (!written)
    engine::Debug::LogError("VersionHandler: cannot write " + path + ": " + written.Error());
  return static_cast<bool>(written);
}

void VersionHandler::Debug(const std::string& line) const {
  if (debug) engine::Debug::Log(line);
}

// ---------------------------------------------------------------- texts

void VersionHandler::StartText(const TextRequest& request) {
  const BrisdalVersion* entry = ServerEntry(request->Name());
  if (shouldCacheText_) cachedTexts_.push_back(request);
  if (!entry) {
    ResolveText(request, false);
    return;
  }
  request->SetVersionPath(entry->Path.value_or(""));
  if (ShouldDownloadResource(request->Name())) {
    StartRoutine(DownloadText(request), "DownloadText");
  } else {
    ResolveText(request, true);
  }
}

void VersionHandler::ResolveText(const TextRequest& request, bool fallbackToWeb) {
  if (request->VersionPath().empty())
    request->SetVersionPath(VersionedText::DefaultPath(request->Name()));
  const std::string path = GetDataPath(request->VersionPath());
  if (engine::Files::Exists(path)) {
    if (auto text = engine::Files::ReadAllText(path)) {
      request->SetResource(std::move(*text));
      return;
    } else {
      engine::Debug::LogWarning("VersionHandler: cannot read " + path + " (" + text.Error() + ")");
    }
  }
  const std::string resourcePath =
      VersionedText::ResourcePath(JSMediator::ModuleName(), request->Name());
  Debug("Loading resource as text-asset " + request->Name() + " from resources: " + resourcePath);
  std::optional<std::string> text = engine::Resources::LoadText(resourcePath);
  if (!text) Leave(cachedTexts_, request);
  request->SetResource(text);
  engine::Debug::Log("Got text from resources: " + request->Name() + " " + text.value_or("") + " " +
                     (fallbackToWeb ? "True" : "False"));
  if (fallbackToWeb && !text) StartRoutine(DownloadText(request), "DownloadText");
}

engine::Routine VersionHandler::DownloadText(TextRequest request) {
  const std::string url = GetUrlFor(request->Name(), request->VersionPath());
  Debug("Download versioned text: " + ForLog(url));
  auto web = engine::WebRequest::Get(url);
  web->Send();
  co_await engine::WaitUntilDone(web);
  std::optional<std::string> text;
  if (Delivered(*web)) {
    text = web->Text();
    if (!text->empty() && WriteToDevice(GetDataPath(request->VersionPath()), web->Data()))
      UpdateLocalVersion(request->Name());
  } else {
    engine::Debug::LogWarning("VersionHandler: download of " + request->Name() + " failed (" +
                              (web->Error().empty() ? "BlobNotFound" : web->Error()) + ")");
    const std::string cached = GetDataPath(request->VersionPath());
    if (engine::Files::Exists(cached)) {
      if (auto read = engine::Files::ReadAllText(cached)) {
        engine::Debug::LogWarning("VersionHandler: using the cached copy of " + request->Name());
        text = std::move(*read);
      }
    }
  }
  request->SetResource(std::move(text));
}

// ---------------------------------------------------------------- videos

void VersionHandler::StartVideo(const VideoRequest& request) {
  const BrisdalVersion* entry = ServerEntry(request->Name());
  if (entry) {
    request->SetVersionPath(entry->Path.value_or(""));
    if (ShouldDownloadResource(request->Name())) {
      StartRoutine(DownloadVideo(request), "DownloadVideo");
      return;
    }
  }
  ResolveVideo(request);
}

void VersionHandler::ResolveVideo(const VideoRequest& request) {
  if (request->VersionPath().empty())
    request->SetVersionPath(VersionedVideo::DefaultPath(request->Name()));
  const std::string path = GetDataPath(request->VersionPath());
  if (engine::Files::Exists(path)) {
    request->SetResource(path);
    return;
  }
  request->SetResource(VersionedVideo::ResourcePath(JSMediator::ModuleName(), request->Name()));
}

engine::Routine VersionHandler::DownloadVideo(VideoRequest request) {
  Join(bufferedVideos_, request);
  const std::string url = GetUrlFor(request->Name(), request->VersionPath());
  const std::string path = GetDataPath(request->VersionPath());
  // Playback streams from the host while the file is fetched for later runs.
  request->SetResource(url);
  // The file handler moves the file into place only when the whole reply arrived.
  auto web = engine::WebRequest::GetFile(url, path);
  web->Send();
  co_await engine::WaitUntilDone(web);
  if (!web->IsNetworkError() && !web->IsHttpError()) {
    UpdateLocalVersion(request->Name());
    Debug("Video downloaded: " + request->Name());
  } else {
    engine::Debug::LogWarning("VersionHandler: download of video " + request->Name() + " failed (" +
                              web->Error() + ")");
  }
  Leave(bufferedVideos_, request);
}

// ---------------------------------------------------------------- audio clips

void VersionHandler::StartAudioClip(const AudioRequest& request) {
  const BrisdalVersion* entry = nullptr;
  if (serverVersions_) {
    for (const BrisdalVersion& candidate : serverVersions_->entries) {
      if (IsCorrectVersion(request->Name(), request->Language(), candidate)) {
        entry = &candidate;
        break;
      }
    }
  }
  if (!entry) {
    engine::Debug::LogError("Couldn't find clip on server: " + request->Name());
    ResolveAudioClip(request, false);
    return;
  }
  request->SetVersionPath(entry->Path.value_or(""));
  if (ShouldDownloadResource(request->Name(), request->Language())) {
    StartRoutine(DownloadAudioClip(request), "DownloadAudioClip");
  } else {
    ResolveAudioClip(request, true);
  }
}

void VersionHandler::ResolveAudioClip(const AudioRequest& request, bool fallbackToWeb) {
  if (request->VersionPath().empty())
    request->SetVersionPath(VersionedAudioClip::DefaultPath(request->Name(), request->Language()));
  const std::string path = GetDataPath(request->VersionPath());
  if (engine::Files::Exists(path)) {
    Debug("Get audioclip from disk: " + path);
    // Compressed clips are not decoded on the device; a file that does not decode is nothing.
    engine::AudioClipPtr clip;
    if (path.find(".mp3") == std::string::npos) clip = Decoded(engine::AudioClip::LoadFile(path));
    request->SetResource(clip);
    return;
  }
  const std::string resourcePath = VersionedAudioClip::ResourcePath(
      JSMediator::ModuleName(), request->Name(), request->Language());
  engine::AudioClipPtr clip = engine::AudioClip::LoadResource(resourcePath);
  Debug("Get audioclip from resources: " + resourcePath + " " + (clip ? clip->Name() : "null"));
  // Marked as fetching before the answer of nothing, so a listener can tell it is not final.
  const bool download = fallbackToWeb && !clip;
  if (download) Join(downloadingAudioClips_, request);
  request->SetResource(clip);
  if (download) StartRoutine(DownloadAudioClip(request), "DownloadAudioClip");
}

bool VersionHandler::IsFetchingAudioClip(const std::string& audioName) const {
  return FindByName(downloadingAudioClips_, audioName) != nullptr;
}

engine::Routine VersionHandler::DownloadAudioClip(AudioRequest request) {
  Join(bufferedAudioClips_, request);
  Join(downloadingAudioClips_, request);
  if (request->VersionPath().find(".wav") == std::string::npos) {
    Leave(bufferedAudioClips_, request);
    Leave(downloadingAudioClips_, request);
    request->SetResource(nullptr);
    co_return;
  }
  const std::string url = GetUrlFor(request->Name(), request->VersionPath());
  engine::Debug::Log("Download audioclip: " + ForLog(url));
  auto web = engine::WebRequest::Get(url);
  web->Send();
  co_await engine::WaitUntilDone(web);
  engine::AudioClipPtr clip;
  if (!Delivered(*web)) {
    engine::Debug::LogError("Failed to fetch audio clip! " + web->Error());
  } else {
    clip = Decoded(engine::AudioClip::LoadBytes(request->Name(), web->Data()));
    if (!clip) {
      engine::Debug::LogError("Failed to create audio clip from WWW data!");
    } else if (WriteToDevice(GetDataPath(request->VersionPath()), web->Data())) {
      // Only bytes that made a clip are cached, so a damaged file is fetched again next time.
      UpdateLocalVersion(request->Name(), request->Language());
    }
  }
  Leave(bufferedAudioClips_, request);
  Leave(downloadingAudioClips_, request);
  request->SetResource(clip);
}

// ---------------------------------------------------------------- pictures

void VersionHandler::GetTexture(const std::string& name, TextureCallback callback) {
  if (!hasLoadedVersions_) {
    HoldUntilListsArrive(bufferedTextures_, name, std::move(callback));
    return;
  }
  // Only a download can still bring the item; a request answered with nothing earlier is done.
  if (JoinInFlight(downloadingTextures_, name, callback)) return;
  StartTexture(std::make_shared<VersionedTexture>(name, std::move(callback)));
}

void VersionHandler::StartTexture(const TextureRequest& request) {
  const BrisdalVersion* entry = ServerEntry(request->Name());
  if (!entry) {
    ResolveTexture(request, false);
    return;
  }
  request->SetVersionPath(entry->Path.value_or(""));
  if (ShouldDownloadResource(request->Name())) {
    StartRoutine(DownloadTexture(request), "DownloadTexture");
  } else {
    ResolveTexture(request, true);
  }
}

engine::Texture2DPtr VersionHandler::TextureFromDisk(const std::string& path) const {
  auto bytes = engine::Files::ReadAllBytes(path);
  if (!bytes) {
    engine::Debug::LogWarning("VersionHandler: cannot read " + path + " (" + bytes.Error() + ")");
    return nullptr;
  }
  engine::Texture2DPtr texture = VersionedTexture::Decode(path, *bytes);
  if (!texture)
    engine::Debug::LogWarning("VersionHandler: " + path + " is not a PNG or JPEG picture");
  return texture;
}

void VersionHandler::ResolveTexture(const TextureRequest& request, bool fallbackToWeb) {
  if (request->VersionPath().empty())
    request->SetVersionPath(VersionedTexture::DefaultPath(request->Name()));
  const std::string path = GetDataPath(request->VersionPath());
  if (engine::Files::Exists(path)) {
    Debug("Get texture from disk: " + path);
    request->SetResource(TextureFromDisk(path));
    return;
  }
  const std::string resourcePath =
      VersionedTexture::ResourcePath(JSMediator::ModuleName(), request->Name());
  Debug("Loading texture from resources: " + resourcePath);
  engine::Texture2DPtr texture;
  if (auto bytes = engine::Resources::LoadBytes(resourcePath, {".png", ".jpg", ".jpeg"})) {
    texture = VersionedTexture::Decode(resourcePath, *bytes);
    if (!texture)
      engine::Debug::LogWarning("VersionHandler: the built-in picture " + resourcePath +
                                " is not a PNG or JPEG picture");
  }
  request->SetResource(texture);
  if (fallbackToWeb && !texture) StartRoutine(DownloadTexture(request), "DownloadTexture");
}

engine::Routine VersionHandler::DownloadTexture(TextureRequest request) {
  Join(bufferedTextures_, request);
  Join(downloadingTextures_, request);
  const std::string url = GetUrlFor(request->Name(), request->VersionPath());
  const std::string path = GetDataPath(request->VersionPath());
  Debug("Download texture: " + ForLog(url));
  auto web = engine::WebRequest::GetTexture(url);
  web->Send();
  co_await engine::WaitUntilDone(web);
  engine::Texture2DPtr texture;
  if (Delivered(*web)) {
    texture = VersionedTexture::Decode(request->VersionPath(), web->Data());
    Debug("Texture downloaded: " + request->Name() + " " + (texture ? texture->Name() : "null"));
  }
  if (texture) {
    // Kept in the encoding its path names; a picture served in the other encoding is kept as it
    // came, as nothing here converts between the two.
    const bool jpeg = request->VersionPath().find(".jpg") != std::string::npos;
    std::optional<engine::Bytes> encoded = jpeg ? texture->EncodeToJPG() : texture->EncodeToPNG();
    if (WriteToDevice(path, encoded ? *encoded : texture->EncodedBytes()))
      UpdateLocalVersion(request->Name());
  } else {
    engine::Debug::LogWarning("VersionHandler: download of picture " + request->Name() +
                              " failed (" + (web->Error().empty() ? "BlobNotFound" : web->Error()) +
                              ")");
    if (engine::Files::Exists(path)) {
      texture = TextureFromDisk(path);
      if (texture)
        engine::Debug::LogWarning("VersionHandler: using the cached copy of " + request->Name());
    }
  }
  Leave(bufferedTextures_, request);
  Leave(downloadingTextures_, request);
  request->SetResource(texture);
}

// ---------------------------------------------------------------- bundles

void VersionHandler::GetAssetBundle(const std::string& bundleName, AssetBundleCallback callback,
                                    bool fallbackToWeb) {
  if (JoinInFlight(bufferedAssetBundles_, bundleName, callback)) return;
  StartAssetBundle(std::make_shared<VersionedAssetBundle>(bundleName, std::move(callback)),
                   fallbackToWeb);
}

float VersionHandler::Progress() const { return bundleRequest_ ? bundleRequest_->Progress() : 0; }

void VersionHandler::StartAssetBundle(const BundleRequest& request, bool fallbackToWeb) {
  if (const BrisdalVersion* entry = ServerEntry(request->Name())) {
    request->SetVersionPath(entry->Path.value_or(""));
    if (ShouldDownloadAsset(request->Name())) {
      Execute::Routine(DownloadAssetBundle(request), *this);
      return;
    }
  }
  Execute::Routine(GetAssetBundleFromDisk(request, fallbackToWeb), *this);
}

engine::Routine VersionHandler::GetAssetBundleFromDisk(BundleRequest request, bool fallbackToWeb) {
  if (request->VersionPath().empty()) request->SetVersionPath(request->Name());
  const std::string path = GetDataPath(request->VersionPath());
  const bool onDevice = engine::Files::Exists(path);
  if (onDevice) {
    if (AssetBundlePtr bundle = engine::AssetBundle::LoadFromFile(path)) {
      request->SetResource(std::move(bundle));
      co_return;
    }
    engine::Debug::Log("Failed to load AssetBundle!");
  }
  if (fallbackToWeb) {
    auto download = Schedule(DownloadAssetBundle(request), *this);
    if (!download->IsDone()) co_await engine::WaitUntilDone(download);
    // For a file that was missing, the download's own answer (or DownloadError) is the last word.
    if (!onDevice) co_return;
  }
  if (request->IsWaitingForCallback()) request->SetResource(nullptr);
}

engine::Routine VersionHandler::DownloadAssetBundle(BundleRequest request) {
  Join(bufferedAssetBundles_, request);
  const std::string url = GetUrlFor(request->Name(), request->VersionPath());
  Debug("Download asset bundle: " + ForLog(url));
  // Streamed to disk; the file handler moves the file into place only once the whole reply
  // arrived, so a broken download leaves no partial bundle behind.
  auto web = engine::WebRequest::GetFile(url, GetDataPath(request->VersionPath()));
  bundleRequest_ = web;
  web->Send();
  co_await engine::WaitUntilDone(web);
  if (!web->IsNetworkError() && !web->IsHttpError()) {
    auto load = Schedule(GetAssetBundleFromDisk(request, false), *this);
    if (!load->IsDone()) co_await engine::WaitUntilDone(load);
    // Recorded only once it loads, so a reply that is not a bundle is fetched again next time.
    if (request->Resource()) UpdateLocalVersion(request->Name());
  } else {
    engine::Debug::LogError("Failed to download asset bundle: " + web->Error());
    DownloadError.Invoke();
  }
  Leave(bufferedAssetBundles_, request);
}

}  // namespace Core::Utilities
