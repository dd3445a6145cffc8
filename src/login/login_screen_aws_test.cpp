/*
 * Drives the sign-in screen through whole sign-ins against a platform on the loopback interface,
 * from typed input to the scene that follows. The fixture publishes the content, writes the
 * screen's settings and registers a builder that assembles the screen; a test then arranges
 * tokens, faults or content, loads the scene and steps frames until a condition holds. Much of the
 * state is process-wide (JSMediator, Preferences, Config, Scenes), so it is set up for each test
 * and partly reset afterwards. Whatever the screen reads as it starts must be in place before
 * OpenScreen.
 */
#include "login/login_screen_aws.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/js_mediator.h"
#include "backend/api/api.h"
#include "backend/playthroughs/crypto.h"
#include "backend/playthroughs/playthrough.h"
#include "dialogs/dialog_cache.h"
#include "engine/core/application.h"
#include "engine/core/preferences.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/picture.h"
#include "engine/resources/files.h"
#include "engine/web/web_utility.h"
#include "foundation/texts.h"
#include "tests/support/loopback_server.h"
#include "tests/support/versioned_content_fixture.h"
#include "ui/widgets/background_image.h"

namespace {

using Core::LoginScreenAWS;
using LoginType = Core::LoginScreenAWS::LoginType;
using engine::Preferences;

constexpr const char* kLoginScene = "RestLogin";
constexpr const char* kNextScene = "AfterLogin";
constexpr const char* kPhone = "91234567";
constexpr const char* kPhoneUser = "phone.learner@example.com";
constexpr const char* kPassword = "backend test password";

// The length comes from the vector, so zero bytes inside an encoded picture survive the
// conversion.
std::string Bytes(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The REST sign-in scene as the content builds it, in front of the loopback platform: its content
// list holds the localization, the configuration and the four content texts of the sequence.
class RestLoginTest : public testsupport::VersionedContentTest {
 protected:
  void SetUp() override { SetUpPlatform(true); }

  // The flag loads no scene. When true it empties the access token, so the screen finds none and
  // offers the sign-in step; a test that wants a silent sign-in sets a token afterwards.
  void SetUpPlatform(bool startScene) {
    VersionedContentTest::SetUp();
    devplatform::UserSeed phoneUser;
    phoneUser.email = kPhoneUser;
    phoneUser.password = "phone learner password";
    phoneUser.phoneNumber = kPhone;
    phoneUser.companyNameKey = kCompany;
    platform_->AddUser(phoneUser);
    const std::string base = platform_->BaseUrl();
    // Short limits keep the failure tests quick: a request is given up after two seconds, which
    // AFailingTokenRequestNeverSignsIn relies on.
    WriteSettings(R"("requestTimeoutSeconds": 2, "contentWaitSeconds": 2, "probeLimitSeconds": 1)");
    Core::JSMediator::SetCompanyName(std::string(kCompany));
    // Each entry here needs its file below. A listed text that can't be fetched ends the sign-in,
    // as AMissingContentTextEndsTheWaitAndTheSignIn shows.
    PutContent("Versions.xml",
               ServerList(Entry("Texts", 1, "Texts/Texts.xml") + Entry("Config", 1, "Config.xml") +
                          Entry("Dialogs", 1, "Dialogs.xml") +
                          Entry("Achievements", 1, "Achievements.json") +
                          Entry("Minigames", 1, "Minigames.json") +
                          Entry("GameDescription", 1, "GameDescription.json")));
    // Only two tokens get a text, with {0} standing for the contact. The tests expect other tokens
    // back unchanged, which is why they compare feedback with names such as "login_error".
    PutContent("Texts/Texts.xml",
               R"(<?xml version="1.0" encoding="utf-8"?><Texts>)"
               R"(<Text token="enter_code"><english>Type the code sent to {0}</english></Text>)"
               R"(<Text token="reset_password_mail_success"><english>Sent to {0}</english></Text>)"
               R"(</Texts>)");
    PutContent("Config.xml", "<Config></Config>");
    PutContent("Dialogs.xml", "<Dialogs></Dialogs>");
    PutContent("Achievements.json", R"({"achievements": []})");
    PutContent("Minigames.json", R"({"minigames": []})");
    PutContent("GameDescription.json", R"({"name": "crew"})");
    engine::Scenes::SetBuildList({kLoginScene, kNextScene});
    // Build runs at each load of the login scene, so it picks up the fixture's members as they are
    // then, and a test can reload the scene with other values.
    engine::Scenes::RegisterBuilder(kLoginScene, [this](engine::Scene& scene) { Build(scene); });
    engine::Scenes::RegisterBuilder(kNextScene, [](engine::Scene&) {});
    // The older account services answer at the platform's root.
    Core::JSMediator::SetURLData(base + "/");
    if (startScene) Core::JSMediator::SetAccess("");
  }

  void TearDown() override {
    // The screen's log tells why a sign-in went another way.
    if (HasFailure()) {
      for (const auto& line : log.Lines()) std::cerr << "  log: " << line.text << "\n";
    }
    // These settings outlive a test, so a quit request or a configuration left behind would change
    // how the next one runs.
    engine::Application::SetConfigOverrideDir("");
    engine::Application::ClearQuit();
    Core::Backend::Playthrough::ResetState();
    Core::Config::Reset();
    Core::Utilities::Texts::Reset();
    VersionedContentTest::TearDown();
  }

  // Settings of the screen beside the loopback platform, with `extra` members.
  void WriteSettings(const std::string& extra) {
    // The members in extra are pasted between a comma and the closing brace, so extra must hold at
    // least one member and no trailing comma. The file is written whole: a setting from an earlier
    // call that isn't repeated is gone.
    const std::string base = platform_->BaseUrl();
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(
        config_dir_.path() / "restlogin.json",
        R"({"connectionProbeUrl": ")" + base + R"(/", "portalWebRoot": ")" + base +
            R"(/", "productionApiRoot": "http://127.0.0.1:1/", )" + extra + "}"));
    engine::Application::SetConfigOverrideDir(config_dir_.path().string());
  }

