/*
 * Runs the start menu: it loads the signed-in learner's record, switches panels and moves the
 * globe, and starts, continues or leaves the game. OnStart sets up the user handler and launches
 * the routines; UserRoutine waits for the synced preferences and then opens the disclaimer for a
 * new learner or the start screen for a known one. From there the registered button entries take
 * over, and a chosen savegame goes through StartWith to StartTheGame. The steps share the current
 * user held by TolvanUserHandler. Older password, admin and registration screens work beside this
 * on the device's preferences.
 */
#include "game/shell/tolvan_login_screen.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/c.h"
#include "app/fps_maintainer.h"
#include "app/js_mediator.h"
#include "app/persistent_call.h"
#include "app/scene_action.h"
#include "app/session_settings.h"
#include "app/string_extensions.h"
#include "backend/api/aws_helper.h"
#include "backend/content/version_handler.h"
#include "backend/playthroughs/crypto.h"
#include "backend/playthroughs/offline_playthrough.h"
#include "backend/playthroughs/playthrough.h"
#include "backend/prefs/online_player_prefs.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/preferences.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/text/ascii_case.h"
#include "engine/tween/tweens.h"
#include "engine/ui/device_keyboard.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/final_login.h"
#include "game/shell/local_user_settings.h"
#include "game/shell/scale_3d_by_rect_transform.h"
#include "game/shell/simple_vr_keyboard.h"
#include "game/shell/tolvan_global_data.h"
#include "game/shell/tolvan_user.h"
#include "game/shell/tolvan_user_handler.h"
#include "scoring/high_score_getter.h"
#include "ui/panels/multi_state_panel.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/panels/scene_ref_field.h"

