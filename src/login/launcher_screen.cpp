/*
 * Drives the browser launcher from first frame to scene load. Start launches Run, one routine that
 * awaits its steps in turn: ids from the hosting page, versions, slides, text resources, bundles.
 * The order matters, because the version step fills the tables the bundle step reads and sets the
 * file total that the later steps count towards. Slides and the finished flag meet in
 * CheckStartReady, which opens the way to DoStart; from there the paths, with or without a
 * full-screen choice, end in SaveAndStartGame and DoSaveAndStart. The view sees state through the
 * observables written with Put, and starting_ keeps a second start from running beside the first.
 */
#include "login/launcher_screen.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>

#include "app/app_log.h"
#include "app/config.h"
#include "app/data_carrier.h"
#include "app/persistent_call.h"
#include "backend/playthroughs/session_manager.h"
#include "dialogs/dialog_cache.h"
#include "engine/core/application.h"
#include "engine/core/asset_bundle.h"
#include "engine/core/debug.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/host/host_page.h"
#include "engine/ui/button.h"
#include "engine/web/legacy_web_request.h"
#include "engine/web/web_utility.h"
#include "foundation/observed_property.h"
#include "foundation/texts.h"
#include "foundation/web_request_extensions.h"
#include "login/older_requests.h"
#include "login/session_start_reply.h"
#include "ui/panels/transition_animation_controller.h"
#include "ui/widgets/localized_ui_text.h"
#include "ui/widgets/scene_field_readers.h"

namespace Core {
namespace {

using engine::LegacyWebRequest;
using Request = std::shared_ptr<LegacyWebRequest>;

void Info(const std::string& member, const std::string& message) {
  OlderRequests::LogInfo("LauncherScreen." + member, message);
}
void Warn(const std::string& member, const std::string& message) {
  OlderRequests::LogWarning("LauncherScreen." + member, message);
}
void Error(const std::string& member, const std::string& message) {
  OlderRequests::LogError("LauncherScreen." + member, message);
}

// Handed to Fetch as a function, not as a value, so a repeated request gets a newly made query
// value instead of the first one again.
std::string TimeQuery() { return OlderRequests::RandomQueryValue(); }

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

std::string Tr(const std::string& key) { return Utilities::Texts::Instance().GetText(key); }

using PropertyBindingSystem::ObservedProperty;

// The constant exists for its side effect: initialising it runs the lambda, which registers the
// type before any code asks for it by name. Field names are what scene data refers to and property
// names are what the view binds, so renaming a string here breaks those references without a
// compile error.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<LauncherScreen>("Core.LauncherScreen")
      .BaseType<PropertyBindingSystem::ObservableBehaviour>()
      .Field("overrideCompanyName", &LauncherScreen::overrideCompanyName)
      .Field("overrideSceneName", &LauncherScreen::overrideSceneName)
      .Field("portalWebRoot", &LauncherScreen::portalWebRoot)
      .Field("portalPageAddress", &LauncherScreen::portalPageAddress)
      .Field("bundleSuffix", &LauncherScreen::bundleSuffix)
      .Field("statusText", Gui::ComponentRefField(&LauncherScreen::statusText))
      .Field("fullscreenQuestionPanel",
             Gui::ComponentRefField(&LauncherScreen::fullscreenQuestionPanel))
      .Field("selectFullscreenButton",
             Gui::ComponentRefField(&LauncherScreen::selectFullscreenButton))
      .Field("selectWindowedButton", Gui::ComponentRefField(&LauncherScreen::selectWindowedButton))
      .Property(ObservedProperty("DownloadPercentage", "Single",
                                 &LauncherScreen::DownloadPercentage))
      .Property(ObservedProperty("DownloadText", "String", &LauncherScreen::DownloadText))
      .Property(ObservedProperty("ShowMainPanel", "Boolean", &LauncherScreen::ShowMainPanel))
      .Property(ObservedProperty("ShowButtons", "Boolean", &LauncherScreen::ShowButtons))
      .Property(ObservedProperty("ShowImage", "Boolean", &LauncherScreen::ShowImage))
      .Property(ObservedProperty("MainSprite", "Sprite", &LauncherScreen::MainSprite))
      .Property(ObservedProperty("ShowLoadingLogo", "Boolean", &LauncherScreen::ShowLoadingLogo))
      .Property(ObservedProperty("ShowFullscreen", "Boolean", &LauncherScreen::ShowFullscreen))
      .Property(ObservedProperty("ShowFullscreenInfo", "Boolean",
                                 &LauncherScreen::ShowFullscreenInfo))
      .Property(ObservedProperty("CanGoPrevious", "Boolean", &LauncherScreen::CanGoPrevious))
      .Property(ObservedProperty("CanGoNext", "Boolean", &LauncherScreen::CanGoNext))
      .Property(ObservedProperty("CanStart", "Boolean", &LauncherScreen::CanStart));
  using Call = void (LauncherScreen::*)();
  const std::pair<const char*, Call> entries[] = {
      {"OnPrevious", &LauncherScreen::OnPrevious},
      {"OnNext", &LauncherScreen::OnNext},
      {"OnStart", &LauncherScreen::OnStart},
      {"OnStartFullscreenInfo", &LauncherScreen::OnStartFullscreenInfo}};
  // These entries take no argument, so the value passed with the call is dropped. The member
  // pointer is captured by copy because the table it comes from is local to this lambda.
  for (const auto& [name, call] : entries) {
    PersistentCall::RegisterMethod<LauncherScreen>(
        name, [call](LauncherScreen& screen, const engine::Value&) { (screen.*call)(); });
  }
  return true;
}();

}  // namespace

