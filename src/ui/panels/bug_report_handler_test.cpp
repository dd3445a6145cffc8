#include "ui/panels/bug_report_handler.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/console_plus_live.h"
#include "app/js_mediator.h"
#include "app/session_settings.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/render/picture.h"
#include "engine/ui/raw_image.h"
#include "tests/support/backend_platform_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/panel_supervisor.h"

namespace Core::Gui::BugReport {
namespace {

using engine::Color;
using PanelSupervision::PanelSupervisor;
using testing_support::UiBuilder;

// A scene on an 800 x 600 screen with a red panel "Hud" on show, the two report panels under a
// supervisor, the report's fields and the live log, against the loopback platform.
class BugReportTest : public testsupport::BackendPlatformTest {
 protected:
  void SetUp() override {
    BackendPlatformTest::SetUp();
    engine::Screen::SetSize(800, 600);
    engine::Scenes::CreateScene("Report");
    engine::SceneObject::Create("Console")->AddComponent<Utilities::ConsolePlusLive>();
    engine::ui::Canvas& canvas = UiBuilder::Canvas();
    // 160 x 80 centred 200 left of and 100 above the screen's centre: (120..280, 360..440).
    UiBuilder::Image("Hud", canvas.Owner(), {-200, 100}, {160, 80}).SetColor(Color(1, 0, 0, 1));
    auto* report = engine::SceneObject::CreateChild(BugReportHandler::kPanelName, canvas.Owner());
    report->AddComponent<testsupport::SteppedPanel>();
    engine::SceneObject::CreateChild(BugReportHandler::kFeedbackPanelName, canvas.Owner())
        ->AddComponent<testsupport::SteppedPanel>();
    engine::SceneObject::Create("Supervisor")->AddComponent<PanelSupervisor>();
    message = &UiBuilder::Field("Message", *report, "What happened?");
    contact = &UiBuilder::Field("Contact", *report, "Your e-mail");
    engine::SceneObject* object = engine::SceneObject::Create("BugReportHandler");
    handler = object->AddComponent<BugReportHandler>();
    handler->userMessage = message;
    handler->mailInput = contact;
    JSMediator::SetEmployeeId(std::string("E-17"));
    JSMediator::SetCompanyName(std::string("dovek"));
  }

  void PressReportKeys() {
    engine::Input::SetKey(engine::KeyCode::LeftControl, true);
    engine::Input::PressKey(engine::KeyCode::B);
    Frames(1);
    engine::Input::SetKey(engine::KeyCode::LeftControl, false);
    Frames(1);
  }

  // The mails the platform recorded, once `count` have arrived.
  std::vector<devplatform::EventRecord> Mails(std::size_t count) {
    RunFrames([&] { return platform_->Events("mail").size() >= count; });
    return platform_->Events("mail");
  }

  std::string Root() const { return platform_->BaseUrl() + "/"; }

