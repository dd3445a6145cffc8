#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/texture_2d.h"
#include "foundation/observable_behaviour.h"
#include "foundation/string_observable.h"

namespace engine::ui {
class InputField;
class RawImage;
}  // namespace engine::ui

namespace Core::Gui::BugReport {

// Lets a learner or tester report a fault from anywhere: Left Control with the report key takes
// a screenshot and opens the panel "BugReport"; sending posts a multipart form with the
// screenshot, the captured log and who is reporting to the platform's mail resource and shows
// "BugReportFeedback". The platform's root and the recipient are deployment settings (the session
// context and the session settings); the access token and the API key never leave in the form.
class BugReportHandler : public PropertyBindingSystem::ObservableBehaviour {
 public:
  static constexpr const char* kPanelName = "BugReport";
  static constexpr const char* kFeedbackPanelName = "BugReportFeedback";
  static constexpr const char* kMailResource = "api/mails";
  // What stands in the log in place of the session's secrets.
  static constexpr const char* kHiddenSecret = "[hidden]";

  BugReportHandler() = default;
  BugReportHandler(const BugReportHandler& other);

  // Scene settings.
  engine::KeyCode bugreportKeyCode = engine::KeyCode::B;
  engine::Ref<engine::ui::RawImage> screenShotImage;
  engine::Ref<engine::ui::InputField> userMessage;
  engine::Ref<engine::ui::InputField> mailInput;
  bool sendScreeshot = true;

  const std::string& UserInfo() const { return userInfo_.Value(); }
  void SetUserInfo(const std::string& value);
  // The last screenshot, JPEG-encoded; empty before the first.
  const std::vector<std::uint8_t>& ScreenshotJpeg() const { return pngImage_; }
  const std::shared_ptr<engine::Texture2D>& ScreenshotTexture() const { return screenshot_; }

  void ShowBugreport();
  void Close();
  void SendReport();
  void ToggleSendScreenshot(bool send) { sendScreeshot = send; }
  void CreateScreenShot();

  // The mail text for a message and a contact address, as sent.
  std::string MailContent(const std::string& message, const std::string& contact) const;
  // `text` with the session's access token and API key replaced by kHiddenSecret.
  static std::string WithoutSecrets(std::string text);

  void Start() override;
  void Update() override;

 private:
  engine::Routine Opening();
  engine::Routine Sending();
  // The platform's root without any user name or password in it.
  static std::string PlatformRoot();
  static void RequestPanel(const char* name, bool show);
  void ClearMessage();

  PropertyBindingSystem::StringObservable userInfo_{"UserInfo"};
  std::vector<std::uint8_t> pngImage_;
  std::shared_ptr<engine::Texture2D> screenshot_;
};

}  // namespace Core::Gui::BugReport