namespace {

namespace Panels = Core::Gui::PanelSupervision;
using Core::Utilities::OnlinePlayerPrefs;
using L = TolvanLoginScreen;

// OnStart and OnOnDestroy must use the same name, since removal passes no callable that could be
// compared.
constexpr const char* kRefreshScoreListener = "TolvanLoginScreen.RefreshScore";
constexpr const char* kLogoPanel = "Logo";
constexpr const char* kGlobePanel = "Globe";

const bool kRegistered = [] {
  using J = nlohmann::json;
  using Core::Gui::SceneRefField;
  // Makes the setter for one object member; the component fields below use SceneRefField for the
  // same purpose.
  const auto object = [](engine::Ref<engine::SceneObject> L::*member) {
    return [member](L& screen, const J& value) {
      screen.*member = engine::SceneFile::ResolveRef(value);
    };
  };
  engine::TypeRegistry::Register<L>("TolvanLoginScreen")
      .Field("loadingScreen", object(&L::loadingScreen))
      .Field("serverText", SceneRefField(&L::serverText))
      .Field("continueButtonObject", object(&L::continueButtonObject))
      .Field("globeScaler", SceneRefField(&L::globeScaler))
      .Field("startScreenScoreText", SceneRefField(&L::startScreenScoreText))
      .Field("startScreenStars", object(&L::startScreenStars))
      .Field("devicePasswordField", SceneRefField(&L::devicePasswordField))
      .Field("adminPasswordField", SceneRefField(&L::adminPasswordField))
      .Field("newDevicePasswordField", SceneRefField(&L::newDevicePasswordField))
      .Field("confirmNewDevicePasswordField", SceneRefField(&L::confirmNewDevicePasswordField))
      .Field("emailField", SceneRefField(&L::emailField))
      .Field("emailFieldReg", SceneRefField(&L::emailFieldReg))
      .Field("emailVerifyReg", SceneRefField(&L::emailVerifyReg))
      .Field("firstNameReg", SceneRefField(&L::firstNameReg))
      .Field("lastNameReg", SceneRefField(&L::lastNameReg))
      .Field("vrKeyboard", SceneRefField(&L::vrKeyboard))
      .Field("ServerUrl", &L::ServerUrl)
      .Field("CompanyName", &L::CompanyName)
      .Field("ModuleName", &L::ModuleName)
      .Field("CompanyId", &L::CompanyId)
      .Field("ScheduleId", &L::ScheduleId)
      .Field("Language", &L::Language)
      .Field("loginSceneBuildIndex", &L::loginSceneBuildIndex)
      .Field("userDataTimeoutSeconds", &L::userDataTimeoutSeconds);

  // The menu's buttons.
  using Core::PersistentCall;
  using Entry = void (L::*)();
  const std::pair<const char*, Entry> entries[] = {
      {"OnDisclaimerContinueClicked", &L::OnDisclaimerContinueClicked},
      {"OnPlayButtonClicked", &L::OnPlayButtonClicked},
      {"OnStartNewGameButtonClicked", &L::OnStartNewGameButtonClicked},
      {"OnStartNewGameButtonConfirmClicked", &L::OnStartNewGameButtonConfirmClicked},
      {"OnBackToStartScreen", &L::OnBackToStartScreen},
      {"OnContinueGameButtonClicked", &L::OnContinueGameButtonClicked},
      {"OnLogOutButtonClicked", &L::OnLogOutButtonClicked},
      {"QuitGame", &L::QuitGame},
      {"SavePrefs", &L::SavePrefs},
      {"EraseUser", &L::EraseUser},
      {"StartTheGame", &L::StartTheGame},
      {"OnPasswordLoginClicked", &L::OnPasswordLoginClicked},
      {"OnAdminButtonClicked", &L::OnAdminButtonClicked},
      {"OnNewDevicePasswordSubmitButtonClicked", &L::OnNewDevicePasswordSubmitButtonClicked},
      {"OnBackToPasswordLoginClicked", &L::OnBackToPasswordLoginClicked},
      {"OnLoginButtonClicked", &L::OnLoginButtonClicked},
      {"OnRegisterButtonClicked", &L::OnRegisterButtonClicked},
      {"GoToRegister", &L::GoToRegister},
      {"GoToWebLogin", &L::GoToWebLogin}};
  // These entries take no argument, so one wrapper serves them all and drops the value that comes
  // with the call. The two entries that need a text are registered separately below.
  for (const auto& [name, entry] : entries) {
    PersistentCall::RegisterMethod<L>(
        name, [entry](L& screen, const engine::Value&) { (screen.*entry)(); });
  }
  PersistentCall::RegisterMethod<L>("OnLocationButtonClicked",
                                    [](L& screen, const engine::Value& location) {
                                      screen.OnLocationButtonClicked(location.ToString());
                                    });
  PersistentCall::RegisterMethod<L>("GoToSavedGames", [](L& screen, const engine::Value& text) {
    screen.GoToSavedGames(text.ToString());
  });
  return true;
}();

Panels::PanelSupervisor& Supervisor() { return Panels::PanelSupervisor::Instance(); }

void Show(const char* panel) { Supervisor().ShowPanel(panel); }
void Hide(const char* panel) { Supervisor().HidePanel(panel); }

// "Logo" and "Globe" are panels with numbered positions; one that lacks the position asked for
// is reported instead of moved.
Panels::MultiStatePanel* PositionedPanel(const char* name, int position) {
  // The cast gives null for a missing panel as well as for a panel of another type, so both cases
  // end in the first warning.
  auto* panel = dynamic_cast<Panels::MultiStatePanel*>(Supervisor().GetPanel(name));
  if (panel == nullptr) {
    engine::Debug::LogWarning(std::string("TolvanLoginScreen: no panel with positions named \"") +
                              name + "\"");
  } else if (position >= static_cast<int>(panel->positions.size())) {
    engine::Debug::LogWarning(std::string("TolvanLoginScreen: panel \"") + name +
                              "\" has no position " + std::to_string(position));
    // A panel with three positions accepts 0 to 2. For position 3 the pointer is cleared after the
    // warning, and MoveTo then does nothing.
    panel = nullptr;
  }
  return panel;
}

void MoveTo(const char* name, int position, float delay = 0) {
  auto* panel = PositionedPanel(name, position);
  if (panel == nullptr) return;
  if (delay > 0) {
    panel->MoveDelayed(delay, position, nullptr, false);
  } else {
    panel->Move(position, nullptr, false);
  }
}

void PlayGlobeMove() {
  Core::AudioManager::Instance().PlayClipByName(TolvanLoginScreen::kGlobeMoveEffect);
}

}  // namespace

// ---------------------------------------------------------------- start-up