LauncherScreen::LauncherScreen() = default;

// Puts the screen into its state before the downloads: logo shown, no slide, start and paging
// disabled. Run relies on images_ being empty here, since DownloadImages only appends.
void LauncherScreen::Awake() {
  StatusText.clear();
  Title.clear();
  Put(downloadPercentage_, 0.0f);
  Put(downloadText_, std::string("0%"));
  DownloadFinished = false;
  Put(canGoNext_, false);
  Put(canStart_, false);
  Put(canGoPrevious_, false);
  Put(showLoadingLogo_, true);
  Put(showImage_, false);
  Put(showButtons_, false);
  images_.clear();
  // Version 1 is the fallback for the required bundles, so they can be asked for even when the
  // version document is missing or unreadable. The audio keys are "audio_" plus the language name,
  // which is how DownloadBundleResources looks them up.
  versions_ = {{"scene", 1}, {"audio_norwegian", 1}, {"audio_english", 1}, {"characters", 1}};
  extraVersions_.clear();
  Put(showMainPanel_, true);
  ShowLoading = true;
  calculateTimer_ = 1;
  // The click handlers hold a Ref and test it before the call, so a click that comes after this
  // component is gone does nothing.
  engine::Ref<LauncherScreen> self(this);
  // An id of 0 means no listener is attached. The test keeps a repeated Awake from attaching a
  // second one, which would run the choice twice per click.
  if (selectFullscreenButton && fullscreenListener_ == 0) {
    fullscreenListener_ = selectFullscreenButton->onClick.Add([self] {
      if (self) self->UserSelectedFullScreenMode();
    });
  }
  if (selectWindowedButton && windowedListener_ == 0) {
    windowedListener_ = selectWindowedButton->onClick.Add([self] {
      if (self) self->UserSelectedWindowedMode();
    });
  }
}

void LauncherScreen::Start() { StartRoutine(Run(), "Start"); }

engine::Routine LauncherScreen::Run() {
  // An empty portalWebRoot leaves the data root as it already is.
  JSMediator::SetURLData(portalWebRoot.empty() ? JSMediator::URLData() : portalWebRoot);
  currentImageIndex_ = -1;
  // The page answers through the session context's receivers.
  while (JSMediator::UserDataId() == 0 || JSMediator::CompanyId() == 0 ||
         JSMediator::ScheduleId() == 0) {
    // Asked again on each pass, with no limit on the number of passes, because the page may not be
    // able to answer yet. An id of 0 counts as not handed over, and one missing id out of the
    // three keeps the loop going.
    engine::HostPage::CallFunction("GetPlayerId");
    co_await engine::WaitForSeconds(kPagePollSeconds);
  }
  CheckLanguage();
  // Must be settled before the first download, since DataUrl builds its paths from CompanyName.
  CompanyName = overrideCompanyName.empty() ? JSMediator::CompanyName().value_or("")
                                            : overrideCompanyName;
  // An unset currentLanguage_ differs from any string, even an empty one. CheckLanguage skips an
  // empty language, so this is where that case is still applied; after CheckLanguage has stored a
  // language the two are equal and nothing is loaded twice.
  if (currentLanguage_ != JSMediator::Language()) {
    Utilities::Texts::Instance().SetLanguage(JSMediator::Language(), true);
    currentLanguage_ = JSMediator::Language();
  }
  co_await StartRoutine(DownloadVersions(), "DownloadVersions");
  CalculateLoading();
  co_await StartRoutine(DownloadImages(), "DownloadImages");
  SetStatusText("");
  co_await StartRoutine(DownloadTextResources(), "DownloadTextResources");
  co_await StartRoutine(DownloadBundleResources(), "DownloadBundleResources");
  // Set before CheckStartReady, which reads it. A learner already on the last slide gets the start
  // button from this call, without having to page again.
  DownloadFinished = true;
  CheckStartReady();
}

