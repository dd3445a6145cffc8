#pragma once

#include <memory>
#include <string>

#include "backend/api/api_request_utility.h"
#include "backend/api/api_web_request_factory.h"
#include "backend/api/backend_environment.h"
#include "engine/promise/promise.h"

namespace Core::Backend {

// The typed REST client's entry: the environment and API key chosen at start-up, and Request(),
// which sends a request definition through the shared factory. Main thread only.
class API {
 public:
  static constexpr int C_apiVersion = 1;

  // The API host of each environment ("<root>api", the roots from the session settings), and the
  // current one. Initialised on first use from the launch argument "env" ("rc", "staging" or
  // "production", any case).
  class Env {
   public:
    static std::string C_apiBaseUrlProduction();
    static std::string C_apiBaseUrlStaging();
    static std::string C_apiBaseUrlReleaseCandidate();

    static BackendEnvironment Current();
    // Logs and recomputes the base URL on a change; the same value does nothing.
    static void SetCurrent(BackendEnvironment environment);
    static const std::string& BaseUrl();
  };

  class ApiTokens {
   public:
    static constexpr const char* C_resourcesPath = "Config/";
    static constexpr const char* C_tokenFileName = "api_tokens.json";
  };

  // Where versioned content lives on the content host.
  class DataStore {
   public:
    static ContentServer Server();
    // A value outside the enumeration is logged and ignored.
    static void SetServer(ContentServer server);
    // The content host's root (a setting).
    static std::string BaseUrl();
    // "/data-prod/" for Production, "/data-test/" for Test, empty for Local.
    static std::string RelativeDataRoot();
    static std::string DataUrl() { return BaseUrl() + RelativeDataRoot(); }
  };

  static BackendEnvironment Environment() { return Env::Current(); }
  // Sets the environment and drops the cached factory.
  static engine::Promise<void> SetEnvironment(BackendEnvironment environment);
  static engine::Promise<void> Validated();
  // Env::BaseUrl() + "/v1"
  static std::string Url();
  static int Version() { return C_apiVersion; }

  // The override key when one was set (or given as the launch argument "apiToken"), else the
  // session's API key.
  static std::string Token();
  static void SetToken(std::string token);

  static std::shared_ptr<Api::Tools::ApiWebRequestFactory> GetRequestFactory();

  template <class TDef>
  static Api::ApiRequestUtility::ResponsePromise<TDef> Request(
      const std::shared_ptr<TDef>& definition, int timeout = 15,
      const std::string& overrideAccessToken = {}) {
    return Api::ApiRequestUtility::Request(GetRequestFactory(), definition, timeout,
                                           overrideAccessToken);
  }
  template <class TDef>
  static Api::ApiRequestUtility::ResponsePromise<TDef> Request(
      const std::shared_ptr<TDef>& definition, engine::WebRequest::Ptr& webRequest,
      int timeout = 15, const std::string& overrideAccessToken = {}) {
    return Api::ApiRequestUtility::Request(GetRequestFactory(), definition, webRequest, timeout,
                                           overrideAccessToken);
  }

  // Forgets the environment, override key, content server and factory, so the next use starts
  // over from the settings and launch arguments (tests, a full restart).
  static void ResetToDefaults();
};

}  // namespace Core::Backend
