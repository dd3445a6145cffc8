/*
 * Feeds command text to the presenter, steps frames, then checks both the printed output and what
 * the commands did to the scene. Commands reach it from a script file, a stream, a pipe or a
 * direct Execute call; those read from a source take effect as frames run, so such tests install
 * the presenter and step frames before looking. One fixture builds a menu of canvas controls,
 * another a 3D room with a camera, and a third adds parameterized scripts to the menu. The output
 * stream is handed over by pointer and is declared ahead of the presenter that writes to it.
 */
#include "engine/ui/terminal_presenter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/gui/gui.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/device_keyboard.h"
#include "engine/ui/drawn_cursor.h"
#include "tests/support/press_probe.h"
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
    // Toggles on key-up, so one full press of F8 flips the state once however many frames the key
    // stays down.
    if (Input::GetKeyUp(KeyCode::F8)) open = !open;
  }
  void OnGUI() override {
    if (!open) return;
    Gui::Label({10, 40, 200, 20}, "Console open");
    // The name applies to the next control drawn, so it has to come right before the text field.
    // The presenter then lists that field as "Console".
    Gui::SetNextControlName("Console");
    // Immediate-mode fields keep no text of their own: the edited string comes back from the call
    // and has to be stored for the next pass, or the typing would be lost.
    text = Gui::TextField({10, 10, 200, 25}, text, 60);
  }
};