void TolvanLoginScreen::OnStart() {
  // Independent of the learner's record: reporting starts at once and goes on while UserRoutine is
  // still waiting.
  StartRoutine(ReportRoutine(), "ReportRoutine");
  // The action captures this screen, so OnOnDestroy has to take it off the getter again.
  Core::HighScoreGetter::Instance().onHighScoresUpdated.AddListener(
      Core::SceneAction<>(this, kRefreshScoreListener, [this] { RefreshScore(); }));
  TolvanGlobalData::Instance().InDemoMode = false;
  // StartTheGame switches it on again for the fade into the game scene.
  if (auto* screen = loadingScreen.Get()) screen->SetActive(false);
  Core::AudioManager::Instance().PlayAmbienceByname(kMenuAmbience, true, kAmbienceFadeSeconds, -1);
  MoveTo(kLogoPanel, 0);
  if (auto* text = serverText.Get()) {
    // Without a version handler the text reads ONLINE; NETWORK needs a handler that reports Ftp.
    const bool ftp = Core::Utilities::VersionHandler::Exists() &&
                     Core::Utilities::VersionHandler::Instance().Ftp();
    text->SetText(ftp ? "NETWORK" : "ONLINE");
  }
  // A deployment (or the loopback platform) names the older score service in the session
  // settings; without that the scene's address stands.
  if (const auto& root = Core::SessionSettings::Current().scoreServiceRoot; !root.empty()) {
    ServerUrl = root;
  }
  const LocalUserSettings localUsers = LocalUserSettings::Load();
  ApplyLocalUserSettings(localUsers);
  // ServerUrl must have its final value by now, because it is passed on here. An empty one passes
  // the handler's own address back to it, so that address stays in use.
  TolvanUserHandler::SetLegacySettings(
      {ServerUrl.empty() ? TolvanUserHandler::ServerUrl() : ServerUrl, CompanyName, ScheduleId,
       Language, localUsers.registerContactAddress});
  // A handler that already exists is left as it is, together with the user it holds; InitMe is for
  // a newly made one.
  if (!TolvanUserHandler::Exists()) TolvanUserHandler::Instance().InitMe();
  StartRoutine(ScoreRefreshRoutine(), "ScoreRefreshRoutine");
  StartRoutine(UserRoutine(), "UserRoutine");
}

void TolvanLoginScreen::OnOnDestroy() {
  // The getter may be gone before this screen is, and then there is no listener left to remove.
  if (Core::HighScoreGetter::Exists()) {
    Core::HighScoreGetter::Instance().onHighScoresUpdated.RemoveListener(
        Core::SceneAction<>(this, kRefreshScoreListener, nullptr));
  }
}

engine::Routine TolvanLoginScreen::ReportRoutine() {
  // Runs as a routine of its own, so the loop below does not wait for the network request.
  StartRoutine(CheckOfflinePlaythroughs(), "CheckOfflinePlaythroughs");
  // The first pass comes before the first wait, so pending actions are processed as soon as the
  // menu opens and then once per interval.
  while (true) {
    Core::Backend::Playthrough::ProcessActions();
    co_await engine::WaitForSeconds(kReportIntervalSeconds);
  }
}

engine::Routine TolvanLoginScreen::CheckOfflinePlaythroughs() {
  auto request =
      Core::Network::AWSHelper::Get(Core::JSMediator::APIUrl() + FinalLogin::kUsersMePath);
  request->Send();
  // The answer's content is not read; the request only shows whether the network can be reached.
  // After a network error the routine ends with a warning and Playthrough::Init is not called.
  co_await engine::WaitUntilDone(request);
  if (request->IsNetworkError()) {
    using Core::Extension::StringExtensions;
    engine::Debug::LogWarning(StringExtensions::C(
        StringExtensions::B("---old playthrough load: OFFLINE"), Core::Extension::C::Orange));
    co_return;
  }
  Core::Backend::Playthrough::Init();
}

// ---------------------------------------------------------------- score

int TolvanLoginScreen::ScoreToShow(const TolvanUser* user) {
  // The value -1 means that there is no score. A score from the board wins even when the one on
  // disk is higher: board 25 and disk 40 give 25, while board -1 and disk 40 give 40. Without a
  // board score and without a user the result is -1.
  const int board = Core::HighScoreGetter::Exists()
                        ? Core::HighScoreGetter::Instance().CurrentPlayerHighscoreAsNumber()
                        : -1;
  if (board != -1) return board;
  return user ? user->GetHighScoreFromDisk() : -1;
}

TolvanUser* TolvanLoginScreen::CurrentUser() const {
  // Null means either that there is no handler or that it holds no user, so callers have a single
  // case to test.
  return TolvanUserHandler::Exists() ? TolvanUserHandler::Instance().CurrentUser() : nullptr;
}

void TolvanLoginScreen::RefreshScore() { ShowScore(ScoreToShow(CurrentUser())); }

void TolvanLoginScreen::ShowScore(int score) {
  engine::ui::Text* text = startScreenScoreText.Get();
  if (text) text->SetText(std::to_string(score));
  if (engine::SceneObject* row = startScreenStars.Get()) {
    std::vector<engine::ui::Image*> stars;
    // Children without an image are passed over and take no index, so the first image found
    // belongs to limit 0, the next one to limit 1.
    for (const auto& child : row->Children()) {
      if (auto* image = child->GetComponent<engine::ui::Image>()) stars.push_back(image);
    }
    // A missing score arrives as -1, which is above kNoScore. A star with limit 10 therefore turns
    // unlit, not hidden.
    TolvanGlobalData::Instance().SetStars(stars, score);
  }
  // Negative scores, -1 among them, leave the text empty.
  if (text && score < 0) text->SetText("");
}