  // The platform again, on the same database, answering `json` as the application record.
  void RestartWithApplication(const std::string& json) {
    platform_.reset();
    config_.applicationJson = json;
    StartPlatform();
    // The new platform may listen at another address, so everything derived from the old one is
    // set again: both service roots, the content path and the settings file.
    const std::string root = platform_->BaseUrl() + "/";
    Core::JSMediator::SetAPIUrl(root);
    Core::JSMediator::SetURLData(root);
    handler_->SetCdnPath(platform_->BaseUrl() + "/data-test/");
    WriteSettings(R"("requestTimeoutSeconds": 2, "contentWaitSeconds": 2)");
  }

  void Build(engine::Scene& scene) {
    auto* object = engine::SceneObject::Create("Login", &scene);
    // Kept inactive until the end of Build, so the screen comes up with its fields, flags and
    // listener already in place.
    object->SetActive(false);
    auto field = [&](const char* name) {
      return engine::SceneObject::CreateChild(name, *object)
          ->AddComponent<engine::ui::InputField>();
    };
    auto* screen = object->AddComponent<LoginScreenAWS>();
    screen->username = field("Username");
    screen->password = field("Password");
    screen->code = field("Code");
    screen->passwordResetInput = field("NewPassword");
    screen->passwordResetRepeatInput = field("RepeatPassword");
    screen->loginDetailsInput = field("LoginDetails");
    screen->backgroundImage = engine::SceneObject::CreateChild("Background", *object)
                                  ->AddComponent<Core::Gui::BackgroundImage>();
    screen->logoImage = engine::SceneObject::CreateChild("Logo", *object)
                            ->AddComponent<Core::Gui::BackgroundImage>();
    screen->downloadGameDescription = downloadGameDescription_;
    screen->nextSceneNameOverride = override_;
    // Cleared for each build, so a reload starts a new record. The listener is attached before
    // activation, otherwise the first "0%" could be missed.
    progress_.clear();
    screen->PropertyChanged()->AddListener(
        [this, screen](engine::Object*,
                       const Core::PropertyBindingSystem::PropertyChangedEventArgs& args) {
          if (args.PropertyName() == "PercentText") progress_.push_back(screen->PercentText());
        });
    object->SetActive(true);
  }

  void OpenScreen() {
    engine::Scenes::LoadScene(kLoginScene);
    Frames(2);
    ASSERT_NE(Screen(), nullptr);
  }

  // Looked up anew on each call, since a pointer kept across a scene load could be stale. It is
  // null when the active content has no sign-in screen, so conditions that may run then have to
  // check it.
  static LoginScreenAWS* Screen() { return engine::Scenes::FindObjectOfType<LoginScreenAWS>(); }
  static std::string ActiveScene() {
    auto* scene = engine::Scenes::GetActiveScene();
    return scene ? scene->name() : "";
  }
  // Only puts the text in the field; tests that go on to look at a button's state call the
  // screen's change handler themselves.
  static void Type(const engine::Ref<engine::ui::InputField>& field, const std::string& text) {
    ASSERT_TRUE(field.Alive());
    field.Get()->SetText(text);
  }

  // Steps until the first sign-in step is offered (the pre-download has ended).
  void WaitForSignInStep() {
    // The text "continue" belongs to the step that asks for the contact; once a code has been sent
    // it reads "login", so this wait can't end on the later step.
    ASSERT_TRUE(RunFrames([] {
      return Screen() && !Screen()->IsSigningIn() && Screen()->LoginText() == "continue";
    }));
  }
  bool WaitForNextScene(double seconds = 15) {
    return RunFrames([] { return ActiveScene() == kNextScene; }, seconds);
  }

  // The code as the platform's test resource tells it.
  std::string CodeFor(const std::string& contact) {
    httplib::Client client(platform_->BaseUrl());
    // The contact is escaped because a "+" or "&" in it would otherwise be read as query syntax.
    auto reply =
        client.Get("/_test/verification_code?contact=" + engine::WebUtility::EscapeUrl(contact));
    // An empty result stands for no reply, another status or a reply without a code;
    // SignInWithCode asserts against it.
    if (!reply || reply->status != 200) return "";
    return nlohmann::json::parse(reply->body).value("code", "");
  }