  engine::ui::InputField* message = nullptr;
  engine::ui::InputField* contact = nullptr;
  BugReportHandler* handler = nullptr;
};

TEST_F(BugReportTest, TheReportCarriesAScreenshotOfThePanelOnShowToThePlatformsMail) {
  engine::Input::PressKey(engine::KeyCode::B);
  Frames(2);
  EXPECT_TRUE(handler->ScreenshotJpeg().empty()) << "B alone does nothing";

  engine::Debug::Log(std::string("signed in with ") + kAccessToken);
  PressReportKeys();
  ASSERT_FALSE(handler->ScreenshotJpeg().empty());
  Frames(70);
  EXPECT_TRUE(PanelSupervisor::Instance().IsPanelShowing(BugReportHandler::kPanelName));

  // The screenshot shows the red panel where it stands on the screen.
  std::string error;
  auto shot = engine::Picture::DecodeJPG(handler->ScreenshotJpeg(), &error);
  ASSERT_TRUE(shot) << error;
  ASSERT_EQ(shot->Width(), 800);
  ASSERT_EQ(shot->Height(), 600);
  int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
  for (int y = 0; y < shot->Height(); ++y) {
    for (int x = 0; x < shot->Width(); ++x) {
      const engine::Color32 p = shot->GetPixel(x, y);
      if (p.r < 200 || p.g > 60 || p.b > 60) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  EXPECT_NEAR(x0, 120, 2);
  EXPECT_NEAR(x1, 279, 2);
  EXPECT_NEAR(y0, 360, 2);
  EXPECT_NEAR(y1, 439, 2);

  message->SetText("The galley door is stuck");
  contact->SetText("tester@example.com");
  handler->SendReport();
  const auto mails = Mails(1);
  ASSERT_EQ(mails.size(), 1u);
  const nlohmann::json& mail = mails[0].payload;
  EXPECT_EQ(mail["multipart"], true);
  EXPECT_EQ(mail["toAddress"], SessionSettings::Current().bugReportRecipient);
  EXPECT_EQ(mail["mailTitle"], "Bugreport: dovek - " + JSMediator::ModuleName());
  const std::string id = std::to_string(userId_);
  EXPECT_EQ(mail["mailContent"], "E-17 (" + id +
                                     ")<br><br>The galley door is stuck<br><br> Contact address: "
                                     "mailto:tester@example.com<br><br> User: " +
                                     Root() + "users/" + id);
  EXPECT_EQ(mail["screenshot_filename"], "Screenshot.jpg");
  EXPECT_EQ(mail["screenshot_content_type"], "image/jpeg");
  EXPECT_EQ(mail["screenshot_bytes"], handler->ScreenshotJpeg().size());
  EXPECT_EQ(mail["log_filename"], "Log.txt");
  const std::string sentLog = mail["log"];
  EXPECT_NE(sentLog.find(std::string("signed in with ") + BugReportHandler::kHiddenSecret),
            std::string::npos);
  EXPECT_EQ(sentLog.find(kAccessToken), std::string::npos) << "the token stays out of the log";

  RunFrames([&] { return log.Contains("SUCCESS SENDING BUGREPORT"); });
  Frames(70);
  EXPECT_EQ(message->text(), "");
  EXPECT_TRUE(PanelSupervisor::Instance().IsPanelShowing(BugReportHandler::kFeedbackPanelName));
  EXPECT_FALSE(PanelSupervisor::Instance().IsPanelShowing(BugReportHandler::kPanelName));
}

TEST_F(BugReportTest, WithoutTheScreenshotTheFormLeavesItOutAndASecondReportTakesANewOne) {
  Frames(1);
  handler->CreateScreenShot();
  const auto first = handler->ScreenshotTexture();
  handler->ToggleSendScreenshot(false);
  handler->SendReport();
  const auto mails = Mails(1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_FALSE(mails[0].payload.contains("screenshot_bytes"));
  EXPECT_TRUE(mails[0].payload.contains("log_bytes"));
  // The contact and message may be empty; the separators stay.
  EXPECT_EQ(mails[0].payload["mailContent"],
            "E-17 (" + std::to_string(userId_) +
                ")<br><br><br><br> Contact address: mailto:<br><br> User: " + Root() + "users/" +
                std::to_string(userId_));
  PressReportKeys();
  EXPECT_NE(handler->ScreenshotTexture(), first) << "the new screenshot replaces the old";
}

TEST_F(BugReportTest, AFailedPostIsLoggedAndTheFeedbackShownAllTheSame) {
  Frames(1);
  platform_->FailNextRequests(1, 503, "/api/mails");
  message->SetText("It froze");
  handler->SendReport();
  ASSERT_TRUE(RunFrames([&] { return log.Contains("FAILED SENDING BUGREPORT"); }));
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "SUCCESS SENDING BUGREPORT"), 0);
  Frames(70);
  EXPECT_EQ(message->text(), "");
  EXPECT_TRUE(PanelSupervisor::Instance().IsPanelShowing(BugReportHandler::kFeedbackPanelName));
}

TEST_F(BugReportTest, NeitherTheRootsCredentialsNorTheSessionsSecretsReachTheMailText) {
  JSMediator::SetAPIUrl("https://tester:pa55word@platform.example.com/");
  JSMediator::SetUserDataId(42);
  const std::string content = handler->MailContent(std::string("my key is ") + kApiToken, "");
  EXPECT_EQ(content.find("pa55word"), std::string::npos);
  EXPECT_EQ(content.find(kApiToken), std::string::npos);
  EXPECT_NE(content.find(" User: https://platform.example.com/users/42"), std::string::npos);
}

TEST_F(BugReportTest, ASceneFileWiresTheReportsFieldsAndKey) {
  engine::Scenes::RegisterBuilder("Wired", [](engine::Scene& scene) {
    ASSERT_TRUE(engine::SceneFile::Build(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "WiredPreview", "components": [{"type": "Engine.UI.RawImage"}]},
      {"name": "WiredText", "components": [{"type": "Engine.UI.InputField"}]},
      {"name": "WiredMail", "components": [{"type": "Engine.UI.InputField"}]},
      {"name": "Report", "components": [{"type": "Core.Gui.BugReport.BugReportHandler",
        "fields": {"bugreportKeyCode": "F9", "sendScreeshot": false,
                   "screenShotImage": {"ref": "WiredPreview"}, "userMessage": {"ref": "WiredText"},
                   "mailInput": {"ref": "WiredMail"}}}]}
    ]})"),
                                         "Wired"));
  });
  ASSERT_TRUE(engine::Scenes::LoadScene("Wired", engine::LoadSceneMode::Additive));
  auto* wired = engine::Scenes::Find("Report")->GetComponent<BugReportHandler>();
  ASSERT_NE(wired, nullptr);
  EXPECT_EQ(wired->bugreportKeyCode, engine::KeyCode::F9);
  EXPECT_FALSE(wired->sendScreeshot);
  EXPECT_EQ(wired->screenShotImage.Get(),
            engine::Scenes::Find("WiredPreview")->GetComponent<engine::ui::RawImage>());
  EXPECT_EQ(wired->userMessage.Get(),
            engine::Scenes::Find("WiredText")->GetComponent<engine::ui::InputField>());
  EXPECT_EQ(wired->mailInput.Get(),
            engine::Scenes::Find("WiredMail")->GetComponent<engine::ui::InputField>());
  wired->CreateScreenShot();
  EXPECT_EQ(wired->screenShotImage->texture(), "Screenshot");
  EXPECT_EQ(wired->screenShotImage->textureSize, engine::Vector2(800, 600));
}

}  // namespace
}  // namespace Core::Gui::BugReport