engine::Routine TolvanLoginScreen::ScoreRefreshRoutine() {
  // Covers a score that changes without the getter's event. Each pass waits first, so the last
  // refresh comes kScoreRefreshCount intervals after the start; from then on only the event and
  // GoToStartScreen update the display.
  for (int i = 0; i < kScoreRefreshCount; ++i) {
    co_await engine::WaitForSeconds(kScoreRefreshSeconds);
    RefreshScore();
  }
}

// ---------------------------------------------------------------- the learner's record

engine::Routine TolvanLoginScreen::UserRoutine() {
  // This id, written as text, is also the key of the learner's record in the synced preferences,
  // so the record can be looked up only after those have loaded.
  const std::int64_t userId = Core::JSMediator::UserDataId();
  OnlinePlayerPrefs::Load(userId, -1);
  const double waitStart = engine::Time::unscaledTime();
  bool reported = false;
  while (!OnlinePlayerPrefs::IsLoaded()) {
    // The menu cannot go on without the record; it keeps waiting, but says so once.
    if (!reported && engine::Time::unscaledTime() - waitStart >= userDataTimeoutSeconds) {
      reported = true;
      engine::Debug::LogError(
          "The user data of user " + std::to_string(userId) + " did not load within " +
          std::to_string(static_cast<int>(userDataTimeoutSeconds)) + " s; the menu waits for it");
    }
    // Gives the frame back between checks, so the menu keeps running while it waits.
    co_await engine::NextFrame();
  }

  const std::string key = std::to_string(userId);
  TolvanUserHandler& handler = TolvanUserHandler::Instance();
  // No stored record means a first login. The new record uses the id as local id and as both
  // names, and the learner sees the disclaimer before the start screen.
  if (!OnlinePlayerPrefs::HasKey(key)) {
    auto user = std::make_unique<TolvanUser>();
    user->LocalUserID = key;
    user->BrisdalUserId = userId;
    user->FirstName = key;
    user->LastName = key;
    user->EmailAddress = Core::JSMediator::EmployeeId();
    // CreateUser reads the record by reference and must come before the move; after it this
    // pointer is empty.
    handler.CreateUser(*user);
    handler.SetCurrentUser(std::move(user));
    GoToDisclaimer();
    co_return;
  }

  auto user = TolvanUser::FromJsonText(OnlinePlayerPrefs::GetString(key, ""), "user record " + key);
  if (!user) {
    // Making a new record here would overwrite the stored one and its savegames.
    engine::Debug::LogError("The stored user record " + key + " could not be read (" +
                            user.Error() + "); it is left as it is and the menu stops here");
    co_return;
  }
  // Counted before the record is handed over, so that the save below includes this login.
  user->NumberOfLogins += 1;
  handler.SetCurrentUser(std::make_unique<TolvanUser>(std::move(*user)));
  // Saves whatever user the handler holds, so SetCurrentUser has to come first.
  handler.SaveCurrentUser();
  // The local record has been moved from by now, which is why the savegames are read through the
  // handler.
  for (const auto& savegame : handler.CurrentUser()->Savegames) {
    engine::Debug::LogWarning("GetTotalScore: " + std::to_string(savegame->GetTotalScore()));
  }
  GoToStartScreen();
}

// ---------------------------------------------------------------- screens

void TolvanLoginScreen::GoToDisclaimer() {
  // Only records the choice for a remembered login; the disclaimer is still shown below. Logging
  // out sets the preference back to "true".
  if (engine::Preferences::GetString(FinalLogin::kRememberedKey) == "true") {
    engine::Preferences::SetString(kShowDisclaimerKey, "false");
    engine::Preferences::Save();
  }
  MoveTo(kLogoPanel, 1, 0.1f);
  MoveTo(kGlobePanel, 5);
  Show("DisclaimerScreen");
  if (auto* globe = globeScaler.Get()) globe->DoIdleRotation();
}

void TolvanLoginScreen::OnDisclaimerContinueClicked() { GoToStartScreen(); }

