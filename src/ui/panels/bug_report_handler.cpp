/*
 * Collects a bug report and posts it as a web form: a screenshot, the console log, the user's
 * message and contact address, and who the user is. Update watches for the key, Opening captures
 * the screen and shows the panel, and SendReport or Close takes the panel down again. The captured
 * bytes wait in pngImage_ between opening and sending. Log, title and mail content pass through
 * WithoutSecrets before they enter the form.
 */
#include "ui/panels/bug_report_handler.h"

#include <nlohmann/json.hpp>

#include "app/console_plus_live.h"
#include "app/js_mediator.h"
#include "app/session_settings.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/raw_image.h"
#include "engine/web/web_form.h"
#include "engine/web/web_request.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/panels/scene_ref_field.h"

namespace Core::Gui::BugReport {
namespace {

const bool kRegistered = [] {
  using H = BugReportHandler;
  engine::TypeRegistry::Register<H>("Core.Gui.BugReport.BugReportHandler")
      .Field("bugreportKeyCode",
             [](H& h, const nlohmann::json& v) {
               h.bugreportKeyCode = engine::KeyCodeFromName(v.get<std::string>());
             })
      .Field("screenShotImage", SceneRefField(&H::screenShotImage))
      .Field("userMessage", SceneRefField(&H::userMessage))
      .Field("mailInput", SceneRefField(&H::mailInput))
      .Field("sendScreeshot", &H::sendScreeshot);
  return true;
}();

void ReplaceAll(std::string& text, const std::string& secret) {
  // An empty search text would match at every position and the loop would never end.
  if (secret.empty()) return;
  // The search resumes behind the inserted text, so a secret that occurs inside the replacement is
  // not matched again.
  for (std::size_t at = text.find(secret); at != std::string::npos;
       at = text.find(secret, at + std::char_traits<char>::length(BugReportHandler::kHiddenSecret)))
    text.replace(at, secret.size(), BugReportHandler::kHiddenSecret);
}

}  // namespace

// screenshot_ and pngImage_ are not in the list, so a copy starts without a capture.
BugReportHandler::BugReportHandler(const BugReportHandler& other)
    : ObservableBehaviour(other),
      bugreportKeyCode(other.bugreportKeyCode),
      screenShotImage(other.screenShotImage),
      userMessage(other.userMessage),
      mailInput(other.mailInput),
      sendScreeshot(other.sendScreeshot),
      userInfo_(other.userInfo_) {}

void BugReportHandler::SetUserInfo(const std::string& value) {
  userInfo_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}

void BugReportHandler::Start() {
  // The preview keeps the screen's proportions.
  engine::ui::RawImage* image = screenShotImage.Get();
  // The height is a divisor below, so zero must not get through.
  if (!image || engine::Screen::height() <= 0) return;
  auto* layout = image->Owner().GetComponent<engine::ui::LayoutElement>();
  if (!layout) return;
  // A preferred height of 270 on a 1920 by 1080 screen gives a width of 480.
  layout->SetPreferredWidth(layout->preferredHeight() *
                            static_cast<float>(engine::Screen::width()) /
                            static_cast<float>(engine::Screen::height()));
}

void BugReportHandler::Update() {
  const std::optional<std::string>& employee = JSMediator::EmployeeId();
  // Employee E7 with user 42 gives "E7 (42)"; without an employee only " (42)" is left.
  SetUserInfo(employee.value_or("") + " (" + std::to_string(JSMediator::UserDataId()) + ")");
  // Control must be held in the frame in which the key goes down; the key alone does nothing.
  if (!engine::Input::GetKey(engine::KeyCode::LeftControl)) return;
  if (engine::Input::GetKeyDown(bugreportKeyCode) ||
      (engine::Application::isEditor() && engine::Input::GetKeyDown(engine::KeyCode::M)))
    ShowBugreport();
}

void BugReportHandler::ShowBugreport() { StartRoutine(Opening(), "BugReportOpening"); }

engine::Routine BugReportHandler::Opening() {
  // The screenshot shows the finished frame.
  co_await engine::WaitForEndOfFrame();
  // Captured before the panel is requested, or the panel could appear in the picture.
  CreateScreenShot();
  RequestPanel(kPanelName, true);
  co_await engine::WaitForSeconds(1);
  if (engine::ui::InputField* field = userMessage.Get()) field->ActivateInputField();
}

void BugReportHandler::CreateScreenShot() {
  screenshot_ = engine::ScreenCapture::CaptureScreenshotAsTexture();
  // Set before the preview below, which refers to the texture by this name.
  screenshot_->SetName("Screenshot");
  // The bytes are JPEG in spite of the field's name, matching the type given in Sending; a failed
  // encoding leaves them empty.
  pngImage_ = screenshot_->EncodeToJPG().value_or(std::vector<std::uint8_t>{});
  if (engine::ui::RawImage* image = screenShotImage.Get()) {
    image->SetTexture(screenshot_->Name());
    image->textureSize = engine::Vector2(static_cast<float>(screenshot_->Width()),
                                         static_cast<float>(screenshot_->Height()));
  }
}

void BugReportHandler::Close() {
  RequestPanel(kPanelName, false);
  ClearMessage();
}

void BugReportHandler::SendReport() {
  RequestPanel(kPanelName, false);
  // The message field is not cleared here, because Sending still has to read it.
  StartRoutine(Sending(), "BugReportSending");
}

std::string BugReportHandler::PlatformRoot() {
  std::string root = JSMediator::APIUrl();
  // An address may carry a user name and password before its host; they stay out of the mail.
  const std::size_t scheme = root.find("://");
  const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
  const std::size_t pathStart = root.find('/', hostStart);
  // Searching backwards from the path finds the last @ of the host part, so one in the path is
  // left alone and one inside a password is cut too: in u:p@h/a the path starts at 5, the @ is at
  // 3, and erasing 4 characters leaves h/a.
  const std::size_t at = root.rfind('@', pathStart == std::string::npos ? root.size() : pathStart);
  if (at != std::string::npos && at >= hostStart) root.erase(hostStart, at + 1 - hostStart);
  return root;
}

std::string BugReportHandler::MailContent(const std::string& message,
                                          const std::string& contact) const {
  // Masked after joining, so a secret typed into the message or contact is replaced too.
  return WithoutSecrets(
      UserInfo() + "<br><br>" + message + "<br><br> Contact address: mailto:" + contact +
      "<br><br> User: " + PlatformRoot() + "users/" + std::to_string(JSMediator::UserDataId()));
}

std::string BugReportHandler::WithoutSecrets(std::string text) {
  ReplaceAll(text, JSMediator::Access());
  ReplaceAll(text, JSMediator::APIToken());
  return text;
}

engine::Routine BugReportHandler::Sending() {
  const std::string recipient = SessionSettings::Current().bugReportRecipient;
  const std::string message = userMessage ? userMessage.Get()->text() : std::string();
  const std::string contact = mailInput ? mailInput.Get()->text() : std::string();
  // Without a recipient nothing is posted, but the steps after the branch still run.
  if (recipient.empty()) {
    engine::Debug::LogError(
        "FAILED SENDING BUGREPORT no recipient is configured (bugReportRecipient in " +
            std::string(SessionSettings::kRelativePath) + ")",
        this);
  } else {
    engine::WebForm form;
    if (sendScreeshot) form.AddBinaryData("Screenshot", pngImage_, "Screenshot.jpg", "image/jpeg");
    // Masked as text, before it is turned into bytes.
    const std::string log = WithoutSecrets(Utilities::ConsolePlusLive::GetLogText());
    form.AddBinaryData("Log", std::vector<std::uint8_t>(log.begin(), log.end()), "Log.txt",
                       "text/plain");
    form.AddField("toAddress", recipient);
    form.AddField("mailTitle",
                  WithoutSecrets("Bugreport: " + JSMediator::CompanyName().value_or("") + " - " +
                                 JSMediator::ModuleName()));
    form.AddField("mailContent", MailContent(message, contact));
    std::shared_ptr<engine::WebRequest> request =
        engine::WebRequest::Post(PlatformRoot() + kMailResource, form);
    request->Send();
    co_await engine::WaitUntilDone(request);
    if (request->Result() == engine::WebRequestResult::Success) {
      engine::Debug::Log("SUCCESS SENDING BUGREPORT " + request->Text(), this);
    } else {
      engine::Debug::LogError("FAILED SENDING BUGREPORT " + request->Error(), this);
    }
  }
  ClearMessage();
  RequestPanel(kFeedbackPanelName, true);
}

void BugReportHandler::ClearMessage() {
  // The contact address stays for the next report.
  if (engine::ui::InputField* field = userMessage.Get()) field->SetText("");
}

void BugReportHandler::RequestPanel(const char* name, bool show) {
  // Asked first, so a scene without a supervisor gets a warning and the report itself still goes
  // on.
  if (!PanelSupervision::PanelSupervisor::Exists()) {
    engine::Debug::LogWarning(std::string("No panel supervisor to ") + (show ? "show" : "hide") +
                              " \"" + name + "\"");
    return;
  }
  auto& supervisor = PanelSupervision::PanelSupervisor::Instance();
  if (show) {
    supervisor.ShowPanel(name);
  } else {
    supervisor.HidePanel(name);
  }
}

}  // namespace Core::Gui::BugReport
