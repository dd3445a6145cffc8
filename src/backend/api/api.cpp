/*
 * Keeps the client's environment, base URL, API key, content server and request factory in one
 * process-wide state. The first access builds it with production defaults and then applies the
 * launch argument env; later changes go through the setters. Url() adds the version to the base
 * URL, and the factory is made from that URL when first asked for, so a new environment needs a
 * new factory.
 */
#include "backend/api/api.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "app/command_line_utility.h"
#include "app/js_mediator.h"
#include "app/session_settings.h"
#include "backend/backend_settings.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/text/ascii_case.h"

namespace Core::Backend {
namespace {

struct State {
  BackendEnvironment environment = BackendEnvironment::Production;
  // Derived from environment, without the version part; SetCurrent updates both together.
  std::string baseUrl;
  std::string overrideKey;  // empty: none
  ContentServer server = ContentServer::Production;
  std::shared_ptr<Api::Tools::ApiWebRequestFactory> factory;
};

// A launch argument: on the web-page build from the page's own address, elsewhere from the deep
// link or the process arguments.
std::optional<std::string> LaunchArgument(std::string_view name) {
  if (engine::Application::platform() == engine::RuntimePlatform::WebGLPlayer) {
    return CommandLineUtility::GetArgumentValue(engine::Application::absoluteURL(), name);
  }
  std::string value;
  if (CommandLineUtility::TryGetArg(name, value)) return value;
  return std::nullopt;
}

// Loads the settings on each call and falls back to the general root if the environment has none
// of its own. A root of "host" or "host/" gives "host/api".
std::string ApiRootOf(std::string_view environment) {
  const SessionSettings settings = SessionSettings::Load();
  std::string root = settings.RootOf(environment).value_or(settings.apiRoot);
  if (!root.empty() && root.back() != '/') root += '/';
  return root + "api";
}

std::string BaseUrlFor(BackendEnvironment environment) {
  switch (environment) {
    case BackendEnvironment::Staging:
      return API::Env::C_apiBaseUrlStaging();
    case BackendEnvironment::ReleaseCandidate:
      return API::Env::C_apiBaseUrlReleaseCandidate();
    case BackendEnvironment::Production:
      return API::Env::C_apiBaseUrlProduction();
  }
  // Reached only by a value outside the enumeration, such as a cast integer, since each case above
  // returns.
  engine::Debug::LogWarning("Undefined environment: " + ToString(environment) +
                            ", fallback to default. Production");
  return API::Env::C_apiBaseUrlProduction();
}

std::optional<State>& StateSlot() {
  static std::optional<State> state;
  return state;
}

State& S() {
  auto& slot = StateSlot();
  if (slot) return *slot;
  // The slot is filled before the launch argument is applied, because SetCurrent and API::Url()
  // call S() again and must find it; otherwise they would recurse without end.
  slot.emplace();
  slot->baseUrl = API::Env::C_apiBaseUrlProduction();
  // Lower-casing lets RC match rc; an unknown or missing value leaves chosen empty and production
  // in place.
  const std::string value = engine::ToLowerAscii(LaunchArgument("env").value_or(""));
  std::optional<BackendEnvironment> chosen;
  if (value == "rc") chosen = BackendEnvironment::ReleaseCandidate;
  if (value == "staging") chosen = BackendEnvironment::Staging;
  if (value == "production") chosen = BackendEnvironment::Production;
  if (chosen) {
    API::Env::SetCurrent(*chosen);
    engine::Debug::LogWarning("Environment set from command-line: " + ToString(*chosen) + " : " +
                              API::Url());
  }
  return *slot;
}

}  // namespace

std::string API::Env::C_apiBaseUrlProduction() { return ApiRootOf("production"); }
std::string API::Env::C_apiBaseUrlStaging() { return ApiRootOf("staging"); }
std::string API::Env::C_apiBaseUrlReleaseCandidate() { return ApiRootOf("rc"); }

BackendEnvironment API::Env::Current() { return S().environment; }

void API::Env::SetCurrent(BackendEnvironment environment) {
  // A first call here also applies the launch argument, so the value passed in wins over it.
  State& state = S();
  if (state.environment == environment) return;
  engine::Debug::LogWarning("API => Changing Environment: " + ToString(state.environment) + " -> " +
                            ToString(environment));
  state.environment = environment;
  engine::Debug::LogWarning("Environment Changed to " + ToString(environment));
  state.baseUrl = BaseUrlFor(environment);
}

// Refers to the string in the shared state: its text changes with the environment, and
// ResetToDefaults ends its life.
const std::string& API::Env::BaseUrl() { return S().baseUrl; }

ContentServer API::DataStore::Server() { return S().server; }

void API::DataStore::SetServer(ContentServer server) {
  State& state = S();
  if (state.server == server) return;
  // The bounds rely on Local being the lowest and Production the highest enumerator.
  const int value = static_cast<int>(server);
  if (value < static_cast<int>(ContentServer::Local) ||
      value > static_cast<int>(ContentServer::Production)) {
    engine::Debug::LogWarning("Tried to set undefined ContentServer value: " +
                              std::to_string(value));
    return;
  }
  engine::Debug::LogWarning("DataStore.ContentServer Set: " + ToString(state.server) + " -> " +
                            ToString(server));
  state.server = server;
}

std::string API::DataStore::BaseUrl() { return BackendSettings::Current().contentHostRoot; }

std::string API::DataStore::RelativeDataRoot() {
  switch (Server()) {
    case ContentServer::Production:
      return "/data-prod/";
    case ContentServer::Test:
      return "/data-test/";
    case ContentServer::Local:
      break;
  }
  return {};
}

engine::Promise<void> API::SetEnvironment(BackendEnvironment environment) {
  Env::SetCurrent(environment);
  // The cached factory was built with the old URL; the next request makes a new one.
  S().factory.reset();
  return engine::Promise<void>::Resolved();
}

engine::Promise<void> API::Validated() { return engine::Promise<void>::Resolved(); }

std::string API::Url() { return Env::BaseUrl() + "/v" + std::to_string(C_apiVersion); }

std::string API::Token() {
  State& state = S();
  // The launch key is looked up only while no override is set and is then kept as the override, so
  // a non-empty key from SetToken wins over it. An odd length only causes a warning.
  if (state.overrideKey.empty()) {
    std::optional<std::string> launchKey = LaunchArgument("apiToken");
    if (launchKey && !launchKey->empty()) {
      if (launchKey->size() != JSMediator::kLaunchApiKeyLength) {
        engine::Debug::LogWarning("Supplied API-Token has unexpected length: " +
                                  std::to_string(launchKey->size()));
      }
      state.overrideKey = *launchKey;
    }
  }
  if (!state.overrideKey.empty()) return state.overrideKey;
  return JSMediator::APIToken();
}

void API::SetToken(std::string token) {
  State& state = S();
  state.overrideKey = std::move(token);
}

std::shared_ptr<Api::Tools::ApiWebRequestFactory> API::GetRequestFactory() {
  State& state = S();
  if (!state.factory) {
    state.factory = std::make_shared<Api::Tools::ApiWebRequestFactory>(Url(), nullptr);
  }
  return state.factory;
}

// Emptying the slot makes the next S() call read settings and launch arguments again.
void API::ResetToDefaults() { StateSlot().reset(); }

}  // namespace Core::Backend