// Returns true once the start screen is showing. Without a current user it returns false: by then
// the fields are cleared and the logo has moved, but no panel has been shown or hidden.
// OnPasswordLoginClicked relies on this result.
bool TolvanLoginScreen::GoToStartScreen() {
  engine::Debug::Log(">>> GoToStartScreen");
  ClearAllFields();
  MoveTo(kLogoPanel, 2);
  if (!TolvanUserHandler::Exists()) {
    engine::Debug::Log(">>> CurrentUser is null 1");
    return false;
  }
  TolvanUser* user = TolvanUserHandler::Instance().CurrentUser();
  if (user == nullptr) {
    engine::Debug::Log(">>> CurrentUser is null 2");
    return false;
  }
  // Runs before ScoreToShow, which may ask this same user for a score.
  user->UpdateHighScore();
  const int score = ScoreToShow(user);
  ShowScore(score);
  engine::Debug::Log(">>> highScore2" + std::to_string(score));
  MoveTo(kGlobePanel, 3);
  Show("StartScreen");
  Show("RightHandText");
  // Hidden whichever of them was open, so the callers need not say where they come from.
  for (const char* panel : {"LoginScreen", "RegisterScreen", "SimpleKeyboard", "DisclaimerScreen"})
    Hide(panel);
  PlayGlobeMove();
  if (auto* globe = globeScaler.Get()) globe->DoIdleRotation();
  UpdateContinueButton();
  return true;
}

void TolvanLoginScreen::ClearAllFields() {
  // Lists the members by address, so no reference is copied, and skips fields the scene does not
  // set. The screens that call this open with empty inputs, and passwords typed earlier do not
  // reappear.
  for (const auto* field : {&devicePasswordField, &adminPasswordField, &newDevicePasswordField,
                            &confirmNewDevicePasswordField, &emailField, &emailFieldReg,
                            &emailVerifyReg, &firstNameReg, &lastNameReg}) {
    if (engine::ui::InputField* live = field->Get()) live->SetText("");
  }
}

void TolvanLoginScreen::UpdateContinueButton() {
  if (engine::SceneObject* button = continueButtonObject.Get()) {
    const TolvanUser* user = CurrentUser();
    // The same test decides in OnStartNewGameButtonClicked whether to ask first, so the
    // confirmation appears just when there is a game to continue.
    button->SetActive(user != nullptr && user->LastSavedGameIsNotFinished());
  }
}

void TolvanLoginScreen::OnPlayButtonClicked() {
  // Must come before the Show calls: it hides RightHandText, which this screen needs visible.
  OnLocationButtonClicked(kHomeLocation);
  MoveTo(kGlobePanel, 1);
  Show("ChooseGameScreen");
  Show("RightHandText");
  for (const char* panel : {"LoginScreen", "RegisterScreen", "StartScreen", "SaveGamesScreen"})
    Hide(panel);
  PlayGlobeMove();
}

void TolvanLoginScreen::OnLocationButtonClicked(const std::string& location) {
  // The home location opens RightMenu and every other one RightMenuClosed. The panel not chosen is
  // hidden, so this method never leaves both showing.
  const bool home = location == kHomeLocation;
  Show(home ? "RightMenu" : "RightMenuClosed");
  Hide(home ? "RightMenuClosed" : "RightMenu");
  Hide("RightHandText");
  if (auto* globe = globeScaler.Get()) globe->RotateTo(location);
  UpdateContinueButton();
}

void TolvanLoginScreen::GoToSavedGames(const std::string& /*rightText*/) {
  MoveTo(kGlobePanel, 2);
  Show("SaveGamesScreen");
  Hide("RightMenu");
  Hide("ChooseGameScreen");
  PlayGlobeMove();
  // Puts the globe back to idle turning after a location button may have turned it to a fixed
  // place.
  if (auto* globe = globeScaler.Get()) globe->DoIdleRotation();
}

void TolvanLoginScreen::ShowConfirmNewGame() {
  // OnBackToStartScreen reverses these steps; a panel added here has to be handled there as well.
  MoveTo(kGlobePanel, 5);
  Show("ConfirmNewGameScreen");
  Hide("StartScreen");
  Hide("RightHandText");
}

void TolvanLoginScreen::OnBackToStartScreen() {
  // The globe returns to the position GoToStartScreen gave it. Score, logo and input fields are
  // left alone, since the confirmation screen does not touch them.
  MoveTo(kGlobePanel, 3);
  Show("StartScreen");
  Show("RightHandText");
  Hide("ConfirmNewGameScreen");
  if (auto* globe = globeScaler.Get()) globe->DoIdleRotation();
}

// ---------------------------------------------------------------- game start

void TolvanLoginScreen::OnStartNewGameButtonClicked() {
  const TolvanUser* user = CurrentUser();
  // With an unfinished savegame the player has to confirm before a new one is made; otherwise the
  // new game starts right away.
  if (user != nullptr && user->LastSavedGameIsNotFinished()) {
    ShowConfirmNewGame();
    return;
  }
  NewGame();
}

void TolvanLoginScreen::OnStartNewGameButtonConfirmClicked() { NewGame(); }

void TolvanLoginScreen::NewGame() {
  StartWith(&TolvanUser::CreateNewSaveGameAndSetCurrent, "start a new game in");
}

