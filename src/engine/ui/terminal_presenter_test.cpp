#include "engine/ui/terminal_presenter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/gui/gui.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/ui_test_scene.h"

namespace {

using namespace engine;
using namespace engine::ui;
using testing_support::UiBuilder;

// A debug overlay that F8 opens: a label and a named field.
class Overlay : public Component {
 public:
  bool open = false;
  std::string text;
  void Update() override {
    if (Input::GetKeyUp(KeyCode::F8)) open = !open;
  }
  void OnGUI() override {
    if (!open) return;
    Gui::Label({10, 40, 200, 20}, "Console open");
    Gui::SetNextControlName("Console");
    text = Gui::TextField({10, 10, 200, 25}, text, 60);
  }
};

class TerminalPresenterTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Canvas& canvas = UiBuilder::Canvas("Menu");
    title = &UiBuilder::Label("Title", canvas.Owner(), "Ship crew training", {0, 250});
    name = &UiBuilder::Field("Name", canvas.Owner(), "Your name", {0, 150});
    code = &UiBuilder::Field("Code", canvas.Owner(), "Code", {0, 100});
    code->SetContentType(InputField::ContentType::Password);
    Button& go = UiBuilder::Button("Continue", canvas.Owner(), "Continue", {0, 0});
    go.onClick.Add([this] { title->SetText("Welcome, " + name->text()); });
    UiBuilder::Toggle("Sound", canvas.Owner(), "Sound", true, {0, -100});
    UiBuilder::Image("Logo", canvas.Owner(), {0, -200}).SetSpriteByName("ShipLogo");
    SceneObject::Create("Overlay")->AddComponent<Overlay>();
  }
  // Steps frames until the presenter's input is used up (or it quits).
  void Play(TerminalPresenter& presenter, int maxFrames = 300) {
    for (int i = 0; i < maxFrames && !presenter.scriptEnded() && !presenter.quitRequested(); ++i)
      Frames(1);
  }
  Text* title = nullptr;
  InputField* name = nullptr;
  InputField* code = nullptr;
};

TEST_F(TerminalPresenterTest, PlaysAScriptAgainstTheScene) {
  testsupport::TempDir dir;
  std::string script = dir.File("play.txt");
  std::ofstream(script) << "# sign in\n1\ntype Anna\nkey Return\n\n2\ntype 1234\n3\n4\nkey F8\n"
                           "wait 0.2\n5\nCrew\nquit\n# never reached\n";
  std::ostringstream out;
  TerminalPresenter presenter({script, nullptr, &out, true});
  ASSERT_TRUE(presenter.Install());
  Play(presenter);
  EXPECT_TRUE(presenter.quitRequested());
  EXPECT_TRUE(Application::quitRequested());
  const std::string text = out.str();

  auto first = text.find("--- screen ---");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(text.find("[Menu]\n  Ship crew training\n  [1] Name: [] (Your name)\n"
                      "  [2] Code: [] (Code) password\n  [3] Continue\n  [4] [x] Sound\n"
                      "  (image ShipLogo)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[1] Name: [Anna] <typing>"), std::string::npos);
  EXPECT_NE(text.find("[2] Code: [****] password <typing>"), std::string::npos);
  EXPECT_NE(text.find("Welcome, Anna"), std::string::npos);
  EXPECT_NE(text.find("[4] [ ] Sound"), std::string::npos);
  EXPECT_NE(text.find("[GUI]\n  Console open\n  [5] Console: []"), std::string::npos) << text;
  EXPECT_NE(text.find("[5] Console: [Crew] <typing>"), std::string::npos) << text;
  EXPECT_EQ(text.find("never reached"), std::string::npos);
  EXPECT_EQ(code->text(), "1234");
  EXPECT_EQ(title->text(), "Welcome, Anna");
  // The screen is printed only after frames that changed it.
  std::vector<std::string> screens;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line == "--- screen ---")
      screens.emplace_back();
    else if (!screens.empty() && line.rfind("> ", 0) != 0)
      screens.back() += line + "\n";
  }
  ASSERT_GT(screens.size(), 5u);
  for (std::size_t i = 1; i < screens.size(); ++i) EXPECT_NE(screens[i], screens[i - 1]) << i;
}