  // Takes the code step with `contact` and signs in with the code the platform sent.
  void SignInWithCode(const std::string& contact) {
    // The same field and the same click handler serve both steps, and the screen's state decides
    // whether the text is sent as contact or as code. The wait for InputCode between them matters,
    // because only then has the platform accepted the contact and a code can be read. The method
    // returns right after the second click, so the caller waits for the outcome.
    Type(Screen()->code, contact);
    Screen()->OnCodeInputChanged();
    ASSERT_TRUE(Screen()->EnableLoginButton());
    Screen()->OnClickLoginCode();
    ASSERT_TRUE(RunFrames([] {
      return Screen()->currentCodeState() == LoginScreenAWS::CodeLoginState::InputCode;
    })) << Screen()->FeedbackText();
    EXPECT_EQ(Screen()->LoginInfoText(), "Type the code sent to " + contact);
    EXPECT_EQ(Screen()->LoginText(), "login");
    EXPECT_TRUE(Screen()->canGoBack());
    const std::string received = CodeFor(contact);
    ASSERT_FALSE(received.empty());
    Type(Screen()->code, received);
    Screen()->OnClickLoginCode();
  }

  std::int64_t UserId(const std::string& login) {
    // An account with this login has to exist already, because the result of the lookup is used
    // directly.
    return platform_->Store().UserByLogin(login)->id;
  }

  // Holds the files that override the configuration: restlogin.json from WriteSettings and, in one
  // test, session.json.
  testsupport::TempDir config_dir_;
  // Build copies this and override_ into the screen, so a change counts only from the next load of
  // the login scene.
  bool downloadGameDescription_ = true;
  std::string override_;
  std::vector<std::string> progress_;
};

TEST_F(RestLoginTest, SignsInBySmsCodeAndLoadsTheNextScene) {
  OpenScreen();
  WaitForSignInStep();
  // Without an application record that names sign-in flows, the screen is expected to start with
  // the phone code.
  EXPECT_EQ(Screen()->loginType(), LoginType::CodeSMS);
  EXPECT_EQ(Screen()->LoginInputText(), "phone_number");
  EXPECT_EQ(Screen()->BackButtonText(), "quit");
  SignInWithCode(kPhone);
  ASSERT_TRUE(WaitForNextScene());
  EXPECT_FALSE(Core::JSMediator::Access().empty());
  // The number belongs to the account seeded in SetUpPlatform and not to the fixture's usual
  // learner, so the id proves whose code was accepted.
  EXPECT_EQ(Core::JSMediator::UserDataId(), UserId(kPhoneUser));
  EXPECT_EQ(Core::Dialogs::DialogCache::DialogsResource, "<Dialogs></Dialogs>");
  EXPECT_EQ(Core::JSMediator::GameDescription().value_or(""), R"({"name": "crew"})");
}