void LauncherScreen::CheckLanguage() {
  if (currentLanguage_ || JSMediator::Language().empty()) return;
  Utilities::Texts::Instance().SetLanguage(JSMediator::Language(), true);
  currentLanguage_ = JSMediator::Language();
}

// Joins the parts without adding a slash at either end: the data root must end in one and the path
// must begin with one. With root "/", company "acme" and module "mod", "/texts?time=" becomes
// "/data/acme/mod/texts?time=".
std::string LauncherScreen::DataUrl(const std::string& path) const {
  return JSMediator::URLData() + "data/" + CompanyName + "/" + JSMediator::ModuleName() + path;
}

// The string and the function are taken by value because the routine outlives the call expression
// that created them. The result goes through a pointer, so the caller has to keep that variable
// alive until the routine ends; the callers here do so by awaiting it at once.
engine::Routine LauncherScreen::Fetch(std::string path, std::function<std::string()> query,
                                      int attempts, bool highPriority, Request* arrived) {
  *arrived = nullptr;
  int failures = 0;
  while (attempts == 0 || failures < attempts) {
    // A new request object per attempt, with query() called again, so a failed answer is not
    // reused.
    auto request = std::make_shared<LegacyWebRequest>(
        DataUrl(path) + query(),
        highPriority ? engine::WebRequestPriority::High : engine::WebRequestPriority::Normal);
    // Makes this request the one Update looks for; without a current download the progress is not
    // refreshed there.
    SetCurrentDownload(request);
    {
      auto wait = OlderRequests::WaitForRequest(request, kAnswerLimitSeconds);
      co_await wait;
    }
    if (DownloadSuccess(request)) {
      *arrived = request;
      co_return;
    }
    ++failures;
    Warn("Fetch()", "no " + path + " yet (attempt " + std::to_string(failures) + ")");
    // A limited fetch goes straight to its next attempt, with no pause and no status message. With
    // attempts at 1, one failure ends the loop and the result stays null.
    if (attempts != 0) continue;
    // A required item: asked for again after a pause that grows with each failure.
    if (failures >= kSlowAfterFailures) SetStatusText("connection_slow");
    // The pause in seconds equals the failure count up to the cap: 1, 2, 3 and so on, then 10 from
    // the tenth failure onwards.
    co_await engine::WaitForSeconds(std::min<double>(failures, kMaxRetryPauseSeconds));
  }
}

// Sorts the entries into two tables: versions_ for the scene, character and audio bundles,
// extraVersions_ for additional bundle files. Other names are ignored. Parsing is finished before
// the first table is touched, so a document cut off halfway changes nothing.
bool LauncherScreen::ReadVersions(const std::string& document) {
  pugi::xml_document xml;
  const auto result = xml.load_buffer(document.data(), document.size());
  if (!result) {
    Error("DownloadVersions()", std::string("the content versions are not XML: ") +
                                    result.description() + "; the defaults stay");
    return false;
  }
  for (const auto& node : xml.select_nodes("//Version")) {
    const pugi::xml_node version = node.node();
    const std::string name = version.attribute("name").as_string();
    const std::string number = version.attribute("versionnumber").as_string();
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // "scene" and "characters" must match exactly, while "audio" may stand anywhere in the name.
    // This test comes first, so a name holding both "audio" and the bundle suffix counts as audio,
    // not as an extra.
    const bool named = name == "scene" || name == "characters" || Contains(name, "audio");
    // The check for an empty suffix is needed because an empty string is found in every name,
    // which would turn all unknown entries into extras.
    const bool extra = !named && !bundleSuffix.empty() && Contains(name, bundleSuffix);
    if (!named && !extra) continue;
    // The whole attribute has to be a number that fits 32 bits. "7a" stops before the end, an
    // empty value and an overflow set the error, and in these cases the entry is skipped so an
    // earlier value or default survives.
    if (error != std::errc() || end != number.data() + number.size()) {
      Warn("DownloadVersions()", "the version of \"" + name + "\" is no number; skipped");
      continue;
    }
    if (named) {
      versions_[name] = value;
      continue;
    }
    // A repeated name keeps its first position and takes the last value. The vector preserves
    // document order, which is the order the extras are downloaded in.
    auto it = std::find_if(extraVersions_.begin(), extraVersions_.end(),
                           [&](const auto& entry) { return entry.first == name; });
    if (it == extraVersions_.end()) {
      extraVersions_.emplace_back(name, value);
    } else {
      it->second = value;
    }
  }
  return true;
}

