// The sign-in sequence after the credentials: the user's data, the content texts, the required
// schedule, and the next scene.

#include <memory>
#include <nlohmann/json.hpp>

#include "app/config.h"
#include "app/js_mediator.h"
#include "backend/api/aws_helper.h"
#include "backend/content/version_handler.h"
#include "backend/playthroughs/offline_playthrough.h"
#include "dialogs/dialog_cache.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/text/json.h"
#include "login/login_screen_aws.h"

namespace Core {

namespace {

// Carries a sign-in from the credentials to the next scene. Login runs the steps one after another
// and each reports failure through loginFailed_, which is checked before going on; readyToPlay_ is
// set only when the content texts have all been stored. Failures after the credentials lead back
// to the sign-in panel with the message kept. FetchText, which the start-up routine uses too,
// turns the content handler's callback into a wait with a deadline.
constexpr const char* kUsersMePath = "api/v1/users/me";
constexpr float kRequirementNoticeSeconds = 10.0f;

// What a content-text callback hands over; it may arrive after the wait gave up.
struct TextArrival {
  bool arrived = false;
  std::optional<std::string> text;
};

}  // namespace

// Writes to result only at the end, so the caller's variable must live until the routine has
// finished; callers ensure this by awaiting it. On a time-out the result is empty.
engine::Routine LoginScreenAWS::FetchText(std::string name, std::optional<std::string>* result) {
  // Shared with the callback, which may run after this routine has ended; it then writes to memory
  // it still co-owns instead of to a finished routine's locals.
  auto arrival = std::make_shared<TextArrival>();
  Utilities::VersionHandler::Instance().GetText(name,
                                                [arrival](const std::optional<std::string>& text) {
                                                  // The handler answers "nothing" before a later,
                                                  // real answer; only a text ends the wait.
                                                  if (!text) return;
                                                  arrival->arrived = true;
                                                  arrival->text = text;
                                                });
  const double deadline = engine::Time::realtimeSinceStartup() + settings_.contentWaitSeconds;
  while (!arrival->arrived && engine::Time::realtimeSinceStartup() < deadline) {
    co_await engine::NextFrame();
  }
  if (!arrival->arrived) {
    engine::Debug::LogError("Content text \"" + name + "\" did not arrive within " +
                            std::to_string(static_cast<int>(settings_.contentWaitSeconds)) + " s");
  }
  *result = arrival->text;
}

// Clears the failure of an earlier attempt first, since the checks below would otherwise stop a
// new one at once.
engine::Routine LoginScreenAWS::Login() {
  signingIn_ = true;
  loginFailed_ = false;
  switch (loginType_) {
    case LoginType::CodeSMS:
    case LoginType::CodeMail:
      co_await StartRoutine(LoginWithCode(), "LoginWithCode");
      break;
    case LoginType::UserPass:
      co_await StartRoutine(LoginWithUserPass(), "LoginWithUserPass");
      break;
    default:
      break;  // the session's held token is used
  }
  // A failure in the credential step stays on the panel that is showing, so only the running flag
  // is released.
  if (loginFailed_) {
    signingIn_ = false;
    co_return;
  }
  co_await StartRoutine(SendFakeData(), "SendFakeData");
  co_await StartRoutine(GetPlayerData(), "GetPlayerData");
  // Without the learner's data there is no session to go on with.
  if (loginFailed_) {
    ReturnToSignIn();
    co_return;
  }
  if (supportOfflinePlaythroughs && Utilities::OfflinePlaythrough::HasOfflinePlaythrough()) {
    co_await StartRoutine(RegisterPlaythrough(), "RegisterPlaythrough");
  }
  // The totals must match the number of items DownloadTextResources fetches, or the progress would
  // not end at full.
  SetFilesToDownload(downloadGameDescription ? 4 : 3);
  SetFilesDownloaded(0);
  co_await StartRoutine(DownloadTextResources(), "DownloadTextResources");
  co_await engine::WaitForSeconds(1.0);
  // Not ready means a failed step or a requested quit. Only the failure returns to the sign-in
  // panel; on a quit the notice stays in view.
  if (!readyToPlay_) {
    if (loginFailed_) ReturnToSignIn();
    signingIn_ = false;
    co_return;
  }
  SetDownloadText(Localized("connection_start"));
  co_await engine::WaitForSeconds(1.0);

  // The first name found wins: the scene's override, then the configuration, then a scene named
  // after the company. Without one, the scene that follows in the build order is loaded, for
  // example index 1 from index 0.
  std::string next = nextSceneNameOverride;
  if (next.empty()) next = Config::Instance().SceneName().value_or("");
  if (next.empty()) {
    // A company may have a scene of its own in the build, named by its key; any other key is no
    // scene name.
    const std::string company = JSMediator::CompanyName().value_or("");
    if (!company.empty() && engine::Scenes::BuildIndexOf(company) >= 0) next = company;
  }
  if (next.empty()) {
    LoadScene(GetCurrentSceneIndex() + 1);
  } else {
    LoadScene(next);
  }
}

void LoginScreenAWS::ReturnToSignIn() {
  // Copied before ShowLogin, which clears the feedback.
  const std::string message = FeedbackText();
  ShowLogin();
  SetFeedbackText(message);
  SetEnableLoginButton(true);
  signingIn_ = false;
}

// Confirms that the session's access works and stores the user id, which the password change and
// the requirement check use later. A reply without a readable id counts as a failure.
engine::Routine LoginScreenAWS::GetPlayerData() {
  auto request = Network::AWSHelper::Get(JSMediator::APIUrl() + kUsersMePath);
  co_await StartRoutine(SendAndWait(request));
  if (request->IsNetworkError() || request->IsHttpError()) {
    engine::Debug::LogError(std::string(kUsersMePath) + ": " + request->Error());
    LoginFailed("ERROR: " + request->Error());
    co_return;
  }
  const nlohmann::json reply = nlohmann::json::parse(request->TextWithoutBom(), nullptr, false);
  const auto id =
      reply.is_object() ? engine::Json::TryGet<std::int64_t>(reply, "id") : std::nullopt;
  if (!id) {
    // The reply holds the learner's personal data; it is not written to the log.
    engine::Debug::LogError(std::string(kUsersMePath) + " did not answer with a user id");
    LoginFailed("ERROR: " + Localized("login_error"));
    co_return;
  }
  JSMediator::SetUserDataId(*id);
  co_await engine::NextFrame();
}

engine::Routine LoginScreenAWS::RegisterPlaythrough() {
  // The offline playthrough stays on the device; the game's own start uploads it.
  co_await engine::NextFrame();
}

// The requirement check comes first so that a learner who may not play yet downloads nothing. The
// texts are then fetched one at a time, and the first missing one ends the sign-in.
engine::Routine LoginScreenAWS::DownloadTextResources() {
  ShowDownload();
  SetFilesDownloaded(0);
  CalculateLoading();
  co_await StartRoutine(CheckRequirements(), "CheckRequirements");
  // A quit is on its way, or the check could not be made: nothing more is fetched.
  if (loginFailed_ || engine::Application::quitRequested()) co_return;

  // Pairs a text's name with the function that stores it. The functions capture nothing, which
  // lets them convert to plain function pointers.
  struct Item {
    const char* name;
    void (*store)(std::optional<std::string>);
  };
  static const Item kItems[] = {
      {"Dialogs",
       [](std::optional<std::string> text) {
         Dialogs::DialogCache::DialogsResource = text.value_or("");
       }},
      {"Achievements", [](std::optional<std::string> text) { JSMediator::SetAchievements(text); }},
      {"Minigames",
       [](std::optional<std::string> text) { JSMediator::SetMinigames(text.value_or("")); }},
      {"GameDescription",
       [](std::optional<std::string> text) { JSMediator::SetGameDescription(text); }},
  };
  // "GameDescription" has to stay last in the table, because leaving it out is done by stopping
  // after three items.
  const int count = downloadGameDescription ? 4 : 3;
  for (int i = 0; i < count; ++i) {
    std::optional<std::string> text;
    co_await StartRoutine(FetchText(kItems[i].name, &text));
    // Only a text that never arrived is a failure; an empty one is stored like any other.
    if (!text) {
      LoginFailed(Localized("login_error"));
      co_return;
    }
    SetFilesDownloaded(FilesDownloaded() + 1);
    CalculateLoading();
    kItems[i].store(std::move(text));
  }
  readyToPlay_ = true;
}

// Returns normally when no schedule is required or it has been played. Otherwise it either reports
// a failed check or shows a notice and quits the application.
engine::Routine LoginScreenAWS::CheckRequirements() {
  const std::string schedule = Config::Instance().RequiredFinishedSchedule().value_or("");
  if (schedule.empty()) co_return;
  // The employee id identifies the learner if there is one; otherwise the user id stored by
  // GetPlayerData does.
  const std::string who =
      JSMediator::EmployeeId().value_or(std::to_string(JSMediator::UserDataId()));
  auto played = engine::WebRequest::Get(JSMediator::URLData() + "api/users/" + who + "/schedule/" +
                                        schedule + "/has_played.json");
  co_await StartRoutine(SendAndWait(played));
  const nlohmann::json playedReply =
      nlohmann::json::parse(played->TextWithoutBom(), nullptr, false);
  // Three outcomes are kept apart: played, not played, and unknown. A failed request is unknown
  // whatever its body says.
  const auto hasPlayed = played->IsNetworkError() || played->IsHttpError()
                             ? std::nullopt
                             : engine::Json::TryGet<bool>(playedReply, "has_played");
  if (!hasPlayed) {
    // Unknown is not "played": the learner may try again once the check answers.
    engine::Debug::LogError("Required schedule " + schedule + ": the check did not answer (" +
                            (played->Error().empty() ? "no readable reply" : played->Error()) +
                            ")");
    LoginFailed(Localized("requirement_check_failed"));
    co_return;
  }
  if (*hasPlayed) co_return;
  auto named =
      engine::WebRequest::Get(JSMediator::URLData() + "api/schedules/" + schedule + ".json");
  co_await StartRoutine(SendAndWait(named));
  const nlohmann::json namedReply = nlohmann::json::parse(named->TextWithoutBom(), nullptr, false);
  // The name only makes the notice readable, so a failed request is no obstacle: the schedule's
  // own key is shown instead.
  std::string name = named->IsNetworkError() || named->IsHttpError()
                         ? std::string()
                         : engine::Json::GetString(namedReply, "name");
  if (name.empty()) name = schedule;
  std::string notice = Localized("must_finish_schedule");
  if (const auto at = notice.find("{0}"); at != std::string::npos) {
    // The placeholder "{0}" is 3 characters long. With the name "Intro", "Finish {0} first"
    // becomes "Finish Intro first"; a text without a placeholder gets the name appended.
    notice.replace(at, 3, name);
  } else {
    notice += " " + name;
  }
  SetDownloadText(notice);
  SetProgressFill(0);
  // Gives the learner time to read the notice before the application closes. readyToPlay_ is not
  // set on this path, so Login loads no scene.
  co_await engine::WaitForSeconds(kRequirementNoticeSeconds);
  engine::Application::Quit();
}

}  // namespace Core