TEST_F(RestLoginTest, AFailedSilentSignInFallsBackToTheEmailCodeTheCompanyOffers) {
  // The company offers both code flows, with email first in the list. The screen is expected to
  // move from its phone default to the email code.
  RestartWithApplication(
      R"({"company": {"buttonPrimary": "#fff", "supported_login_flows": ["email_verification", "sms_verification"]}})");
  // A token that is present but not valid makes the screen try the silent sign-in and fail,
  // instead of going straight to the step.
  Core::JSMediator::SetAccess("no longer valid");
  OpenScreen();
  ASSERT_TRUE(RunFrames([] { return Screen()->loginFailed(); }));
  EXPECT_EQ(Screen()->loginType(), LoginType::CodeMail);
  EXPECT_NE(ActiveScene(), kNextScene);
  WaitForSignInStep();
  EXPECT_EQ(Screen()->LoginInputText(), "email_address");
  // The refused token is dropped, so the sign-in by code starts without one.
  Core::JSMediator::SetAccess("");
  SignInWithCode(kEmail);
  ASSERT_TRUE(WaitForNextScene());
  EXPECT_EQ(Core::JSMediator::UserDataId(), userId_);
}

TEST_F(RestLoginTest, AHeldTokenSignsInWithoutAStep) {
  Core::JSMediator::SetAccess(kAccessToken);
  downloadGameDescription_ = false;
  OpenScreen();
  ASSERT_TRUE(WaitForNextScene());
  EXPECT_EQ(Core::JSMediator::UserDataId(), userId_);
  // Progress moves in thirds and is cut off, not rounded: two of three steps show as 66%, not 67%.
  EXPECT_EQ(progress_, (std::vector<std::string>{"0%", "33%", "66%", "100%"}));
  // No debug playthroughs unless a deployment switches the sender on.
  EXPECT_TRUE(platform_->Playthroughs().empty());
}

TEST_F(RestLoginTest, SignsInByPasswordAndRemembersItEncrypted) {
  OpenScreen();
  WaitForSignInStep();
  // Switches to the password form directly, as the phone code is what the screen offers by
  // default.
  Screen()->SetLoginTypeDirect(LoginType::UserPass);
  Type(Screen()->username, kEmail);
  Type(Screen()->password, kPassword);
  Screen()->OnClickLogin();
  ASSERT_TRUE(WaitForNextScene());
  EXPECT_EQ(Preferences::GetString("user"), kEmail);
  const std::string stored = Preferences::GetString("pass");
  // Three sides of the same rule: the stored value is not the plain password, it decrypts back to
  // it, and the password never reached the log.
  EXPECT_NE(stored, kPassword);
  EXPECT_EQ(Core::Utilities::Crypto::Decrypt(stored), kPassword);
  EXPECT_FALSE(log.Contains(kPassword));
}

// The platform accepts this password, but LoginWithUserPass then waits in WaitForPasswordReset.
// The test checks that the next scene stays closed until a new password has been set, and that the
// new one is remembered.
TEST_F(RestLoginTest, APasswordThatIsTheUserNameMustBeChangedFirst) {
  devplatform::UserSeed same;
  same.email = "same@example.com";
  same.password = "same@example.com";
  same.companyNameKey = kCompany;
  platform_->AddUser(same);
  // Cleared so that the wait below ends on the id this sign-in sets and not on one left from
  // before.
  Core::JSMediator::SetUserDataId(0);
  OpenScreen();
  WaitForSignInStep();
  Screen()->SetLoginTypeDirect(LoginType::UserPass);
  Type(Screen()->username, same.email);
  Type(Screen()->password, same.password);
  Screen()->OnClickLogin();
  const std::int64_t sameId = UserId(same.email);
  ASSERT_TRUE(RunFrames([sameId] { return Core::JSMediator::UserDataId() == sameId; }));
  Frames(3);
  // Counts the password requests the platform has received so far; each matching path adds one, so
  // zero means that nothing was sent.
  const auto changes = [this] {
    int n = 0;
    for (const auto& entry : platform_->Requests())
      n += entry.path.find("/password") != std::string::npos;
    return n;
  };
  // Refused before anything is sent: a differing repetition, and two empty fields.
  struct Case {
    const char* fresh;
    const char* repeat;
    const char* feedback;
  };
  for (const Case& c :
       {Case{"one new", "another", "incorrect_repeat_password"}, Case{"", "", "empty_password"}}) {
    Type(Screen()->passwordResetInput, c.fresh);
    Type(Screen()->passwordResetRepeatInput, c.repeat);
    Screen()->OnClickUpdatePassord();
    Frames(2);
    EXPECT_EQ(Screen()->FeedbackText(), c.feedback);
    // The button has to be usable again after a refusal, or the learner couldn't correct the
    // input.
    EXPECT_TRUE(Screen()->EnableResetPasswordButton());
  }
  EXPECT_EQ(changes(), 0);
  EXPECT_NE(ActiveScene(), kNextScene);

  // The space, "&" and "#" have a meaning in forms and addresses, so the check on the platform
  // below fails if the password is sent without proper encoding.
  const std::string fresh = "new & #secret";
  Type(Screen()->passwordResetInput, fresh);
  Type(Screen()->passwordResetRepeatInput, fresh);
  Screen()->OnClickUpdatePassord();
  ASSERT_TRUE(WaitForNextScene());
  EXPECT_TRUE(platform_->Store().CheckPassword(UserId(same.email), fresh));
  // SaveUserPass encrypts usedPassword_, so the reset must have put the new password there before
  // the save; storing the typed one would remember a password that no longer works.
  EXPECT_EQ(Core::Utilities::Crypto::Decrypt(Preferences::GetString("pass")), fresh);
}

TEST_F(RestLoginTest, AForgottenPasswordIsResetByMailOrPhone) {
  OpenScreen();
  WaitForSignInStep();
  struct Case {
    const char* input;
    bool enabled;
    bool success;
    const char* feedback;
  };
  // An "@" makes the input a mail address, otherwise it is checked as a phone number. "1234567"
  // has seven digits, one too few, so its button stays disabled. The phone success has no text in
  // the content and appears as its bare token.
  const Case cases[] = {
      {"a@b", true, false, "reset_password_non_existent_mail"},
      {kEmail, true, true, "Sent to learner@example.com"},
      {"1234567", false, false, ""},
      {kPhone, true, true, "reset_password_phone_success"},
      {"99999999", true, false, "reset_password_non_existent_phone_number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Screen()->ShowGetPassword();
    // The wait below ends on any feedback, so a message left from the previous case would end it
    // too early.
    Screen()->SetFeedbackText("");
    Type(Screen()->loginDetailsInput, c.input);
    Screen()->OnLoginDetailsInputChanged();
    EXPECT_EQ(Screen()->EnableGetLoginDetailsButton(), c.enabled);
    // With the button disabled nothing is sent, so no feedback would arrive to wait for.
    if (!c.enabled) continue;
    Screen()->OnGetLoginDetialsButtonClicked();
    ASSERT_TRUE(RunFrames([] { return Screen()->HasFeedback(); }));
    EXPECT_EQ(Screen()->FeedbackText(), c.feedback);
  }
  // Of the five inputs only the known mail address and the known number lead to a reset, hence two
  // events.
  EXPECT_EQ(platform_->Events("account.reset").size(), 2u);

  // An error page is no confirmation.
  platform_->FailNextRequests(1, 500, "/reset/");
  Screen()->SetFeedbackText("");
  Type(Screen()->loginDetailsInput, kEmail);
  Screen()->OnGetLoginDetialsButtonClicked();
  ASSERT_TRUE(RunFrames([] { return Screen()->HasFeedback(); }));
  EXPECT_NE(Screen()->FeedbackText(), "Sent to learner@example.com");
  // Still two: the request that was answered with 500 must not have caused a reset.
  EXPECT_EQ(platform_->Events("account.reset").size(), 2u);
}

TEST_F(RestLoginTest, ThePhoneCheckTakesLongNumbersAndACountryPrefix) {
  struct Case {
    const char* text;
    bool enabled;
  };
  // Eight to fifteen digits pass, and a leading "+" is not counted: "+1234567" has eight
  // characters but only seven digits and is refused. The neighbours of both limits are covered, 7
  // and 8 as well as 15 and 16.
  const Case cases[] = {
      {"1234567", false},    {"12345678", true},        {"4791234567", true},
      {"+4791234567", true}, {"123456789012345", true}, {"1234567890123456", false},
      {"1234567a", false},   {"+1234567", false},       {"", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(LoginScreenAWS::IsPhoneNumber(c.text), c.enabled) << c.text;
  }
}

TEST_F(RestLoginTest, HtmlColoursAreReadAndOtherTextsRefused) {
  struct Case {
    const char* text;
    bool valid;
    float r, g, b, a;
  };
  // In the short forms each digit is doubled, so the 8 in "#fff8" becomes 0x88 = 136 and the alpha
  // 136/255, about 0.53. In "#0000ff80" the alpha is 0x80 = 128. Without alpha digits the colour
  // is opaque, and five digits match no form.
  const Case cases[] = {
      {"#ff0000", true, 1, 0, 0, 1},
      {"#0F0", true, 0, 1, 0, 1},
      {"#0000ff80", true, 0, 0, 1, 128 / 255.0f},
      {"#fff8", true, 1, 1, 1, 136 / 255.0f},
      {"black", true, 0, 0, 0, 1},
      {"#12345", false, 0, 0, 0, 0},
      {"#gg0000", false, 0, 0, 0, 0},
      {"notacolour", false, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto color = LoginScreenAWS::ParseHtmlColor(c.text);
    ASSERT_EQ(color.has_value(), c.valid) << c.text;
    // A refused text gives no colour, so there are no channels to compare.
    if (!color) continue;
    EXPECT_NEAR(color->r, c.r, 1e-3) << c.text;
    EXPECT_NEAR(color->g, c.g, 1e-3) << c.text;
    EXPECT_NEAR(color->b, c.b, 1e-3) << c.text;
    EXPECT_NEAR(color->a, c.a, 1e-3) << c.text;
  }
}

TEST_F(RestLoginTest, TheNextSceneIsTheOverrideThenTheConfiguredThenTheBuildOrder) {
  Core::JSMediator::SetAccess(kAccessToken);
  // The ordinary next scene directly follows the login scene here, so arriving there would show
  // that neither the override nor the configured name was used.
  engine::Scenes::SetBuildList({kLoginScene, kNextScene, "Configured", "Override"});
  engine::Scenes::RegisterBuilder("Configured", [](engine::Scene&) {});
  engine::Scenes::RegisterBuilder("Override", [](engine::Scene&) {});
  // Replaces the configuration from SetUpPlatform. It has to be published before the screen opens,
  // since the content is fetched during the sign-in.
  PutContent("Config.xml", "<Config><SceneName>Configured</SceneName></Config>");
  override_ = "Override";
  OpenScreen();
  ASSERT_TRUE(RunFrames([] { return ActiveScene() == "Override"; }));
  // Build reads override_ when the scene loads, so it is emptied before the reload; the configured
  // name then decides.
  override_.clear();
  Core::Config::Reset();
  engine::Scenes::LoadScene(kLoginScene);
  ASSERT_TRUE(RunFrames([] { return ActiveScene() == "Configured"; }));
}

TEST_F(RestLoginTest, TheCompanyKeyIsNoSceneNameUnlessTheBuildHasSuchAScene) {
  Core::JSMediator::SetAccess(kAccessToken);
  OpenScreen();
  // The company key "dovek" names no scene of the build: the build order decides.
  ASSERT_TRUE(WaitForNextScene());
}

TEST_F(RestLoginTest, TheCompanyBrandingIsCachedAndShownAtTheNextStart) {
  // Width and height differ, so the checks on 8 and 6 at the end can tell this picture from
  // another and would notice swapped sides.
  engine::Picture picture(8, 6, engine::Color32{20, 120, 220, 255});
  const std::string png = Bytes(picture.EncodeToPNG());
  const std::string jpeg = Bytes(picture.EncodeToJPG());
  // Declared after the two encoded pictures, which its handlers hold by reference, so the pictures
  // outlive the server.
  testsupport::LoopbackServer pictures;
  pictures.Server().Get("/branding/background.jpeg",
                        [&png](const httplib::Request&, httplib::Response& res) {
                          res.set_content(png, "image/png");
                        });
  pictures.Server().Get("/branding/logo.jpg",
                        [&jpeg](const httplib::Request&, httplib::Response& res) {
                          res.set_content(jpeg, "image/jpeg");
                        });
  ASSERT_NE(pictures.Start(), 0);
  const std::string content = pictures.Url("");
  // The button colour is unreadable on purpose: it must not keep the pictures and the scenario
  // token from being taken over.
  RestartWithApplication(
      R"({"company": {"buttonPrimary": "not a colour", "backgroundImage": ")" + content +
      R"(/branding/background.jpeg", "logo": ")" + content +
      R"(/branding/logo.jpg"}, "product": {"scenarios": [{"token": "c0ffee"}]}})");
  // A PNG cached earlier under the JPEG's name is replaced, and so is the older copy of the other
  // kind.
  ASSERT_TRUE(engine::Files::WriteAllBytesAtomic(LoginScreenAWS::CachedImagePath("logo", false),
                                                 picture.EncodeToPNG()));
  OpenScreen();
  WaitForSignInStep();
  // The background's address does not end in ".jpg", so it is cached as PNG; the logo as JPEG.
  ASSERT_TRUE(RunFrames([] {
    return engine::Files::Exists(LoginScreenAWS::CachedImagePath("bg", false)) &&
           engine::Files::Exists(LoginScreenAWS::CachedImagePath("logo", true));
  }));
  // A picture keeps one cached kind. The PNG logo placed above has to disappear when the JPEG is
  // stored, or two files would compete at the next start.
  EXPECT_FALSE(engine::Files::Exists(LoginScreenAWS::CachedImagePath("bg", true)));
  EXPECT_FALSE(engine::Files::Exists(LoginScreenAWS::CachedImagePath("logo", false)));
  EXPECT_EQ(Core::JSMediator::Scenario().value_or(""), "c0ffee");
  const auto cachedLogo =
      engine::Files::ReadAllBytes(LoginScreenAWS::CachedImagePath("logo", true));
  ASSERT_TRUE(cachedLogo);
  // Decoding the file shows that the content is JPEG too, not just the name.
  EXPECT_TRUE(engine::Picture::DecodeJPG(*cachedLogo).has_value());

  // The next start shows the cached pictures before anything is asked of the platform.
  platform_->DropNextRequests(100);
  engine::Scenes::LoadScene(kLoginScene);
  // A single frame, with the platform's answers dropped, so pictures seen now come from the cache.
  Frames(1);
  ASSERT_NE(Screen(), nullptr);
  ASSERT_TRUE(Screen()->backgroundImage.Alive());
  const auto& background = Screen()->backgroundImage.Get()->Texture();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->Name(), "bg");
  EXPECT_EQ(background->Width(), 8);
  const auto& logo = Screen()->logoImage.Get()->Texture();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->Height(), 6);
  pictures.Stop();
}