void TolvanLoginScreen::OnContinueGameButtonClicked() {
  StartWith(&TolvanUser::SetCurrentSavegameToLastSaved, "continue");
}

// The common path for a new and a continued game: the member function picks the savegame, and only
// then does the scene load begin. The text completes the error message, as in "no user record to
// continue".
void TolvanLoginScreen::StartWith(void (TolvanUser::*chooseSavegame)(), const char* what) {
  TolvanUser* user = CurrentUser();
  if (user == nullptr) {
    engine::Debug::LogError(std::string("TolvanLoginScreen: no user record to ") + what);
    return;
  }
  (user->*chooseSavegame)();
  StartTheGame();
}

void TolvanLoginScreen::StartTheGame() {
  // A second press during the fade would load the game scene twice.
  if (gameStarting_) return;
  // Nothing in this method clears the flag again; the single-mode load replaces the menu scene.
  gameStarting_ = true;
  // Captures nothing of this screen, so the tween can call it later without depending on the
  // screen's lifetime.
  const auto load = [] {
    ScenarioMaster::LoadSceneAsync(kGameScene, engine::LoadSceneMode::Single);
  };
  engine::ui::Image* image = nullptr;
  if (engine::SceneObject* screen = loadingScreen.Get()) {
    screen->SetActive(true);
    image = screen->GetComponent<engine::ui::Image>();
  }
  // Uses the same duration as the image fade below, so sound and picture end together.
  Core::AudioManager::Instance().FadeOutAmbiance(kStartFadeSeconds, true);
  if (image == nullptr) {
    engine::Debug::LogWarning("TolvanLoginScreen: no loading image to fade in; loading at once");
    // Without an image there is no tween and so no OnComplete, which makes this direct call the
    // only way into the game.
    load();
    return;
  }
  // The fade runs on after this method returns, so the callbacks hold a reference they can test
  // instead of the raw pointer. If the image is gone, the getter answers 1, the end value, and the
  // setter does nothing.
  engine::Ref<engine::ui::Image> target(image);
  engine::Tweens::To<float>([target] { return target ? target->color().a : 1.0f; },
                            [target](float alpha) {
                              if (engine::ui::Image* live = target.Get()) {
                                // Reads the colour afresh at each step and changes only the alpha,
                                // so the image keeps its tint.
                                engine::Color color = live->color();
                                color.a = alpha;
                                live->SetColor(color);
                              }
                            },
                            1.0f, kStartFadeSeconds)
      .SetTarget(image)
      .OnComplete(load);
}

// ---------------------------------------------------------------- leaving

void TolvanLoginScreen::OnLogOutButtonClicked() {
  engine::Preferences::SetString(FinalLogin::kRememberedKey, "false");
  engine::Preferences::SetString(kShowDisclaimerKey, "true");
  // The remembered token and company would otherwise stay readable on the device.
  engine::Preferences::DeleteKey(FinalLogin::kAccessKey);
  engine::Preferences::DeleteKey(FinalLogin::kCompanyKey);
  // Written out before Quit, so the logout is stored by the time the application is asked to end.
  engine::Preferences::Save();
  engine::Application::Quit();
}

void TolvanLoginScreen::QuitGame() { engine::Application::Quit(); }

void TolvanLoginScreen::SavePrefs() { TolvanUserHandler::Instance().SaveCurrentUser(); }

void TolvanLoginScreen::EraseUser() {
  const std::int64_t userId = Core::JSMediator::UserDataId();
  const std::string key = std::to_string(userId);
  // These are the login's keys and this learner's own: for user 42, the backup key built from 42
  // and the key that begins with "42-". Preferences of other learners stay, unlike in DeletePrefs.
  for (const std::string& own :
       {std::string(FinalLogin::kRememberedKey), std::string(FinalLogin::kAccessKey),
        std::string(FinalLogin::kCompanyKey), std::string(FinalLogin::kUserDataIdKey),
        std::string(FinalLogin::kEmployeeIdKey), OnlinePlayerPrefs::BackupKey(userId),
        key + "-" + Core::FPSMaintainer::kPreferenceName}) {
    engine::Preferences::DeleteKey(own);
  }
  // The handler keeps its own list of local users, which deleting the preferences above does not
  // shorten.
  if (TolvanUserHandler::Exists()) TolvanUserHandler::Instance().RemoveFromAllLocalUsers(key);
  engine::Preferences::Save();
  if (userId != 0) {
    OnlinePlayerPrefs::EnqueueUserPrefsReset();
    OnlinePlayerPrefs::Load(userId, -1);
  } else {
    engine::Debug::LogWarning("EraseUser: nobody is signed in; no server-synced data to reset");
  }
  GoToWebLogin();
  // From here CurrentUser returns null, which the score display, the continue button and StartWith
  // all handle.
  if (TolvanUserHandler::Exists()) TolvanUserHandler::Instance().SetCurrentUser(nullptr);
}