// Asks once only, unlike the required items, because the defaults from Awake are enough to go on
// with. ReadVersions's result can be ignored for the same reason.
engine::Routine LauncherScreen::DownloadVersions() {
  auto request = std::make_shared<LegacyWebRequest>(DataUrl("/versions?time=") + TimeQuery());
  SetCurrentDownload(request);
  {
    auto wait = OlderRequests::WaitForRequest(request, kAnswerLimitSeconds);
    co_await wait;
  }
  if (request->Error().empty()) {
    ReadVersions(Extension::WebRequestExtensions::GetText(*request));
  } else {
    Warn("DownloadVersions()", "no content versions (" + request->Error() + "); the defaults stay");
  }
  // The 8 stands for the five text resources plus the three required bundles; slides are not
  // counted. One extra in the document gives 9. Adding an item to either table means changing this
  // number, or the progress no longer ends at the total.
  SetFilesToDownload(8 + static_cast<int>(extraVersions_.size()));
}

// Slides are numbered from 1 and their count is not announced, so the first one that fails ends
// the series: if number 3 is missing, number 4 is never asked for. A module without slides is
// valid and leaves the logo on screen.
engine::Routine LauncherScreen::DownloadImages() {
  for (int n = 1; n <= kMaxSlides; ++n) {
    const std::string path = "/extras/Lysbilde" + std::to_string(n) + "_" +
                             JSMediator::Language() + ".png?time=" + TimeQuery();
    auto request = std::make_shared<LegacyWebRequest>(DataUrl(path), engine::WebRequestPriority::High);
    {
      auto wait = OlderRequests::WaitForRequest(request, kAnswerLimitSeconds);
      co_await wait;
    }
    if (!DownloadSuccess(request)) break;
    // A request can succeed and still carry something other than a picture; without a size there
    // is no rectangle to give the sprite.
    const auto size = request->TextureSize();
    if (!size) {
      Warn("DownloadImages()", "slide " + std::to_string(n) + " is no picture; the slides end");
      break;
    }
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = "Lysbilde" + std::to_string(n);
    sprite->textureName = sprite->name;
    sprite->rect = engine::Rect(0, 0, static_cast<float>(size->width),
                                static_cast<float>(size->height));
    sprite->pivot = {0.5f, 0.5f};
    images_.push_back(sprite);
    // The first slide is shown as soon as it arrives, while the others are still loading. Paging
    // stays disabled until the loop is over.
    if (n == 1) {
      ShowLoading = false;
      currentImageIndex_ = 0;
      SetImage(sprite);
      SetStatusText("");
    }
  }
  // With one slide or none there is nowhere to page to, so both the buttons and the next step stay
  // off.
  const bool several = images_.size() > 1;
  Put(canGoNext_, several);
  Put(showButtons_, several);
}

