#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class AssetBundle;
}

namespace Core {

// The values that describe the current session for the whole process: where the platform's
// services are, who the learner is, company, schedule, module and language, the access token and
// API key, content downloaded at start, and a few flags. They are static, set up on first use from
// the session settings (config/session.json) and the launch arguments ("env" picks the
// environment's root, a 64-character "apiToken" replaces the configured key), and kept until the
// process ends. Main thread only.
//
// The class is also a scene component through which a hosting web page hands values in; it marks
// its object to survive scene loads so the page reaches it for the whole run.
class JSMediator : public engine::Component {
 public:
  using Bundle = std::shared_ptr<engine::AssetBundle>;
  using BundleList = std::vector<Bundle>;

  static constexpr std::int32_t kDefaultScheduleId = 7813;
  static constexpr const char* kDefaultModuleName = "dovek_marlowgrove";
  static constexpr const char* kDefaultLanguage = "english";
  // A key given in the launch arguments replaces the configured one only at this length.
  static constexpr std::size_t kLaunchApiKeyLength = 64;

  // Base addresses; each ends with "/" and callers append paths to them.
  static const std::string& URLScoreDB() { return S().urlScoreDb; }
  static void SetURLScoreDB(std::string value) { S().urlScoreDb = std::move(value); }
  static const std::string& URLData() { return S().urlData; }
  static void SetURLData(std::string value) { S().urlData = std::move(value); }
  static const std::string& APIUrl() { return S().apiUrl; }
  static void SetAPIUrl(std::string value) { S().apiUrl = std::move(value); }

  static std::int64_t UserDataId() { return S().userDataId; }
  static void SetUserDataId(std::int64_t value) { S().userDataId = value; }
  static const std::optional<std::string>& EmployeeId() { return S().employeeId; }
  static void SetEmployeeId(std::optional<std::string> value) { S().employeeId = std::move(value); }
  static const std::string& APIToken() { return S().apiToken; }
  static void SetAPIToken(std::string value) { S().apiToken = std::move(value); }
  static std::int32_t CompanyId() { return S().companyId; }
  static void SetCompanyId(std::int32_t value) { S().companyId = value; }
  static std::int32_t ScheduleId() { return S().scheduleId; }
  static void SetScheduleId(std::int32_t value) { S().scheduleId = value; }
  static bool IsAWS() { return S().isAws; }
  static void SetIsAWS(bool value) { S().isAws = value; }
  static const std::string& Language() { return S().language; }
  static void SetLanguage(std::string value) { S().language = std::move(value); }
  static const std::optional<std::string>& CompanyName() { return S().companyName; }
  static void SetCompanyName(std::optional<std::string> value) {
    S().companyName = std::move(value);
  }
  static const std::optional<std::string>& CustomerRedirect() { return S().customerRedirect; }
  static void SetCustomerRedirect(std::optional<std::string> value) {
    S().customerRedirect = std::move(value);
  }
  static const std::string& ModuleName() { return S().moduleName; }
  static void SetModuleName(std::string value) { S().moduleName = std::move(value); }
  static const std::optional<std::string>& ModuleID() { return S().moduleId; }
  static void SetModuleID(std::optional<std::string> value) { S().moduleId = std::move(value); }
  static const std::optional<std::string>& Scenario() { return S().scenario; }
  static void SetScenario(std::optional<std::string> value) { S().scenario = std::move(value); }
  static const std::string& Store() { return S().store; }
  static void SetStore(std::string value) { S().store = std::move(value); }
  static const std::string& Region() { return S().region; }
  static void SetRegion(std::string value) { S().region = std::move(value); }
  static const std::string& Access() { return S().access; }
  static void SetAccess(std::string value) { S().access = std::move(value); }
  static const std::string& Minigames() { return S().minigames; }
  static void SetMinigames(std::string value) { S().minigames = std::move(value); }