// ---------------------------------------------------------------- older local screens

void TolvanLoginScreen::ApplyLocalUserSettings(const LocalUserSettings& settings) {
  // An empty password in the settings turns its check off: the comparisons below first test that
  // the configured value is not empty, so an empty input matches nothing.
  devicePassword = settings.devicePassword;
  adminPassword = settings.adminPassword;
  deletePrefsPassword = settings.deletePrefsPassword;
  brisdalPassword = settings.brisdalPassword;
  testUserEmail = settings.testUserEmail;
}

void TolvanLoginScreen::GoToWebLogin() { engine::Scenes::LoadScene(loginSceneBuildIndex); }

void TolvanLoginScreen::GoToPassword() {
  ClearAllFields();
  MoveTo(kLogoPanel, 2);
  MoveTo(kGlobePanel, 0);
  Show("RightHandText");
  Show("PasswordScreen");
  Hide("AdminScreen");
  Hide("DisclaimerScreen");
}

void TolvanLoginScreen::GoToAdmin() {
  ClearAllFields();
  Show("AdminScreen");
  Hide("PasswordScreen");
}

void TolvanLoginScreen::GoToLogin() {
  ClearAllFields();
  MoveTo(kGlobePanel, 4);
  Show("LoginScreen");
  for (const char* panel : {"RegisterScreen", "PasswordScreen", "StartScreen"}) Hide(panel);
}

void TolvanLoginScreen::GoToRegister() {
  ClearAllFields();
  Show("RegisterScreen");
  Hide("LoginScreen");
}

void TolvanLoginScreen::OnBackToPasswordLoginClicked() { GoToPassword(); }

void TolvanLoginScreen::StoreDevicePassword(const std::string& password) {
  // Only the preference changes here. The devicePassword member follows at the next
  // GetDevicePassword, which decrypts this text.
  engine::Preferences::SetString(kDevicePasswordKey, Core::Utilities::Crypto::Encrypt(password));
  engine::Preferences::Save();
}

void TolvanLoginScreen::GetDevicePassword() {
  // Brings devicePassword in line with the preferences before it is compared. Without a stored
  // value the configured one stays in use and is stored; with one, the stored value replaces it,
  // so a password set on the admin screen wins over the settings.
  if (!engine::Preferences::HasKey(kDevicePasswordKey)) {
    engine::Debug::LogWarning(std::string("The device has no preference \"") + kDevicePasswordKey +
                              "\"");
    // An empty first value is no password; storing it would keep a later configured one out.
    if (!devicePassword.empty()) StoreDevicePassword(devicePassword);
    return;
  }
  try {
    devicePassword =
        Core::Utilities::Crypto::Decrypt(engine::Preferences::GetString(kDevicePasswordKey));
  } catch (const std::exception& error) {
    // Neither the stored password nor the first value may open the screen now; an administrator
    // sets a new one. The stored text stays as it is.
    devicePassword.clear();
    engine::Debug::LogError(std::string("The device password cannot be read (") + error.what() +
                            "); the device password screen stays closed");
  }
}

void TolvanLoginScreen::OnPasswordLoginClicked() {
  // Has to run before the comparison at the end, which uses the member it refreshes.
  GetDevicePassword();
  const std::string typed = devicePasswordField ? devicePasswordField->text() : std::string();
  // This password ignores the case of ASCII letters, so "abc" matches "ABC"; the device password
  // below must match exactly. It is also tested first and wins if both are the same.
  if (!brisdalPassword.empty() &&
      engine::ToLowerAscii(typed) == engine::ToLowerAscii(brisdalPassword)) {
    engine::Debug::LogWarning("new TolvanUser()");
    TolvanUserHandler& handler = TolvanUserHandler::Instance();
    // The test user is only listed on the device: storing its record would put it in place of
    // the signed-in learner's record, whose key every store uses.
    if (!handler.UserAlreadyExists(testUserEmail)) {
      handler.AddToAllLocalUsers(testUserEmail);
      handler.CheckIfOnlineAndUpdate(false, "test user");
    }
    engine::Debug::Log("LoadUser " + testUserEmail);
    for (const char* panel : {"RegisterScreen", "PasswordScreen", "StartScreen"}) Hide(panel);
    // The mark is set only when the start screen opened, which means that there is a current user.
    // That user is still the one held before, since nothing here replaces it.
    if (GoToStartScreen()) handler.SetIsTestUser(true);
    return;
  }
  // A wrong entry changes nothing: the screen stays open with the typed text in it.
  if (!devicePassword.empty() && typed == devicePassword) GoToLogin();
}

