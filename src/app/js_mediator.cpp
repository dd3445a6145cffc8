/*
 * Keeps one process-wide set of session values and fills it from the settings, the launch
 * arguments and the hosting page. The first access through S() applies the settings, then lets
 * launch arguments override the root address and the key. Once a component has started, page calls
 * arrive at Receive, which looks up the method by name and writes to the same state, so a page
 * value replaces what the set-up put there. ResetToDefaults discards everything and repeats the
 * set-up.
 */
#include "app/js_mediator.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "app/command_line_utility.h"
#include "app/session_settings.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/host/host_page.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/text/number_text.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<JSMediator>("Core.JSMediator");
  return true;
}();

// T comes from the target field, so the field's width decides the accepted range: "2147483648"
// fits the 64-bit user id but is refused for the 32-bit company id. The target is written only
// after a successful parse.
template <class T>
bool ParseInto(std::string_view receiver, std::string_view text, T& target) {
  if (auto value = engine::ParseInteger<T>(text)) {
    target = *value;
    return true;
  }
  engine::Debug::LogError("JSMediator." + std::string(receiver) + ": '" + std::string(text) +
                          "' is not a whole number from " +
                          std::to_string(std::numeric_limits<T>::min()) + " to " +
                          std::to_string(std::numeric_limits<T>::max()) + "; value left as it was");
  return false;
}

}  // namespace

namespace {
bool applied = false;
}  // namespace

JSMediator::State& JSMediator::S() {
  // Built with plain defaults and filled in afterwards, because re-entering the initialiser of a
  // function-local static is undefined behaviour.
  static State state;
  // Marked first: a log listener that reads the context while the set-up logs sees the product
  // defaults instead of starting the set-up again.
  if (!applied) {
    applied = true;
    ApplySettingsAndArguments(state);
  }
  return state;
}

void JSMediator::ApplySettingsAndArguments(State& state) {
  const SessionSettings& settings = SessionSettings::Current();
  std::string root = settings.apiRoot;

  std::string environment;
  if (CommandLineUtility::TryGetArg("env", environment) && !environment.empty()) {
    if (auto chosen = settings.RootOf(environment)) {
      root = *chosen;
      engine::Debug::LogWarning(
          "Session environment set from the launch arguments: " + environment + " : " + root);
    } else {
      engine::Debug::LogWarning("Session environment '" + environment +
                                "' from the launch arguments is unknown; keeping " + root);
    }
  }
  // One root serves all three addresses: with "env=staging" each becomes the staging root. The
  // page can later change the first two separately, but the receiver table has no entry for
  // apiUrl.
  state.urlScoreDb = root;
  state.urlData = root;
  state.apiUrl = root;

  state.apiToken = settings.apiKey;
  std::string launchKey;
  if (CommandLineUtility::TryGetArg("apiToken", launchKey) && !launchKey.empty()) {
    // The key itself never goes into the log.
    if (launchKey.size() == kLaunchApiKeyLength) {
      state.apiToken = std::move(launchKey);
      engine::Debug::Log("Session API key taken from the launch arguments");
    } else {
      engine::Debug::LogWarning("Session API key in the launch arguments ignored: it has " +
                                std::to_string(launchKey.size()) + " characters, not " +
                                std::to_string(kLaunchApiKeyLength));
    }
  }
}

void JSMediator::ResetToDefaults() {
  SessionSettings::Reload();
  // Set before S() is called, so that S() does not run the set-up itself when this is the first
  // access; the set-up would then run and log twice. The settings are reloaded earlier still,
  // because the set-up reads them.
  applied = true;
  State& state = S();
  state = State{};
  ApplySettingsAndArguments(state);
}

void JSMediator::Start() {
  engine::DontDestroyOnLoad(Owner());
  // Turns "nothing" into an empty list; a list set before this point is replaced.
  SetExtraBundles(BundleList{});
  // The hosting page answers its function calls through these receivers.
  engine::HostPage::SetReceiver(
      [self = engine::Ref<JSMediator>(this)](std::string_view receiver, std::string_view text) {
        // The callback may outlive the component, so it holds a Ref and tests it first; the page
        // gets false when the component is gone.
        return self && self->Receive(receiver, text);
      });
}

bool JSMediator::userid(std::string_view text) {
  engine::Debug::Log("SETTING USER ID: " + std::string(text));
  return ParseInto("userid", text, S().userDataId);
}

// Empty text is stored as an empty string, which is different from the unset optional.
void JSMediator::employeeid(std::string_view text) { SetEmployeeId(std::string(text)); }
bool JSMediator::companyid(std::string_view text) {
  return ParseInto("companyid", text, S().companyId);
}
bool JSMediator::scheduleid(std::string_view text) {
  return ParseInto("scheduleid", text, S().scheduleId);
}
void JSMediator::language(std::string_view text) { SetLanguage(std::string(text)); }
void JSMediator::store(std::string_view text) { SetStore(std::string(text)); }
void JSMediator::region(std::string_view text) { SetRegion(std::string(text)); }
void JSMediator::access(std::string_view text) { SetAccess(std::string(text)); }
void JSMediator::minigames(std::string_view text) { SetMinigames(std::string(text)); }
void JSMediator::companyname(std::string_view text) { SetCompanyName(std::string(text)); }
void JSMediator::urldata(std::string_view text) { SetURLData(std::string(text)); }
void JSMediator::urlscoresdb(std::string_view text) { SetURLScoreDB(std::string(text)); }

bool JSMediator::Receive(std::string_view receiver, std::string_view text) {
  using TextReceiver = void (JSMediator::*)(std::string_view);
  using NumberReceiver = bool (JSMediator::*)(std::string_view);
  struct Entry {
    std::string_view name;
    TextReceiver text;
    NumberReceiver number;
  };
  // Each row fills exactly one of the two pointers, and the dispatch below relies on that. A new
  // receiver needs a row here, or the page cannot reach it by name.
  static constexpr Entry kReceivers[] = {
      {"userid", nullptr, &JSMediator::userid},
      {"employeeid", &JSMediator::employeeid, nullptr},
      {"companyid", nullptr, &JSMediator::companyid},
      {"scheduleid", nullptr, &JSMediator::scheduleid},
      {"language", &JSMediator::language, nullptr},
      {"store", &JSMediator::store, nullptr},
      {"region", &JSMediator::region, nullptr},
      {"access", &JSMediator::access, nullptr},
      {"minigames", &JSMediator::minigames, nullptr},
      {"companyname", &JSMediator::companyname, nullptr},
      {"urldata", &JSMediator::urldata, nullptr},
      {"urlscoresdb", &JSMediator::urlscoresdb, nullptr},
  };
  for (const Entry& entry : kReceivers) {
    if (entry.name != receiver) continue;
    // Only number receivers can refuse their text, so their result is passed on, while a text
    // receiver counts as successful once called.
    if (entry.number) return (this->*entry.number)(text);
    (this->*entry.text)(text);
    return true;
  }
  engine::Debug::LogWarning("JSMediator has no receiver named '" + std::string(receiver) + "'");
  return false;
}

}  // namespace Core