class TerminalPresenterTest : public testing_support::UiTest {
 protected:
  // The order of creation matters to the tests, which choose controls by number: Name is 1, Code
  // 2, Continue 3 and Sound 4. The title and the logo are printed without a number. The overlay's
  // field follows as 5 once it is open.
  void SetUp() override {
    UiTest::SetUp();
    Canvas& canvas = UiBuilder::Canvas("Menu");
    title = &UiBuilder::Label("Title", canvas.Owner(), "Ship crew training", {0, 250});
    name = &UiBuilder::Field("Name", canvas.Owner(), "Your name", {0, 150});
    code = &UiBuilder::Field("Code", canvas.Owner(), "Code", {0, 100});
    code->SetContentType(InputField::ContentType::Password);
    Button& go = UiBuilder::Button("Continue", canvas.Owner(), "Continue", {0, 0});
    // Reads the name at the moment of the click, so a script has to type it before pressing
    // Continue. A changed title is also how other tests tell that the button was pressed.
    go.onClick.Add([this] { title->SetText("Welcome, " + name->text()); });
    UiBuilder::Toggle("Sound", canvas.Owner(), "Sound", true, {0, -100});
    UiBuilder::Image("Logo", canvas.Owner(), {0, -200}).SetSpriteByName("ShipLogo");
    SceneObject::Create("Overlay")->AddComponent<Overlay>();
  }
  // Steps frames until the presenter's input is used up (or it quits).
  void Play(TerminalPresenter& presenter, int maxFrames = 300) {
    // The frame limit turns a script that hangs into failed expectations after the call instead of
    // an endless loop.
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
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before Install reads it. "Crew" has no "type" in front: while a field has the typing,
  // plain text goes into it. "1", "2" and "5" give a field the typing, "3" presses Continue and
  // "4" switches the sound off.
  std::ofstream(script) << "# sign in\n1\ntype Anna\nkey Return\n\n2\ntype 1234\n3\n4\nkey F8\n"
                           "wait 0.2\n5\nCrew\nquit\n# never reached\n";
  std::ostringstream out;
  // The four values are the script's path, an input stream, the output and whether commands are
  // echoed. Echoed commands appear in the output as lines that begin with "> ".
  TerminalPresenter presenter({script, nullptr, &out, true});
  ASSERT_TRUE(presenter.Install());
  Play(presenter);
  EXPECT_TRUE(presenter.quitRequested());
  EXPECT_TRUE(Application::quitRequested());
  const std::string text = out.str();

  auto first = text.find("--- screen ---");
  ASSERT_NE(first, std::string::npos);
  // The whole first screen is compared, which pins the order, the indentation and the numbering.
  // An empty field shows its placeholder in parentheses after the empty brackets.
  EXPECT_NE(text.find("[Menu]\n  Ship crew training\n  [1] Name: [] (Your name)\n"
                      "  [2] Code: [] (Code) password\n  [3] Continue\n  [4] [x] Sound\n"
                      "  (image ShipLogo)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[1] Name: [Anna] <typing>"), std::string::npos);
  // Four typed characters show as four asterisks, while the field itself still holds "1234", as
  // checked further down.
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
  // Splits the output into one string per screen. Echoed commands are left out, since they would
  // make two equal screens look different, and text ahead of the first header is dropped.
  for (std::string line; std::getline(lines, line);) {
    if (line == "--- screen ---")
      screens.emplace_back();
    else if (!screens.empty() && line.rfind("> ", 0) != 0)
      screens.back() += line + "\n";
  }
  // Makes sure there are enough screens for the comparison of neighbours to mean something; with
  // none or one the loop would pass without checking.
  ASSERT_GT(screens.size(), 5u);
  for (std::size_t i = 1; i < screens.size(); ++i) EXPECT_NE(screens[i], screens[i - 1]) << i;
}

TEST_F(TerminalPresenterTest, ReportsCommandsItCannotRun) {
  // The 30-digit number is far beyond a 64-bit integer, so it must be reported as an absent
  // control, with its digits as typed, rather than wrap round to some valid number.
  std::istringstream in(
      "9\n123456789012345678901234567890\nfly away\nkey NoSuchKey\n3 loud\nwait soon\n");
  std::ostringstream out;
  TerminalPresenter presenter({"", &in, &out, false});
  ASSERT_TRUE(presenter.Install());
  Play(presenter);
  // Reaching the end of the input shows that a command that cannot run is reported and the next
  // one still gets its turn.
  EXPECT_TRUE(presenter.scriptEnded());
  const std::string text = out.str();
  EXPECT_NE(text.find("? there is no control [9]"), std::string::npos);
  EXPECT_NE(text.find("? there is no control [123456789012345678901234567890]"), std::string::npos);
  EXPECT_NE(text.find("? unknown command \"fly away\""), std::string::npos);
  EXPECT_NE(text.find("? unknown key \"NoSuchKey\""), std::string::npos);
  EXPECT_NE(text.find("? [3] takes no value \"loud\""), std::string::npos);
  EXPECT_NE(text.find("? wait needs seconds"), std::string::npos);
  // Control 3 is the Continue button, so an unchanged title proves that "3 loud" was refused as a
  // whole and did not press it.
  EXPECT_EQ(title->text(), "Ship crew training");
}

TEST_F(TerminalPresenterTest, NoticesArePrintedOnceWhenTheirTextChanges) {
  std::vector<TerminalPresenter::Notice> now = {{"cursor", "default"}, {"info", ""}};
  // A long wait keeps the input from ending while the test steps its frames, and no command of its
  // own adds to the output.
  std::istringstream in("wait 10\n");
  std::ostringstream out;
  TerminalPresenter::Options options{"", &in, &out, false};
  // The callback refers to the local vector and returns a copy, so replacing the vector between
  // frames is all it takes to change what the presenter sees.
  options.notices = [&now] { return now; };
  TerminalPresenter presenter(options);
  ASSERT_TRUE(presenter.Install());
  // Sets both notices, runs one frame and returns the notice lines printed in that frame. The
  // output is emptied first, so nothing from an earlier step is counted.
  auto step = [&](const char* cursor, const char* info) {
    now = {{"cursor", cursor}, {"info", info}};
    out.str("");
    Frames(1);
    // Only the notice lines count here; the screen is printed on the first frame only.
    std::string lines, line;
    std::istringstream printed(out.str());
    while (std::getline(printed, line))
      if (line.rfind("cursor: ", 0) == 0 || line.rfind("info: ", 0) == 0) lines += line + "\n";
    return lines;
  };
  // On the first frame "default" is new and gets printed, while an info text that starts out empty
  // gives no line.
  EXPECT_EQ(step("default", ""), "cursor: default\n");
  EXPECT_EQ(step("talk_bubble", ""), "cursor: talk_bubble\n");
  EXPECT_EQ(step("talk_bubble", "Wipe up the spill"), "info: Wipe up the spill\n");
  EXPECT_EQ(step("talk_bubble", "Wipe up the spill"), "") << "an unchanged notice is not repeated";
  EXPECT_EQ(step("default", ""), "cursor: default\n") << "a bubble that goes says nothing";
  // The empty text of the step before took the place of the old one, so the same words count as a
  // change here. Had the empty text been skipped altogether, this line would be missing.
  EXPECT_EQ(step("default", "Wipe up the spill"), "info: Wipe up the spill\n")
      << "the same text shown anew is a new line";
}

TEST_F(TerminalPresenterTest, TerminalInputIsPolledWithoutWaiting) {
  // A pipe stands in for the terminal: the presenter reads from fds[0] and the test types into
  // fds[1].
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::ostringstream out;
  TerminalPresenter::Options options;
  options.output = &out;
  options.inputFd = fds[0];
  TerminalPresenter presenter(options);
  ASSERT_TRUE(presenter.Install());
  // A read that waited for data would block here for good, since nothing has been written to the
  // pipe.
  Frames(3);  // nothing typed yet: frames keep running
  // Four bytes hold one complete line, "1", and the start of another. The complete line must run
  // at once and "ty" must be kept until the rest arrives.
  ASSERT_EQ(::write(fds[1], "1\nty", 4), 4);
  Frames(2);
  EXPECT_TRUE(name->isFocused());
  // These seven bytes complete the kept piece to "type Bob". If the piece were dropped or run
  // early, the name would not become "Bob".
  ASSERT_EQ(::write(fds[1], "pe Bob\n", 7), 7);
  Frames(3);
  EXPECT_EQ(name->text(), "Bob");
  EXPECT_NE(out.str().find("> type Bob"), std::string::npos);
  ::close(fds[1]);
  // With the writing end closed, reads report the end of the input. The frames have to go on as
  // before.
  Frames(2);
  EXPECT_FALSE(presenter.scriptEnded());  // the terminal is not a script
  ::close(fds[0]);
}

TEST_F(TerminalPresenterTest, MissingScriptIsReportedNotFatal) {
  std::ostringstream out;
  TerminalPresenter presenter({"/nonexistent/script.txt", nullptr, &out, true});
  EXPECT_FALSE(presenter.Install());
  // The failure is reported both by the return value and by exactly one error in the log that
  // names the path.
  EXPECT_EQ(log.Count(LogLevel::Error, "/nonexistent/script.txt"), 1);
}

TEST_F(TerminalPresenterTest, ClickOnACoveredControlHitsWhatCoversIt) {
  // The sort order of 10 puts this canvas above the menu, and the 800 by 600 image covers the
  // middle where Continue lies. An image takes no number, so "3" still means Continue although the
  // pointer hits the image.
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
  // Two ways to hide a control are tried: an inactive object and a group with zero alpha. Neither
  // may take up a number, so Continue moves from 3 to 1.
  name->Owner().SetActive(false);
  code->Owner().AddComponent<CanvasGroup>()->alpha = 0;
  // A snapshot can be taken without installing the presenter or running a frame.
  std::string shown = presenter.Snapshot();
  EXPECT_EQ(shown.find("Name"), std::string::npos);
  EXPECT_EQ(shown.find("Code"), std::string::npos);
  EXPECT_NE(shown.find("[1] Continue"), std::string::npos);
}

TEST_F(TerminalPresenterTest, TextMeshLabelsReadLikeUiTexts) {
  std::istringstream in("");
  std::ostringstream out;
  TerminalPresenter presenter({"", &in, &out, false});
  SceneObject& menu = *Scenes::Find("Menu");
  // As a child of the menu the text is listed under that canvas, and its line break gives two
  // printed lines, each indented like a label of its own.
  SceneObject::CreateChild("Caption", menu)
      ->AddComponent<TextMesh>()
      ->SetText("Deck plan\nLevel 2");
  // A button whose only label is a text mesh is named by it.
  Button& wheel = UiBuilder::Button("Wheel", menu, "", {0, -250});
  SceneObject::CreateChild("Mesh", wheel.Owner())->AddComponent<TextMesh>()->SetText("Audit");
  // This object has no canvas above it, so its text goes into the "[world]" section, which follows
  // the canvases.
  SceneObject::Create("Sign")->AddComponent<TextMesh>()->SetText("Galley");
  auto* faded = SceneObject::Create("Faded")->AddComponent<TextMesh>();
  faded->SetText("Unseen");
  // Zero alpha makes the text invisible although its object is active, so the snapshot has to
  // leave it out.
  faded->SetColor({1, 1, 1, 0});
  std::string shown = presenter.Snapshot();
  EXPECT_NE(shown.find("  Deck plan\n  Level 2\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("] Audit\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("[world]\n  Galley\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Unseen"), std::string::npos) << shown;
  EXPECT_LT(shown.find("[Menu]"), shown.find("[world]"));
}

// The learner (a body with its camera at eye height, looking along +z) in a room with a crate
// ahead, a barrel ahead to the right, a wall that hides a locker, and a chest behind.
class TerminalPresenterWorldTest : public testsupport::EngineTest {
 protected:
  // What the world's input was in each frame.
  struct Seen {
    Vector2 mouse;
    // The first two are about mouse button 0, but "held" is about button 1, the one that the hold
    // test presses.
    bool down = false, up = false, held = false, keyW = false;
    std::vector<TouchPhase> touches;
  };
  class Probe : public Component {
   public:
    std::vector<Seen>* seen = nullptr;
    // Adds one entry per frame, so after a clear seen[i] is what the world's components saw in
    // frame i.
    void Update() override {
      Seen s;
      s.mouse = Vector2(Input::mousePosition());
      s.down = Input::GetMouseButtonDown(0);
      s.up = Input::GetMouseButtonUp(0);
      s.held = Input::GetMouseButton(1);
      s.keyW = Input::GetKey(KeyCode::W);
      for (int i = 0; i < Input::touchCount(); ++i) s.touches.push_back(Input::GetTouch(i).phase);
      seen->push_back(s);
    }
  };

  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(800, 600);
    learner = SceneObject::Create("Learner");
    SceneObject* eye = SceneObject::CreateChild("Camera", *learner);
    // The eye is 1.6 above the learner's origin. That matters to the view and to what a click
    // hits, but not to the position or the distances in the learner's line.
    eye->GetTransform().SetLocalPosition({0, 1.6f, 0});
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    Box("Crate", {0, 1, 5});
    Box("Barrel", {2, 1, 3});
    Box("Chest", {0, 1, -4});
    // The wall spans x from -4.5 to -1.5 and y from 0 to 2. The line from the eye at (0, 1.6, 0)
    // to the locker at (-3, 1, 6) passes z = 4 at about (-2, 1.2), inside that area, so the wall
    // is in front of the locker.
    Box("Wall", {-3, 1, 4}, {3, 2, 0.2f});
    Box("Locker", {-3, 1, 6});
    SceneObject::Create("Probe")->AddComponent<Probe>()->seen = &seen;
  }
  static void Box(const std::string& name, Vector3 at, Vector3 size = {0.5f, 0.5f, 0.5f}) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform().SetPosition(at);
    o->AddComponent<BoxCollider>()->SetSize(size);
  }
  std::unique_ptr<TerminalPresenter> Presenter(const std::string& commands) {
    // Reading to the end leaves the stream's end and fail flags set, and str() does not reset
    // them. Without this a second presenter in the same test could read nothing.
    in.clear();
    in.str(commands);
    TerminalPresenter::Options options;
    options.input = &in;
    options.output = &out;
    options.echoCommands = false;
    // Looks the objects up at each call, so the presenter gets their current places. The list is
    // neither sorted nor filtered by view: picking out what is visible and ordering it by distance
    // is the presenter's work.
    options.sightings = [] {
      std::vector<TerminalPresenter::Sighting> all;
      for (const char* name : {"Crate", "Barrel", "Chest", "Locker"})
        if (SceneObject* o = Scenes::Find(name))
          all.push_back({name, o->GetTransform().position()});
      return all;
    };
    auto presenter = std::make_unique<TerminalPresenter>(options);
    // An ASSERT cannot be used in a function that returns a value, so a failure is recorded here
    // and the presenter is still returned.
    EXPECT_TRUE(presenter->Install());
    return presenter;
  }
  // Where the main camera shows a named object's middle.
  static Vector2 OnScreen(const std::string& name) {
    auto point = TerminalPresenter::ScreenPointOf(Scenes::Find(name)->GetTransform().position());
    EXPECT_TRUE(point) << name;
    // The fallback is a point off the screen, so after a failed lookup the test carries on and
    // fails its comparisons instead of reading an empty optional.
    return point.value_or(Vector2(-1));
  }

  SceneObject* learner = nullptr;
  std::vector<Seen> seen;
  std::istringstream in;
  std::ostringstream out;
};