TEST_F(RestLoginTest, AFailedPictureDownloadKeepsTheCachedOne) {
  engine::Picture picture(4, 4);
  const auto cached = picture.EncodeToPNG();
  ASSERT_TRUE(
      engine::Files::WriteAllBytesAtomic(LoginScreenAWS::CachedImagePath("bg", false), cached));
  // The address points to a loopback port where no server of the test listens, so the download
  // fails at once.
  RestartWithApplication(R"({"company": {"backgroundImage": "http://127.0.0.1:1/bg.png"}})");
  OpenScreen();
  WaitForSignInStep();
  // The download runs beside the sign-in step. Without waiting for its failure in the log, the
  // comparison could pass before anything had been tried.
  ASSERT_TRUE(RunFrames([this] { return log.Contains("gave no picture"); }));
  const auto after = engine::Files::ReadAllBytes(LoginScreenAWS::CachedImagePath("bg", false));
  ASSERT_TRUE(after);
  EXPECT_EQ(*after, cached);
}

// Failures of the token request: each ends on the screen's own failure path with a message, and
// the learner stays on the code step without a token.
TEST_F(RestLoginTest, AFailingTokenRequestNeverSignsIn) {
  struct Case {
    const char* label;
    std::function<void(devplatform::DevPlatform&)> fault;
    const char* feedback;
  };
  // These follow the branches of LoginWithCode: 401 is a wrong code, 502 is a refusal with the
  // password wording, 500 and a dropped connection give the connection message. The slow case
  // answers after six seconds, beyond the two-second request limit, and so ends like a lost
  // connection.
  const std::vector<Case> cases = {
      {"401", [](auto& p) { p.FailNextRequests(1, 401, "/api/v1/oauth/token"); }, "incorrect_code"},
      {"500", [](auto& p) { p.FailNextRequests(1, 500, "/api/v1/oauth/token"); }, "login_error"},
      {"502", [](auto& p) { p.FailNextRequests(1, 502, "/api/v1/oauth/token"); },
       "incorrect_username_or_password"},
      {"dropped", [](auto& p) { p.DropNextRequests(1, "/api/v1/oauth/token"); }, "login_error"},
      {"slow", [](auto& p) { p.SetResponseDelay(std::chrono::seconds(6), "/api/v1/oauth/token"); },
       "login_error"},
  };
  OpenScreen();
  WaitForSignInStep();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Core::JSMediator::SetAccess("");
    // Goes back to the contact step, because each case has to request a code of its own.
    Screen()->ShowLogin();
    Type(Screen()->code, kPhone);
    Screen()->OnClickLoginCode();
    ASSERT_TRUE(RunFrames(
        [] { return Screen()->currentCodeState() == LoginScreenAWS::CodeLoginState::InputCode; }));
    Type(Screen()->code, CodeFor(kPhone));
    // Armed only after the code has been requested and read, so the token request is the one that
    // meets the fault.
    c.fault(*platform_);
    const auto began = std::chrono::steady_clock::now();
    Screen()->OnClickLoginCode();
    ASSERT_TRUE(RunFrames([] { return Screen()->loginFailed() && !Screen()->IsSigningIn(); }, 10));
    // Five seconds lies between the two-second request limit and the six-second delay, so the slow
    // case passes only if the screen gave up by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    // Removes the delay as well, which would otherwise slow down the token request of the next
    // case.
    platform_->ClearFaults();
    EXPECT_EQ(Screen()->FeedbackText(), c.feedback);
    EXPECT_TRUE(Screen()->EnableLoginButton());
    EXPECT_TRUE(Core::JSMediator::Access().empty());
    EXPECT_NE(ActiveScene(), kNextScene);
  }
}