void TolvanLoginScreen::OnAdminButtonClicked() {
  adminKeyboard_ = engine::ui::DeviceKeyboard::Open("test");
  GoToAdmin();
}

void TolvanLoginScreen::OnNewDevicePasswordSubmitButtonClicked() {
  const auto text = [](const engine::Ref<engine::ui::InputField>& field) {
    return field ? field->text() : std::string();
  };
  const std::string typed = text(adminPasswordField);
  // One field takes two different passwords, and the one for deleting is tested first. If both
  // were configured alike, submitting would delete the preferences and never reach the password
  // change.
  if (!deletePrefsPassword.empty() && typed == deletePrefsPassword) {
    DeletePrefs();
    ClearAllFields();
    return;
  }
  const std::string newPassword = text(newDevicePasswordField);
  // All conditions must hold: the right admin password, a new password that is not empty, and the
  // same text in the confirmation field. Otherwise nothing is stored and the fields keep their
  // text.
  if (!adminPassword.empty() && typed == adminPassword && !newPassword.empty() &&
      newPassword == text(confirmNewDevicePasswordField)) {
    StoreDevicePassword(newPassword);
    GoToPassword();
  }
}

void TolvanLoginScreen::DeletePrefs() {
  using Core::Utilities::OfflinePlaythrough;
  // Results of offline playthroughs and the backups of synced preferences outlast the wipe; every
  // other preference goes, the device password and the login's keys included.
  const std::string kept[] = {
      OfflinePlaythrough::kHasOfflinePlaythrough, OfflinePlaythrough::kOfflineHighScore,
      OfflinePlaythrough::kOfflineScores, OfflinePlaythrough::kOfflineAchievements,
      OfflinePlaythrough::kOfflineMoods};
  const std::string backup = OnlinePlayerPrefs::kBackupKeyPrefix;
  for (const std::string& key : engine::Preferences::Keys()) {
    // Backups are recognised by their prefix, because EraseUser shows that such a key is built for
    // a user id. The other kept names must match in full.
    if (key.starts_with(backup) ||
        std::find(std::begin(kept), std::end(kept), key) != std::end(kept))
      continue;
    engine::Preferences::DeleteKey(key);
  }
  engine::Preferences::Save();
  // Clears the handler's list as well, so that it does not go on naming users after the wipe.
  if (TolvanUserHandler::Exists()) TolvanUserHandler::Instance().ClearAllLocalUserIDs();
}

void TolvanLoginScreen::OnLoginButtonClicked() {
  engine::Debug::Log("yes ============================================");
  // Lowercased before the lookup, so capitals typed by the learner make no difference. An address
  // that is not on the list leaves the screen as it is.
  const std::string email = engine::ToLowerAscii(emailField ? emailField->text() : std::string());
  if (!TolvanUserHandler::Instance().UserAlreadyExists(email)) return;
  engine::Debug::LogWarning("LoadUser emailField:" + email);
  engine::Debug::Log("GoToStartScreen OnLoginButtonClicked");
  GoToStartScreen();
}

void TolvanLoginScreen::OnRegisterButtonClicked() {
  // The marks show the path in the log: 1, 2, 6 for a user already on the device list, 1, 6 for
  // one with just a stored record, and 1, 7 for a new one.
  const auto step = [](const char* mark) { engine::Debug::Log(std::string(">>> : ORBC") + mark); };
  step("1");
  const std::int64_t userId = Core::JSMediator::UserDataId();
  const std::string key = std::to_string(userId);
  TolvanUserHandler& handler = TolvanUserHandler::Instance();
  const bool listed = handler.UserAlreadyExists(key);
  if (listed) step("2");
  // A record the synced preferences already hold (the device list may have been wiped) would be
  // replaced by an empty one, savegames and all.
  const bool stored = !listed && OnlinePlayerPrefs::HasKey(key);
  if (stored) engine::Debug::LogWarning("User " + key + " already has a stored record");
  // Nothing has been written up to here, so returning leaves both the device list and the stored
  // record untouched.
  if (listed || stored) {
    step("6");
    engine::Debug::Log("=== BAD STATE!!!");
    return;
  }
  step("7");
  engine::Debug::LogWarning("new TolvanUser()");
  auto user = std::make_unique<TolvanUser>();
  user->LocalUserID = key;
  user->FirstName = key;
  user->LastName = key;
  user->EmailAddress = key;
  user->BrisdalUserId = userId;
  // As in UserRoutine, the record is read here before the next line gives its ownership to the
  // handler.
  handler.CreateUser(*user);
  handler.SetCurrentUser(std::move(user));
  GoToLogin();
}