TEST_F(TerminalPresenterTest, ReportsCommandsItCannotRun) {
  std::istringstream in(
      "9\n123456789012345678901234567890\nfly away\nkey NoSuchKey\n3 loud\nwait soon\n");
  std::ostringstream out;
  TerminalPresenter presenter({"", &in, &out, false});
  ASSERT_TRUE(presenter.Install());
  Play(presenter);
  EXPECT_TRUE(presenter.scriptEnded());
  const std::string text = out.str();
  EXPECT_NE(text.find("? there is no control [9]"), std::string::npos);
  EXPECT_NE(text.find("? there is no control [123456789012345678901234567890]"), std::string::npos);
  EXPECT_NE(text.find("? unknown command \"fly away\""), std::string::npos);
  EXPECT_NE(text.find("? unknown key \"NoSuchKey\""), std::string::npos);
  EXPECT_NE(text.find("? [3] takes no value \"loud\""), std::string::npos);
  EXPECT_NE(text.find("? wait needs seconds"), std::string::npos);
  EXPECT_EQ(title->text(), "Ship crew training");
}

TEST_F(TerminalPresenterTest, TerminalInputIsPolledWithoutWaiting) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::ostringstream out;
  TerminalPresenter::Options options;
  options.output = &out;
  options.inputFd = fds[0];
  TerminalPresenter presenter(options);
  ASSERT_TRUE(presenter.Install());
  Frames(3);  // nothing typed yet: frames keep running
  ASSERT_EQ(::write(fds[1], "1\nty", 4), 4);
  Frames(2);
  EXPECT_TRUE(name->isFocused());
  ASSERT_EQ(::write(fds[1], "pe Bob\n", 7), 7);
  Frames(3);
  EXPECT_EQ(name->text(), "Bob");
  EXPECT_NE(out.str().find("> type Bob"), std::string::npos);
  ::close(fds[1]);
  Frames(2);
  EXPECT_FALSE(presenter.scriptEnded());  // the terminal is not a script
  ::close(fds[0]);
}

TEST_F(TerminalPresenterTest, MissingScriptIsReportedNotFatal) {
  std::ostringstream out;
  TerminalPresenter presenter({"/nonexistent/script.txt", nullptr, &out, true});
  EXPECT_FALSE(presenter.Install());
  EXPECT_EQ(log.Count(LogLevel::Error, "/nonexistent/script.txt"), 1);
}

TEST_F(TerminalPresenterTest, ClickOnACoveredControlHitsWhatCoversIt) {
  Canvas& overlay = UiBuilder::Canvas("Overlay", 10);
  UiBuilder::Image("Blocker", overlay.Owner(), {0, 0}, {800, 600});
  std::istringstream in("3\n");
  std::ostringstream out;
  TerminalPresenter presenter({"", &in, &out, true});
  ASSERT_TRUE(presenter.Install());
  Play(presenter);
  EXPECT_NE(out.str().find("(the click landed on 'Blocker')"), std::string::npos) << out.str();
  EXPECT_EQ(title->text(), "Ship crew training");
}

TEST_F(TerminalPresenterTest, HiddenAndFadedPanelsAreNotShown) {
  std::istringstream in("");
  std::ostringstream out;
  TerminalPresenter presenter({"", &in, &out, false});
  name->Owner().SetActive(false);
  code->Owner().AddComponent<CanvasGroup>()->alpha = 0;
  std::string shown = presenter.Snapshot();
  EXPECT_EQ(shown.find("Name"), std::string::npos);
  EXPECT_EQ(shown.find("Code"), std::string::npos);
  EXPECT_NE(shown.find("[1] Continue"), std::string::npos);
}

}  // namespace