engine::Routine LauncherScreen::DownloadTextResources() {
  CalculateLoading();
  // An item without a display name is optional: asked for once.
  struct Item {
    const char* path;
    const char* nameKey;
    void (*store)(const std::string& text);
  };
  // The stores are lambdas without captures, so they convert to plain function pointers and the
  // table can be static.
  static const Item kItems[] = {
      {"/dialogs?time=", "bundle_name_dialogs",
       [](const std::string& text) { Dialogs::DialogCache::DialogsResource = text; }},
      {"/achievements?time=", "bundle_name_achievements",
       [](const std::string& text) { JSMediator::SetAchievements(text); }},
      {"/texts?time=", "bundle_name_texts",
       [](const std::string& text) { JSMediator::SetTexts(text); }},
      {"/config?time=", "bundle_name_config",
       [](const std::string& text) { Config::Instance().SetConfigResource(text); }},
      {"/gamedescription?time=", nullptr,
       [](const std::string& text) { JSMediator::SetGameDescription(text); }}};
  for (const Item& item : kItems) {
    SetCurrentDownloadName(item.nameKey ? Tr(item.nameKey) : std::string());
    const bool optional = item.nameKey == nullptr;
    Request arrived;
    // One attempt for an optional item, 0 for a required one, which makes Fetch repeat until it
    // arrives.
    co_await StartRoutine(Fetch(item.path, TimeQuery, optional ? 1 : 0, false, &arrived));
    // Only the optional item can come back null; its store is then skipped and the earlier value
    // stays.
    if (arrived) item.store(Extension::WebRequestExtensions::GetText(*arrived));
    CalculateLoading();
    // Counted even when the optional item is missing, because the total includes it.
    SetFilesDownloaded(FilesDownloaded() + 1);
  }
}

engine::Routine LauncherScreen::DownloadBundleResources() {
  const std::string language = JSMediator::Language();
  // Falls back to 1 for a name in neither the defaults nor the document, such as the audio of a
  // language other than the two listed in Awake.
  const auto version = [this](const std::string& name) {
    const auto it = versions_.find(name);
    if (it != versions_.end()) return it->second;
    Warn("DownloadBundleResources()", "no version of \"" + name + "\"; version 1 is asked for");
    return 1;
  };
  struct Bundle {
    std::string path;
    const char* nameKey;
    void (*use)(const JSMediator::Bundle& bundle);
  };
  // The version is part of the path and the query function given to Fetch is empty, so the same
  // version is requested under the same address on every attempt.
  const Bundle bundles[] = {
      {"/scene?version=" + std::to_string(version("scene")), "bundle_name_scene",
       [](const JSMediator::Bundle& bundle) { bundle->OpenScenes(); }},
      {"/characters?version=" + std::to_string(version("characters")), "bundle_name_characters",
       [](const JSMediator::Bundle& bundle) { JSMediator::SetCharacterBundle(bundle); }},
      {"/audio?language=" + language + "&version=" + std::to_string(version("audio_" + language)),
       "bundle_name_audio",
       [](const JSMediator::Bundle& bundle) { JSMediator::SetAudioBundle(bundle); }}};
  for (const Bundle& bundle : bundles) {
    SetCurrentDownloadName(Tr(bundle.nameKey));
    // A reply that is no bundle counts as missing and is asked for again.
    JSMediator::Bundle loaded;
    // Fetch with 0 attempts returns only once a request has succeeded, so this loop repeats for
    // content that arrived but could not be loaded as a bundle. The one-second pause keeps such a
    // reply from being requested without a break.
    while (!loaded) {
      Request arrived;
      co_await StartRoutine(
          Fetch(bundle.path, [] { return std::string(); }, 0, true, &arrived));
      loaded = arrived ? arrived->LoadAssetBundle() : nullptr;
      if (!loaded) co_await engine::WaitForSeconds(1);
    }
    bundle.use(loaded);
    SetFilesDownloaded(FilesDownloaded() + 1);
  }
  JSMediator::BundleList extras;
  for (const auto& [name, number] : extraVersions_) {
    SetCurrentDownloadName(Tr("bundle_name_extras"));
    const std::string path = "/extras/" + name + "?version=" + std::to_string(number);
    JSMediator::Bundle loaded;
    // Fetch makes one attempt per pass, so a failed request and a reply that cannot be loaded use
    // up the same limit. An extra that runs out is logged and left out; it does not hold up the
    // start.
    for (int attempt = 0; attempt < kExtraAttempts && !loaded; ++attempt) {
      Info("DownloadBundleResources()", "Downlading extra: " + DataUrl(path));
      Request arrived;
      co_await StartRoutine(Fetch(path, [] { return std::string(); }, 1, true, &arrived));
      if (arrived) loaded = arrived->LoadAssetBundle();
    }
    if (loaded) {
      extras.push_back(loaded);
    } else {
      Error("DownloadBundleResources()", "the extra bundle " + name + " is left out");
    }
    SetFilesDownloaded(FilesDownloaded() + 1);
  }
  // Handed over once, after the last extra, and also when the list is empty.
  JSMediator::SetExtraBundles(std::move(extras));
}