// A server that answers with what no platform would: web pages and cut-off documents.
TEST_F(RestLoginTest, HostileTokenRepliesAreRefused) {
  testsupport::LoopbackServer hostile;
  std::string reply;
  // The handler reads reply at the time of each request, so assigning to it in the loop changes
  // the next answer. The content type says JSON even for the web page, so the refusal has to come
  // from the body.
  hostile.Server().Post("/api/v1/oauth/token",
                        [&reply](const httplib::Request&, httplib::Response& res) {
                          res.set_content(reply, "application/json");
                        });
  ASSERT_NE(hostile.Start(), 0);
  OpenScreen();
  WaitForSignInStep();
  Screen()->SetLoginTypeDirect(LoginType::UserPass);
  // Plants a remembered password, so the last check can tell whether a failed sign-in overwrote
  // it.
  Preferences::SetString("pass", Core::Utilities::Crypto::Encrypt("remembered"));
  ASSERT_TRUE(Preferences::Save());
  // Redirected only after the first step is offered, so the content download before it still
  // reaches the real loopback platform.
  Core::JSMediator::SetAPIUrl(hostile.Url("/"));
  // ParseLoginResponse refuses each body at its own check: the web page and the cut-off text don't
  // parse, the third has no token, "{}" is too short, and the last carries a token but denies
  // success.
  for (const char* body :
       {"<html><body>Service unavailable</body></html>", R"({"success": true, "access_tok)",
        R"({"success": true})", "{}", R"({"success": false, "access_token": "x"})"}) {
    SCOPED_TRACE(body);
    reply = body;
    Core::JSMediator::SetAccess("");
    Type(Screen()->username, kEmail);
    Type(Screen()->password, kPassword);
    Screen()->OnClickLogin();
    ASSERT_TRUE(RunFrames([] { return Screen()->loginFailed() && !Screen()->IsSigningIn(); }));
    EXPECT_EQ(Screen()->FeedbackText(), "incorrect_username_or_password");
    EXPECT_TRUE(Core::JSMediator::Access().empty());
  }
  // Nothing remembered was replaced by a failed sign-in.
  EXPECT_EQ(Core::Utilities::Crypto::Decrypt(Preferences::GetString("pass")), "remembered");
  hostile.Stop();
}