  // Content texts downloaded at start; they stay here after they are consumed.
  static const std::optional<std::string>& Dialogs() { return S().dialogs; }
  static void SetDialogs(std::optional<std::string> value) { S().dialogs = std::move(value); }
  static const std::optional<std::string>& Kernels() { return S().kernels; }
  static void SetKernels(std::optional<std::string> value) { S().kernels = std::move(value); }
  static const std::optional<std::string>& Achievements() { return S().achievements; }
  static void SetAchievements(std::optional<std::string> value) {
    S().achievements = std::move(value);
  }
  static const std::optional<std::string>& Texts() { return S().texts; }
  static void SetTexts(std::optional<std::string> value) { S().texts = std::move(value); }
  static const std::optional<std::string>& Config() { return S().config; }
  static void SetConfig(std::optional<std::string> value) { S().config = std::move(value); }
  static const std::optional<std::string>& GameDescription() { return S().gameDescription; }
  static void SetGameDescription(std::optional<std::string> value) {
    S().gameDescription = std::move(value);
  }
  static const std::optional<std::string>& DataCompany() { return S().dataCompany; }
  static void SetDataCompany(std::optional<std::string> value) {
    S().dataCompany = std::move(value);
  }

  static bool IsOffline() { return S().isOffline; }
  static void SetIsOffline(bool value) { S().isOffline = value; }

  // Bundles downloaded ahead of the game scene; the scene loader instantiates and clears them.
  static const Bundle& AudioBundle() { return S().audioBundle; }
  static void SetAudioBundle(Bundle value) { S().audioBundle = std::move(value); }
  static const Bundle& CharacterBundle() { return S().characterBundle; }
  static void SetCharacterBundle(Bundle value) { S().characterBundle = std::move(value); }
  static bool FromLMS() { return S().fromLms; }
  static void SetFromLMS(bool value) { S().fromLms = value; }
  // Nothing until a component starts (or a launcher sets it).
  static std::optional<BundleList>& ExtraBundles() { return S().extraBundles; }
  static void SetExtraBundles(std::optional<BundleList> value) {
    S().extraBundles = std::move(value);
  }
  static std::optional<BundleList>& SceneBundles() { return S().sceneBundles; }
  static void SetSceneBundles(std::optional<BundleList> value) {
    S().sceneBundles = std::move(value);
  }
  static bool HasPassed() { return S().hasPassed; }
  static void SetHasPassed(bool value) { S().hasPassed = value; }
  static bool HasSurveyBeenOpenedOnQuit() { return S().hasSurveyBeenOpenedOnQuit; }
  static void SetHasSurveyBeenOpenedOnQuit(bool value) { S().hasSurveyBeenOpenedOnQuit = value; }

  // Sets every value up again from the settings file and the launch arguments, as on first use.
  // Nothing in the app calls it; tests and a full restart do.
  static void ResetToDefaults();

  // Receivers for the hosting page, one text argument each. Those that parse an integer log an
  // error and leave the value unchanged (returning false) for text that is not one in range.
  bool userid(std::string_view text);
  void employeeid(std::string_view text);
  bool companyid(std::string_view text);
  bool scheduleid(std::string_view text);
  void language(std::string_view text);
  void store(std::string_view text);
  void region(std::string_view text);
  void access(std::string_view text);
  void minigames(std::string_view text);
  void companyname(std::string_view text);
  void urldata(std::string_view text);
  void urlscoresdb(std::string_view text);
  // The page calls receivers by name; false for a name that is none of them, or a failed parse.
  bool Receive(std::string_view receiver, std::string_view text);

 protected:
  void Start() override;

 private:
  struct State {
    std::string urlScoreDb;
    std::string urlData;
    std::string apiUrl;
    std::int64_t userDataId = 0;
    std::optional<std::string> employeeId;
    std::string apiToken;
    std::int32_t companyId = 0;
    std::int32_t scheduleId = kDefaultScheduleId;
    bool isAws = false;
    std::string language = kDefaultLanguage;
    std::optional<std::string> companyName;
    std::optional<std::string> customerRedirect;
    std::string moduleName = kDefaultModuleName;
    std::optional<std::string> moduleId;
    std::optional<std::string> scenario;
    std::string store;
    std::string region;
    std::string access;
    std::string minigames;
    std::optional<std::string> dialogs;
    std::optional<std::string> kernels;
    std::optional<std::string> achievements;
    std::optional<std::string> texts;
    std::optional<std::string> config;
    std::optional<std::string> gameDescription;
    std::optional<std::string> dataCompany;
    bool isOffline = false;
    Bundle audioBundle;
    Bundle characterBundle;
    bool fromLms = false;
    std::optional<BundleList> extraBundles;
    std::optional<BundleList> sceneBundles;
    bool hasPassed = false;
    bool hasSurveyBeenOpenedOnQuit = false;
  };

  static State& S();
  static void ApplySettingsAndArguments(State& state);
};

}  // namespace Core