// Refreshes the progress about once a second instead of in every frame, and only while a download
// is set.
void LauncherScreen::Update() {
  if (!CurrentDownload()) return;
  calculateTimer_ -= engine::Time::deltaTime();
  if (calculateTimer_ <= 0) {
    CalculateLoading();
    calculateTimer_ = 1;
  }
}

void LauncherScreen::UpdateDownloadText(float downloadPercentage, const std::string& downloadText) {
  Put(downloadPercentage_, downloadPercentage);
  Put(downloadText_, downloadText);
}

// Showing a picture also hides the loading logo. Only Awake turns the logo on again, so it remains
// visible when no slide ever arrives.
void LauncherScreen::SetImage(const engine::SpritePtr& texture) {
  Put(mainSprite_, texture);
  Put(showLoadingLogo_, false);
  Put(showImage_, true);
}

// Does not check the index. GoNext and GoPrevious keep it in range through canGoNext_ and
// canGoPrevious_, so those flags must be updated after each move.
void LauncherScreen::ShowSlide(int index) {
  currentImageIndex_ = index;
  SetImage(images_[static_cast<std::size_t>(index)]);
}

// With three slides, the step from 0 to 1 leaves paging on because 2 is less than 3; the step from
// 1 to 2 reaches 3 and turns it off. CheckStartReady then finds the last slide on screen.
void LauncherScreen::GoNext() {
  if (!CanGoNext()) return;
  ShowSlide(currentImageIndex_ + 1);
  if (currentImageIndex_ + 1 >= static_cast<int>(images_.size())) Put(canGoNext_, false);
  Put(canGoPrevious_, true);
  CheckStartReady();
}

// Does not call CheckStartReady, so a start button gained on the last slide survives paging back.
// If the downloads finish while an earlier slide is showing, the learner has to reach the last one
// again.
void LauncherScreen::GoPrevious() {
  if (!CanGoPrevious()) return;
  ShowSlide(currentImageIndex_ - 1);
  if (currentImageIndex_ <= 0) Put(canGoPrevious_, false);
  Put(canGoNext_, true);
}

// Compares the slide count with the index plus one: three slides need index 2. Without slides the
// index is -1 and 0 equals 0, so the start depends on the downloads alone.
void LauncherScreen::CheckStartReady() {
  Put(canStart_, DownloadFinished &&
                     static_cast<int>(images_.size()) == std::max(currentImageIndex_, -1) + 1);
}

// CanStart implies that the downloads have finished, so the config read here has already been
// stored. Forced full screen is tested first and therefore wins over SupportsFullscreen.
void LauncherScreen::DoStart() {
  if (!CanStart() || starting_) return;
  const Config& config = Config::Instance();
  if (config.ForceFullscreen()) {
    Put(showFullscreenInfo_, true);
    Put(showMainPanel_, false);
    Put(showImage_, false);
  } else if (!config.SupportsFullscreen()) {
    SaveAndStartGame();
  } else {
    Put(showMainPanel_, false);
    Put(showFullscreen_, true);
    Put(showImage_, false);
  }
}

// Takes the last entry as the largest, so it depends on the list being in ascending order. With an
// empty list it only switches the mode and leaves the size alone.
void LauncherScreen::SwitchToLargestFullScreen() {
  const auto resolutions = engine::Screen::resolutions();
  if (resolutions.empty()) {
    engine::Screen::SetFullScreen(true);
    return;
  }
  const auto& largest = resolutions.back();
  engine::Screen::SetResolution(largest.width, largest.height, true);
}

void LauncherScreen::DoStartFullscreenInfo() {
  SwitchToLargestFullScreen();
  SaveAndStartGame();
}

void LauncherScreen::UserSelectedFullScreenMode() {
  if (selectFullscreenButton && fullscreenListener_ != 0) {
    selectFullscreenButton->onClick.Remove(fullscreenListener_);
    fullscreenListener_ = 0;
  }
  if (fullscreenQuestionPanel) fullscreenQuestionPanel->AnimateOut();
  SwitchToLargestFullScreen();
  SaveAndStartGame();
}

void LauncherScreen::UserSelectedWindowedMode() {
  if (selectWindowedButton && windowedListener_ != 0) {
    selectWindowedButton->onClick.Remove(windowedListener_);
    windowedListener_ = 0;
  }
  if (fullscreenQuestionPanel) fullscreenQuestionPanel->AnimateOut();
  SaveAndStartGame();
}

