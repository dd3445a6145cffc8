#pragma once

#include <optional>
#include <string>

namespace Core {

// The values of the configuration XML downloaded with the other content texts: the scene to load
// after sign-in, a schedule that must be finished first, survey links and three display and
// recovery switches. Writing ConfigResource parses the text over the current values: values the
// text does not mention stay. Main thread only.
//
// Format: any root; the elements SceneName, RequiredFinishedSchedule, SurveyLink,
// AlternativeSurveyLink (texts) and SupportsFullscreen, ForceFullscreen, SupportsRecovery (true
// only for the exact text "true") at any depth; other elements are ignored.
class Config {
 public:
  // The one configuration, made with the defaults on first use.
  static Config& Instance();
  // Back to the defaults, as in a fresh process. Nothing in the app calls it; tests do.
  static void Reset();

  const std::optional<std::string>& ConfigResource() const { return configResource_; }
  // Stores the text and parses it at once. A malformed document is logged with its fault and
  // changes nothing.
  void SetConfigResource(std::optional<std::string> text);

  const std::optional<std::string>& SceneName() const { return sceneName_; }
  void SetSceneName(std::optional<std::string> value) { sceneName_ = std::move(value); }
  const std::optional<std::string>& RequiredFinishedSchedule() const {
    return requiredFinishedSchedule_;
  }
  void SetRequiredFinishedSchedule(std::optional<std::string> value) {
    requiredFinishedSchedule_ = std::move(value);
  }
  bool SupportsRecovery() const { return supportsRecovery_; }
  void SetSupportsRecovery(bool value) { supportsRecovery_ = value; }
  bool SupportsFullscreen() const { return supportsFullscreen_; }
  void SetSupportsFullscreen(bool value) { supportsFullscreen_ = value; }
  bool ForceFullscreen() const { return forceFullscreen_; }
  void SetForceFullscreen(bool value) { forceFullscreen_ = value; }
  const std::optional<std::string>& SurveyLink() const { return surveyLink_; }
  void SetSurveyLink(std::optional<std::string> value) { surveyLink_ = std::move(value); }
  const std::optional<std::string>& AlternativeSurveyLink() const { return alternativeSurveyLink_; }
  void SetAlternativeSurveyLink(std::optional<std::string> value) {
    alternativeSurveyLink_ = std::move(value);
  }
  bool Loaded() const { return loaded_; }
  void SetLoaded(bool value) { loaded_ = value; }

 private:
  void LoadConfig();
  // Assigns one element's text; false for an element that is no setting.
  bool Assign(const std::string& element, const std::string& text);

  std::optional<std::string> configResource_;
  std::optional<std::string> sceneName_;
  std::optional<std::string> requiredFinishedSchedule_;
  bool supportsRecovery_ = true;
  bool supportsFullscreen_ = true;
  bool forceFullscreen_ = false;
  std::optional<std::string> surveyLink_;
  std::optional<std::string> alternativeSurveyLink_;
  bool loaded_ = false;
};

}  // namespace Core