TEST_F(RestLoginTest, AFailedUserLookupEndsTheSequenceBeforeTheNextScene) {
  Core::JSMediator::SetAccess(kAccessToken);
  // Fails the lookup of the user once, after the token has been taken as valid input; without a
  // known user the sequence must stop.
  platform_->FailNextRequests(1, 503, "/api/v1/users/me");
  OpenScreen();
  ASSERT_TRUE(RunFrames([] { return Screen()->loginFailed() && !Screen()->IsSigningIn(); }));
  // Thirty further frames with a step of 0.1 give a late scene change the chance to show itself
  // before the check.
  Frames(30, 0.1f);
  EXPECT_NE(ActiveScene(), kNextScene);
  // Searching backwards from position 0 can match only at the start, so this tests for the prefix.
  EXPECT_EQ(Screen()->FeedbackText().rfind("ERROR: ", 0), 0u) << Screen()->FeedbackText();
  EXPECT_FALSE(Screen()->readyToPlay());
}

// The configuration demands a finished schedule that this learner has not played. The platform
// answers, so the screen can name the schedule and quit.
TEST_F(RestLoginTest, AnUnplayedRequiredScheduleQuitsWithItsName) {
  Core::JSMediator::SetAccess(kAccessToken);
  Core::JSMediator::SetEmployeeId(std::string(kEmail));
  PutContent("Config.xml",
             "<Config><RequiredFinishedSchedule>4242</RequiredFinishedSchedule></Config>");
  OpenScreen();
  ASSERT_TRUE(RunFrames([] { return engine::Application::quitRequested(); }, 30, 0.5f));
  EXPECT_NE(Screen()->DownloadText().find("Schedule 4242"), std::string::npos);
  EXPECT_NE(ActiveScene(), kNextScene);
}