TEST_F(TerminalPresenterWorldTest, ClickAndTapReachTheWorldAsAMouseAndAFingerWould) {
  struct Case {
    const char* command;
    bool touch;
    std::optional<Vector2> point;  // none: the crate's screen point
  } cases[] = {
      {"click Crate", false, std::nullopt},
      {"click 120 340", false, Vector2(120, 340)},
      {"tap Crate", true, std::nullopt},
      {"tap 50.5 60", true, Vector2(50.5f, 60)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    seen.clear();
    // Starts the pointer away from all the targets, so that a tap that wrongly moved it would be
    // noticed.
    Input::SetMousePosition({1, 1});
    auto presenter = Presenter(std::string(c.command) + "\n");
    // Four frames cover the whole gesture: seen[0] comes before the command, seen[1] has the
    // press, seen[2] the release, and seen[3] shows that nothing is left over.
    Frames(4);
    const Vector2 at = c.point.value_or(OnScreen("Crate"));
    // The command runs at the end of the first frame; the world has it from the second.
    ASSERT_GE(seen.size(), 4u);
    // Compares two truth values: the pointer has to be at the target for a click and must not be
    // there for a tap.
    EXPECT_EQ(seen[1].mouse == at, !c.touch) << "a finger leaves the pointer where it is";
    if (c.touch) {
      EXPECT_FALSE(seen[1].down);
      EXPECT_EQ(seen[1].touches, std::vector<TouchPhase>{TouchPhase::Began});
      EXPECT_EQ(seen[2].touches, std::vector<TouchPhase>{TouchPhase::Ended});
      EXPECT_TRUE(seen[3].touches.empty());
    } else {
      EXPECT_TRUE(seen[1].down);
      EXPECT_TRUE(seen[2].up);
      EXPECT_TRUE(seen[1].touches.empty());
    }
    EXPECT_EQ(out.str().find("?"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("lands on"), std::string::npos) << out.str();
  }
}

TEST_F(TerminalPresenterWorldTest, WorldCommandsItCannotRunAreReported) {
  struct Case {
    const char* command;
    // A part of the expected output, so the checks do not depend on what else was printed.
    const char* says;
  } cases[] = {
      {"click Nobody", "? there is no object \"Nobody\" in the world"},
      {"tap Chest", "? Chest is not in view"},
      {"click", "? click needs an object's name or a screen point"},
      {"hold W", "? hold needs a key and seconds"},
      {"hold W -1", "? hold needs a key and seconds"},
      {"hold Nokey 1", "? unknown key \"Nokey\""},
      {"mouse 10", "? mouse needs a screen point or a move"},
      {"mouse by 1 2 3", "? mouse needs a screen point or a move"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    out.str("");
    auto presenter = Presenter("");
    // Execute runs a command at once, without the input stream or a frame, and its result tells
    // whether the command was accepted.
    EXPECT_FALSE(presenter->Execute(c.command));
    EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
  }
  Scenes::Find("Crate")->SetActive(false);
  auto presenter = Presenter("");
  EXPECT_FALSE(presenter->Execute("click Crate")) << "an inactive object is not in the world";
}

TEST_F(TerminalPresenterWorldTest, AClickOnAHiddenObjectSaysWhatItLandsOn) {
  auto presenter = Presenter("");
  // The command still counts as carried out, because the click does go to that point; the printed
  // note only adds what is in the way. The note comes from Execute itself, before a frame has run.
  EXPECT_TRUE(presenter->Execute("click Locker"));
  EXPECT_NE(out.str().find("(the click lands on 'Wall', in front of Locker)"), std::string::npos)
      << out.str();
}

TEST_F(TerminalPresenterWorldTest,
       HeldKeysAndButtonsGoUpWhenTheirTimeIsOverWithoutHoldingTheScript) {
  // One command runs at the end of each frame, so its effect is first seen in the frame after. The
  // hold times lie between multiples of the 0.1 s step, which keeps rounding from moving a release
  // to another frame.
  auto presenter = Presenter("hold w 0.45\nhold mouse1 0.15\nmouse 100 100\nmouse by 30 -20\n");
  Frames(1, 0.1f);  // hold W
  Frames(1, 0.1f);  // hold the right button; W is down
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[1].keyW);
  Frames(1, 0.1f);  // the pointer moves
  Frames(1, 0.1f);  // and moves on
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen[2].held) << "the commands after a hold run while it is held";
  EXPECT_EQ(seen[3].mouse, Vector2(100, 100));
  Frames(1, 0.1f);
  EXPECT_EQ(seen[4].mouse, Vector2(130, 80));
  // The hold began at the end of the second frame. Two more frames make 0.2 s, past its 0.15 s, so
  // the fifth frame sees the button up.
  EXPECT_FALSE(seen[4].held) << "the button went up after 0.15 s";
  EXPECT_TRUE(seen[4].keyW);
  // W went down at the end of the first frame. The sixth frame brings its time to 0.5 s, past 0.45
  // s, so the seventh is the first to see it up.
  Frames(2, 0.1f);
  EXPECT_FALSE(seen.back().keyW) << "W went up after 0.45 s";
  // Holding a key again extends it rather than letting the first hold end it.
  seen.clear();
  // The first hold would be over after 0.1 s. Four frames later, at 0.4 s, the key must still be
  // down for the second hold, and after 0.7 s it must be up.
  ASSERT_TRUE(presenter->Execute("hold W 0.1"));
  ASSERT_TRUE(presenter->Execute("hold W 0.45"));
  Frames(4, 0.1f);
  EXPECT_TRUE(seen.back().keyW);
  Frames(3, 0.1f);
  EXPECT_FALSE(seen.back().keyW);
}

TEST_F(TerminalPresenterWorldTest, TheLearnersLineNamesWhatIsInViewNearestFirst) {
  auto presenter = Presenter("");
  Frames(1);
  // Once at the start. The chest behind is not in view; the locker is (walls do not count).
  EXPECT_EQ(out.str(),
            "@ (0.00, 0.00, 0.00) facing 0 | in view: Barrel 3.61 m, Crate 5.00 m, "
            "Locker 6.71 m\n");
  out.str("");
  Frames(3);
  EXPECT_EQ(out.str(), "") << "no line while the learner stands still";

  // Turned round: the chest is ahead, the rest behind.
  learner->GetTransform().SetEulerAngles({0, 180, 0});
  Frames(1);
  EXPECT_EQ(out.str(), "@ (0.00, 0.00, 0.00) facing 180 | in view: Chest 4.00 m\n");

  // A walk reads as a few lines: every quarter metre, and where it ends.
  out.str("");
  // Walks 0.9 m in steps of 0.03 m. The ninth step, at 0.27, is the first past a quarter metre;
  // lines then follow at 0.54 and 0.81, and the stop at 0.90 gives the fourth.
  for (int i = 1; i <= 30; ++i) {
    learner->GetTransform().SetPosition({0, 0, -0.03f * static_cast<float>(i)});
    Frames(1);
  }
  // The learner stands still in these frames, which is how the end of the walk can be told from
  // another step.
  Frames(2);
  std::istringstream lines(out.str());
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  ASSERT_EQ(all.size(), 4u) << out.str();
  EXPECT_EQ(all[0], "@ (0.00, 0.00, -0.27) facing 180 | in view: Chest 3.73 m");
  EXPECT_EQ(all.back(), "@ (0.00, 0.00, -0.90) facing 180 | in view: Chest 3.10 m");
}

using testsupport::PressProbe;

TEST_F(TerminalPresenterWorldTest, PressableWorldObjectsAreListedAndChosenLikeControls) {
  auto* crate = Scenes::Find("Crate")->AddComponent<PressProbe>();
  auto* barrel = Scenes::Find("Barrel")->AddComponent<PressProbe>();
  auto* chest = Scenes::Find("Chest")->AddComponent<PressProbe>();
  // Has to be set before the snapshot, which lists the handlers that are armed at that moment.
  barrel->armed = false;
  auto presenter = Presenter("");
  EXPECT_EQ(presenter->Snapshot(), "[pressable]\n  [1] Crate\n  [2] Chest\n")
      << "a disarmed handler is not listed; one out of view is";

  struct Case {
    const char* command;
    bool carriedOut;
    // Running totals over the cases, not presses per command: the counters are not reset in
    // between.
    int cratePresses, chestPresses;
    const char* says;  // empty: nothing
  } cases[] = {
      {"1", true, 1, 0, ""},
      {"press Crate", true, 2, 0, ""},
      {"2", true, 2, 0, "? Chest is not in view"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    out.str("");
    // Taken right before the command so that its number refers to the current list.
    presenter->Snapshot();
    // Choosing the chest counts as carried out although it is out of view. The output says why
    // nothing happened, and its press count stays at 0.
    EXPECT_EQ(presenter->Execute(c.command), c.carriedOut);
    Frames(2);
    EXPECT_EQ(crate->presses, c.cratePresses);
    EXPECT_EQ(chest->presses, c.chestPresses);
    if (*c.says) {
      EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
    }
  }
  // Disarmed, it leaves the list, and a script's press no longer finds it.
  crate->armed = false;
  // Numbers belong to the current list, not to the object: with the crate gone, the chest moves
  // from 2 to 1.
  EXPECT_EQ(presenter->Snapshot(), "[pressable]\n  [1] Chest\n");
  EXPECT_FALSE(presenter->Execute("press Crate"));
  Frames(2);
  EXPECT_EQ(crate->presses, 2);
}

TEST_F(TerminalPresenterWorldTest, WithoutAMainCameraThereIsNoLearnerLine) {
  // The presenter finds the learner's eye by the main camera's tag. Without it there is no view to
  // describe and no screen point for a click on an object.
  Scenes::Find("Learner/Camera")->SetTag("Untagged");
  auto presenter = Presenter("");
  Frames(2);
  EXPECT_EQ(presenter->LearnerLine(), "");
  EXPECT_EQ(out.str().find("@ "), std::string::npos);
  EXPECT_FALSE(presenter->Execute("click Crate"));
}

// Notes the focus changes it is told of.
class FocusProbe : public Component {
 public:
  std::vector<bool> changes;
  void OnApplicationFocus(bool focused) override { changes.push_back(focused); }
};

TEST_F(TerminalPresenterTest, ShowsTheDrawnCursorWhenItChangesAndPlaysTheWindowsEvents) {
  std::istringstream in("leave\nfocus off\nfocus on\nfocus maybe\n");
  std::ostringstream out;
  TerminalPresenter::Options options;
  options.input = &in;
  options.output = &out;
  options.echoCommands = false;
  auto* probe = SceneObject::Create("Focus")->AddComponent<FocusProbe>();
  TerminalPresenter presenter(options);
  ASSERT_TRUE(presenter.Install());
  Frames(1);                                                 // leave
  EXPECT_EQ(out.str().find("cursor ("), std::string::npos);  // none drawn yet
  // The position is printed in whole pixels, rounded to the nearest: 200.4 gives 200 and 299.6
  // gives 300.
  DrawnCursor::Report({200.4f, 299.6f}, "arrow");
  // One report followed by several frames shows that an unchanged cursor is not printed again.
  Frames(3);
  DrawnCursor::Report({200.4f, 299.6f}, "hand");
  Frames(2);
  Play(presenter);
  const std::string text = out.str();
  EXPECT_NE(text.find("cursor (200, 300) arrow\n"), std::string::npos) << text;
  EXPECT_NE(text.find("cursor (200, 300) hand\n"), std::string::npos) << text;
  // Once per change, not once a frame.
  EXPECT_EQ(text.find("cursor (200, 300) arrow"), text.rfind("cursor (200, 300) arrow"));
  EXPECT_NE(text.find("? focus needs on or off"), std::string::npos);
  // "leave" puts the pointer just outside the screen, and the focus commands after it do not move
  // it.
  EXPECT_EQ(Input::mousePosition(), Vector3(-1, -1, 0));
  // "focus maybe" is refused, so it must not reach the components as a third change.
  EXPECT_EQ(probe->changes, (std::vector<bool>{false, true}));
}

// Shows its text a second into the run, as a panel does when it comes in.
class LateText : public Component {
 public:
  Text* label = nullptr;
  void Update() override {
    // Sets the same text in each frame from the first second on. That is harmless to the checks,
    // as a screen that stays the same is not printed again. Unscaled time keeps the moment
    // independent of the game's time scale.
    if (label && Time::unscaledTime() >= 1.0) label->SetText("Ready to sail");
  }
};

// Scripts that press by label, wait for texts and expect them; a failure ends the run, naming
// the script's line.
struct ScriptCase {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  std::string script;
  int failedLine;       // 0: the script plays to its end
  std::string printed;  // in the output (after "<script>:<line>: " when it fails)
  std::string notRun;   // a command after the failure that must not run
};

// GoogleTest finds this by argument-dependent lookup and uses it when it prints the parameter, so
// a failure shows the case's name instead of raw bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class TerminalPresenterScriptTest : public TerminalPresenterTest,
                                    public ::testing::WithParamInterface<ScriptCase> {
 protected:
  void SetUp() override {
    TerminalPresenterTest::SetUp();
    Canvas& canvas = UiBuilder::Canvas("Dock", 1);
    // The button has no label, so a script can reach it by its object's name, "CloseX".
    Button& close = UiBuilder::Button("CloseX", canvas.Owner(), "", {300, 250}, {30, 30});
    close.onClick.Add([this] { title->SetText("Closed"); });
    UiBuilder::Button("Locked", canvas.Owner(), "Locked", {300, 150}).SetInteractable(false);
    auto* late = SceneObject::Create("Late")->AddComponent<LateText>();
    // Assigned after the component exists, which is why its Update checks for null. The text
    // starts empty, so "Ready" is absent until one second has passed.
    late->label = &UiBuilder::Label("Status", canvas.Owner(), "", {300, 50});
  }
};

TEST_P(TerminalPresenterScriptTest, PlaysOrFailsAtTheRightLine) {
  const ScriptCase& c = GetParam();
  testsupport::TempDir dir;
  const std::string script = dir.File("play.txt");
  std::ofstream(script) << c.script;
  std::ostringstream out;
  TerminalPresenter presenter({script, nullptr, &out, true});
  ASSERT_TRUE(presenter.Install());
  // Twice the usual frame limit, as one of the scripts waits for a text that comes a full second
  // into the run.
  Play(presenter, 600);
  const std::string text = out.str();
  EXPECT_EQ(presenter.failed(), c.failedLine != 0) << text;
  if (c.failedLine != 0) {
    EXPECT_TRUE(presenter.quitRequested());
    EXPECT_EQ(Application::exitCode(), 1);
    const std::string line = "! " + script + ":" + std::to_string(c.failedLine) + ": " + c.printed;
    EXPECT_NE(text.find(line + "\n"), std::string::npos) << text;
    EXPECT_EQ(log.Count(LogLevel::Error, script + ":" + std::to_string(c.failedLine)), 1);
  } else {
    EXPECT_TRUE(presenter.scriptEnded());
    EXPECT_NE(text.find(c.printed), std::string::npos) << text;
  }
  if (!c.notRun.empty()) {
    // Relies on the echo being on: a command that had run would have left its "> " line in the
    // output.
    EXPECT_EQ(text.find("> " + c.notRun), std::string::npos) << text;
  }
}

// An expected text may be any part of what is shown. Quotes keep spaces that belong to it: "crew "
// with its trailing space is found in "Ship crew training".
INSTANTIATE_TEST_SUITE_P(
    Scripts, TerminalPresenterScriptTest,
    ::testing::Values(
        ScriptCase{"PressesByLabelAndByNameAndExpects",
                   "1\ntype Anna\npress Continue\nexpect Welcome, Anna\nexpect not Ship crew\n"
                   "press Sound\nexpect [ ] Sound\npress CloseX\nexpect Closed\n"
                   "expect \"d\"\n2\ntype 12\nexpect Code: [**]\n",
                   0, "> press CloseX\n", ""},
        ScriptCase{"WaitsForATextThatComesLater",
                   "expect not Ready\nwait for Ready to sail\nexpect Ready to sail\n", 0,
                   "> expect Ready to sail", ""},
        ScriptCase{"AWaitThatTimesOutFails",
                   "# the status never says this\n\nwait 0.5 for Never shown\nexpect Closed\n", 3,
                   "\"Never shown\" was not shown within 0.50 s", "expect Closed"},
        ScriptCase{"AFailedExpectationEndsTheRun", "1\n\nexpect Goodbye\nquit\n", 3,
                   "\"Goodbye\" is not shown", "quit"},
        ScriptCase{"AnExpectedAbsenceThatIsShownFails", "expect not \"crew \"\n", 1,
                   "\"crew \" is shown", ""},
        ScriptCase{"PressingWhatIsNotShownFails", "wait 0.1\npress Launch\npress Continue\n", 2,
                   "there is no control \"Launch\" on the screen", "press Continue"},
        ScriptCase{"PressingADisabledControlFails", "press Locked\n", 1,
                   "the control \"Locked\" is disabled", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerminalPresenterTest, AtTheTerminalAFailedCheckOnlySaysSo) {
  std::ostringstream out;
  // With no script there is no run to end: a failed check is printed with "? " instead of "! ",
  // and the presenter neither fails nor quits.
  TerminalPresenter presenter({"", nullptr, &out, false});
  EXPECT_FALSE(presenter.Execute("expect Goodbye"));
  EXPECT_FALSE(presenter.Execute("press Launch"));
  // True means that the wait has begun, not that the text was found. "wait 3 for" is refused
  // because no text follows.
  EXPECT_TRUE(presenter.Execute("wait for Goodbye"));
  EXPECT_FALSE(presenter.Execute("wait 3 for"));
  EXPECT_FALSE(presenter.failed());
  EXPECT_FALSE(presenter.quitRequested());
  EXPECT_NE(out.str().find("? \"Goodbye\" is not shown\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("? there is no control \"Launch\" on the screen\n"), std::string::npos);
  EXPECT_NE(out.str().find("? wait needs seconds or a text"), std::string::npos);
}

// While the device's keyboard is up the typing is its: "type", plain text and the keys it takes.
// The commands still run, and every other key is pressed as it would be without the keyboard.
TEST_F(TerminalPresenterTest, TheDeviceKeyboardTakesTheTypingWhileItIsUp) {
  std::ostringstream out;
  TerminalPresenter presenter({"", nullptr, &out, false});
  // Typing is added to the text it opens with: "Deck " becomes "Deck Anna", then "Deck AnnaCrew
  // mate", and Backspace takes off the last letter.
  const auto keyboard = DeviceKeyboard::Open("Deck ");
  EXPECT_TRUE(presenter.Execute("type Anna"));
  EXPECT_TRUE(presenter.Execute("Crew mate"));
  EXPECT_TRUE(presenter.Execute("key Backspace"));
  EXPECT_TRUE(presenter.Execute("wait 0.1"));
  // A bare number still chooses a control while the keyboard is up, so it is reported as absent
  // and not typed.
  EXPECT_FALSE(presenter.Execute("9"));
  EXPECT_FALSE(presenter.Execute("key NoSuchKey"));
  EXPECT_TRUE(presenter.Execute("key F8"));
  // Gives F8 the frames it needs to go down and come up again; the overlay opens on the release.
  Frames(3);
  EXPECT_TRUE(Scenes::Find("Overlay")->GetComponent<Overlay>()->open) << "F8 was pressed";
  EXPECT_TRUE(presenter.Execute("show"));
  EXPECT_EQ(keyboard->text(), "Deck AnnaCrew mat");
  const std::string text = out.str();
  EXPECT_NE(text.find("[device keyboard]\n  [Deck AnnaCrew mat] <typing>\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("? there is no control [9]"), std::string::npos) << text;
  EXPECT_NE(text.find("? unknown key \"NoSuchKey\""), std::string::npos) << text;
  EXPECT_TRUE(presenter.Execute("key Return"));
  EXPECT_EQ(keyboard->status(), DeviceKeyboard::Status::Done);
  EXPECT_FALSE(presenter.Execute("fly away")) << "once it is gone, plain text is a command again";

  const auto second = DeviceKeyboard::Open("Bosun");
  // Escape closes the keyboard as canceled, while Return closed the first one as done. The text it
  // held can still be read afterwards.
  EXPECT_TRUE(presenter.Execute("key Escape"));
  EXPECT_EQ(second->status(), DeviceKeyboard::Status::Canceled);
  EXPECT_EQ(second->text(), "Bosun");
  EXPECT_EQ(name->text(), "") << "no field took the typing";
}

}  // namespace