// Hides both full-screen panels before testing starting_, so they close even when a start is
// already under way.
void LauncherScreen::SaveAndStartGame() {
  Put(showFullscreen_, false);
  Put(showFullscreenInfo_, false);
  if (starting_) return;
  starting_ = true;
  StartRoutine(DoSaveAndStart(), "DoSaveAndStart");
}

// Tries to obtain a playthrough id, where 0 means none. Eight attempts of up to five seconds give
// about 40 seconds when the service never answers; an attempt that fails early moves on to the
// next at its next one-second check.
engine::Routine LauncherScreen::DoSaveAndStart() {
  SetStatusText("connection_start");
  const std::string address = OlderRequests::SessionStartAddress(
      JSMediator::URLScoreDB(), "sim/start", Config::Instance().SupportsRecovery());
  // Cleared first, so an id left from an earlier session cannot end the loop before a request is
  // made.
  DataCarrier::playthroughId = 0;
  for (int attempt = 0; attempt < kPlaythroughAttempts && DataCarrier::playthroughId == 0;
       ++attempt) {
    auto request = std::make_shared<LegacyWebRequest>(address);
    double waited = 0;
    while (!request->IsDone() && waited < kPlaythroughAttemptSeconds) {
      co_await engine::WaitForSeconds(1);
      waited += 1;
    }
    if (request->IsDone() && request->Error().empty()) {
      if (const auto reply = SessionStartReply::Parse(request->Text())) {
        DataCarrier::playthroughId = reply->id;
        DataCarrier::recover = reply->recover;
        Info("DoSaveAndStart()", "CREATED PLAYTHOUGH: " + std::to_string(reply->id));
      } else {
        Error("DoSaveAndStart()", "ERROR CREATE PLAYTHROUGH (" + std::to_string(attempt) +
                                      "): the reply is no playthrough id");
        SetStatusText("connection_slow");
      }
    } else if (request->IsDone()) {
      Error("DoSaveAndStart()", "ERROR CREATE PLAYTHROUGH (" + std::to_string(attempt) +
                                    "): " + request->Error());
      SetStatusText("connection_slow");
    }
    // Reached on success, failure and when the wait ran out, so a request still unanswered is
    // given up before the next one is made.
    request->Dispose();
  }
  if (DataCarrier::playthroughId != 0) {
    Info("DoSaveAndStart()", "STARTING GAME");
    // The id is passed to the log and the session manager before the scene loads. starting_ stays
    // true on this path, so no second start can begin during the load.
    AppLog::PlaythroughId = DataCarrier::playthroughId;
    Utilities::SessionManager::ForceSessionOpen(DataCarrier::playthroughId);
    StartGame();
    co_return;
  }
  SetStatusText("connection_problem");
  OlderRequests::ReportNoPlaythrough("LauncherScreen.DoSaveAndStart()");
  co_await engine::WaitForSeconds(kBackToPortalSeconds);
  // The page is told before the address is opened, while it is still there to act on the call.
  engine::HostPage::CallFunction("RemoveLeavePageWarning");
  engine::Application::OpenURL(portalPageAddress);
  // Lets the learner try again if this screen is still open.
  starting_ = false;
}

// The first non-empty name wins: the editor's override, then the config's scene, then the company
// name.
void LauncherScreen::StartGame() {
  const auto& configured = Config::Instance().SceneName();
  Info("StartGame()", "SCENE CONFIG: " + configured.value_or(""));
  std::string scene = overrideSceneName;
  if (scene.empty() && configured && !configured->empty()) scene = *configured;
  if (scene.empty()) scene = CompanyName;
  engine::Scenes::LoadScene(scene);
}

// StatusText holds the translated text while the widget is given the token itself. An empty token
// clears both without a text lookup.
void LauncherScreen::SetStatusText(const std::string& token) {
  statusToken_ = token;
  StatusText = token.empty() ? std::string() : Tr(token);
  if (statusText) statusText->SetToken(token);
}

// Gives "acme_mod" for company "acme" and module "mod", and just "acme" when there is no module
// name.
std::string LauncherScreen::GetVersionName() const {
  return JSMediator::ModuleName().empty() ? CompanyName
                                          : CompanyName + "_" + JSMediator::ModuleName();
}

engine::Routine LauncherScreen::LoadIntroScreen() { co_await engine::NextFrame(); }

}  // namespace Core