// Differs from an unplayed schedule in that the answer is unknown: the learner is kept out with a
// message, but the application must not quit.
TEST_F(RestLoginTest, AnUnansweredRequirementCheckDoesNotLetTheLearnerIn) {
  Core::JSMediator::SetAccess(kAccessToken);
  Core::JSMediator::SetEmployeeId(std::string(kEmail));
  PutContent("Config.xml",
             "<Config><RequiredFinishedSchedule>4242</RequiredFinishedSchedule></Config>");
  // This path is not part of "/api/v1/users/me", so the user lookup still succeeds and only the
  // requirement check fails.
  platform_->FailNextRequests(1, 500, "/api/users/");
  OpenScreen();
  ASSERT_TRUE(RunFrames([] { return Screen()->loginFailed() && !Screen()->IsSigningIn(); }));
  EXPECT_EQ(Screen()->FeedbackText(), "requirement_check_failed");
  EXPECT_FALSE(engine::Application::quitRequested());
  EXPECT_NE(ActiveScene(), kNextScene);
}

TEST_F(RestLoginTest, AMissingContentTextEndsTheWaitAndTheSignIn) {
  Core::JSMediator::SetAccess(kAccessToken);
  // Far more failures than one fetch needs, so repeated attempts don't get through either. The
  // other texts are still delivered.
  platform_->FailNextRequests(100, 404, "/data-test/dovek/dovek_marlowgrove/Minigames");
  OpenScreen();
  // The limit of 20 leaves room for the two-second content wait from the settings to run out
  // first.
  ASSERT_TRUE(RunFrames([] { return Screen()->loginFailed() && !Screen()->IsSigningIn(); }, 20));
  EXPECT_TRUE(log.Contains("\"Minigames\" did not arrive"));
  EXPECT_NE(ActiveScene(), kNextScene);
}

TEST_F(RestLoginTest, OfflineModeStartsWhenTheProbeFailsAndEndsWhenItAnswers) {
  OpenScreen();
  WaitForSignInStep();
  // Exactly one request fails, so the first probe confirms the offline state and the next one ends
  // it.
  platform_->FailNextRequests(1, 503, "/");
  Screen()->SetIsOffline(true);
  EXPECT_EQ(Screen()->buttonState(), LoginScreenAWS::ButtonState::Offline);
  EXPECT_EQ(Screen()->FeedbackText(), "no_internet_connection");
  Type(Screen()->code, kPhone);
  Screen()->OnCodeInputChanged();
  // The number is valid and would enable the button online, so only the offline state can be
  // holding it back.
  EXPECT_FALSE(Screen()->EnableLoginButton());
  // The watch probes again after the interval; the answer brings the screen back.
  ASSERT_TRUE(RunFrames([] { return !Screen()->IsOffline; }, 30, 0.5f));
  EXPECT_EQ(Screen()->buttonState(), LoginScreenAWS::ButtonState::LogIn);
  // The number typed while offline is still in the field, so the button comes back without further
  // input.
  EXPECT_TRUE(Screen()->EnableLoginButton());
  EXPECT_FALSE(Screen()->HasFeedback());
}

TEST_F(RestLoginTest, TheDebugSenderClosesEachPlaythroughAndEnds) {
  // Written anew with the sender switched on; this replaces the fixture's settings before the
  // screen opens and reads them.
  WriteSettings(R"("requestTimeoutSeconds": 2, "contentWaitSeconds": 2, "sendFakeData": true,
                   "fakeDataTokens": ["aaaaa1", "aaaaa2", "aaaaa3"], "fakeDataIdWaitSeconds": 1)");
  // The playthroughs go to the platform the session settings name.
  const std::string root = platform_->BaseUrl() + "/";
  // All environments get the same loopback root, so the playthroughs arrive at this platform
  // whichever one is chosen.
  ASSERT_TRUE(engine::Files::WriteAllTextAtomic(
      config_dir_.path() / "session.json",
      R"({"apiRoot": ")" + root + R"(", "environments": {"production": ")" + root +
          R"(", "staging": ")" + root + R"(", "rc": ")" + root + R"("}, "apiKey": ")" +
          kApiToken + R"("})"));
  // Makes the API start over, so that the session file just written counts instead of settings
  // already held.
  Core::Backend::API::ResetToDefaults();
  Core::JSMediator::SetAccess(kAccessToken);
  OpenScreen();
  ASSERT_TRUE(WaitForNextScene(30));
  const auto records = platform_->Playthroughs();
  // One playthrough for each of the three tokens; each must have been closed, not left running,
  // when the next scene opens.
  ASSERT_EQ(records.size(), 3u);
  for (const auto& record : records) EXPECT_EQ(record.state, "Stopped");
  // TearDown doesn't reset the API, so this keeps the address of this test's platform from
  // reaching later tests.
  Core::Backend::API::ResetToDefaults();
}

}  // namespace
