/*
 * Runs small components through whole GUI frames and checks what they received and what was
 * recorded. A test sets fields on a component, queues input through Input or Gui::InjectEvent,
 * steps with Frames, then reads the component's state and Gui::LastFrame. Input is queued before
 * the frame that should see it, and a change to a component shows once another frame has run. The
 * last two tests call GuiStyle::FromJson directly and need no scene.
 */
#include "engine/gui/gui.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "tests/support/ui_test_scene.h"

namespace {

using namespace engine;
using namespace engine::ui;
using Kind = GuiControlRecord::Kind;

// A one-line command field in the manner of a debug console.
class CommandField : public Component {
 public:
  std::string text;
  bool masked = true;
  bool open = true;
  // One-shot request: the first pass that reaches the field focuses it and clears this flag.
  bool focusNext = true;
  std::vector<std::string> executed;

  void OnGUI() override {
    if (!open) return;
    Gui::SetDepth(-100);
    GuiEvent& e = GuiEvent::current();
    if (e.type == GuiEventType::KeyUp && e.keyCode == KeyCode::Escape) {
      open = false;
      return;
    }
    // Handled before the field is called, so the Return press submits the text instead of reaching
    // the field. The text is already cleared when the repaint pass draws it.
    if (e.type == GuiEventType::KeyDown && e.keyCode == KeyCode::Return) {
      executed.push_back(text);
      text.clear();
      return;
    }
    // The name applies to the next control, so it has to be set directly before the field.
    Gui::SetNextControlName("Console");
    Rect r{10, 10, 200, 25};
    text = masked ? Gui::PasswordField(r, text, '*', 60) : Gui::TextField(r, text, 60);
    if (focusNext) {
      focusNext = false;
      Gui::FocusControl("Console");
    }
  }
};

// A panel with a button, a toggle and a scrolled list of labels.
class Panel : public Component {
 public:
  // Read again in every pass, so a test can move a panel to another depth between frames.
  int depth = -1000;
  int clicks = 0;
  bool flag = false;
  Vector2 scroll{0, 0};
  void OnGUI() override {
    Gui::SetDepth(depth);
    Gui::Box({0, 0, 300, 300}, "Panel");
    if (Gui::Button({10, 10, 120, 25}, "Copy log")) ++clicks;
    flag = Gui::Toggle({10, 40, 200, 20}, flag, "Display timestamps");
    // The view shows 100 pixels of a 500 pixel content, so the vertical offset runs from 0 to 400.
    // The returned offset is stored for the next pass, and a test can scroll by writing `scroll`.
    scroll = Gui::BeginScrollView({0, 100, 300, 100}, scroll, {0, 0, 282, 500});
    for (int i = 0; i < 10; ++i) Gui::Label({3, i * 50.0f, 279, 40}, "line " + std::to_string(i));
    Gui::EndScrollView();
  }
};

class GuiTest : public testing_support::UiTest {};

TEST_F(GuiTest, TypingGoesIntoTheFocusedNamedFieldAndIsMasked) {
  auto* field = SceneObject::Create("Console")->AddComponent<CommandField>();
  // The first frame gives the field focus, which the typing below depends on.
  Frames(1);
  EXPECT_EQ(Gui::GetNameOfFocusedControl(), "Console");
  Input::TypeText("abc");
  Frames(1);
  EXPECT_EQ(field->text, "abc");
  const GuiControlRecord* r = Gui::FindControl("Console");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, Kind::PasswordField);
  // The record holds the mask as shown, while the component's own text stays readable.
  EXPECT_EQ(r->text, "***");
  EXPECT_TRUE(r->focused);
  EXPECT_EQ(r->rect, Rect(10, 10, 200, 25));
  EXPECT_EQ(r->depth, -100);

  Input::PressKey(KeyCode::Backspace);
  Frames(1);
  // Backspace left "ab", so 58 of the 70 characters fit before the limit of 60.
  Input::TypeText(std::string(70, 'x'));
  Frames(1);
  EXPECT_EQ(field->text.size(), 60u);  // at most 60 characters
  field->masked = false;
  Frames(1);
  // The name and the text carry over when the field changes from masked to plain.
  EXPECT_EQ(Gui::FindControl("Console")->kind, Kind::TextField);
  EXPECT_EQ(Gui::FindControl("Console")->text.substr(0, 3), "abx");

  Input::PressKey(KeyCode::Return);
  Frames(1);
  ASSERT_EQ(field->executed.size(), 1u);
  EXPECT_EQ(field->executed[0].substr(0, 2), "ab");
  EXPECT_TRUE(field->text.empty());
  Input::PressKey(KeyCode::Escape);
  Frames(2);  // released the frame after
  EXPECT_FALSE(field->open);
  // The pass for the key release closes the field before the repaint pass, so that frame no longer
  // records it.
  EXPECT_EQ(Gui::FindControl("Console"), nullptr);
}

TEST_F(GuiTest, UnfocusedFieldIgnoresTypingAndClickingFocusesIt) {
  auto* field = SceneObject::Create("Console")->AddComponent<CommandField>();
  // Without the request for focus, the typed text has no field to go to.
  field->focusNext = false;
  Input::TypeText("lost");
  Frames(1);
  EXPECT_TRUE(field->text.empty());
  // The point lies inside the field, which spans x 10 to 210 and y 10 to 35. The events run in the
  // order they were queued, so the click has set the focus by the time "k" arrives in the same
  // frame.
  Gui::InjectEvent(GuiEvent::MouseDown({50, 20}));
  Gui::InjectEvent(GuiEvent::Typed("k"));
  Frames(1);
  EXPECT_EQ(field->text, "k");
  Gui::InjectEvent(GuiEvent::MouseDown({500, 500}));  // elsewhere: focus is dropped
  Gui::InjectEvent(GuiEvent::Typed("z"));
  Frames(1);
  EXPECT_EQ(field->text, "k");
  EXPECT_EQ(Gui::GetNameOfFocusedControl(), "");
}

TEST_F(GuiTest, ButtonsAndTogglesAnswerPressAndReleaseInsideThem) {
  auto* panel = SceneObject::Create("Panel")->AddComponent<Panel>();
  Frames(1);
  // The first press and release fall on the button (y 10 to 35), the second pair on the toggle (y
  // 40 to 60). The release may be at another point than the press as long as it is inside the same
  // control.
  Gui::InjectEvent(GuiEvent::MouseDown({20, 20}));
  Gui::InjectEvent(GuiEvent::MouseUp({25, 22}));
  Gui::InjectEvent(GuiEvent::MouseDown({20, 50}));
  Gui::InjectEvent(GuiEvent::MouseUp({20, 50}));
  Frames(1);
  EXPECT_EQ(panel->clicks, 1);
  EXPECT_TRUE(panel->flag);
  // Pressed inside, released outside: no click.
  Gui::InjectEvent(GuiEvent::MouseDown({20, 20}));
  Gui::InjectEvent(GuiEvent::MouseUp({200, 200}));
  Frames(1);
  EXPECT_EQ(panel->clicks, 1);
  // The engine's mouse works the same way (GUI y runs down from the top).
  Input::SetMousePosition({20, static_cast<float>(Screen::height()) - 20});
  Input::ClickMouseButton(0);
  Frames(2);
  EXPECT_EQ(panel->clicks, 2);
}

TEST_F(GuiTest, LowerDepthIsOnTopForDrawingAndInput) {
  // Both panels have the same rectangles, so one click lies over both buttons and the depth alone
  // decides which gets it.
  auto* back = SceneObject::Create("Back")->AddComponent<Panel>();
  back->depth = 100;
  auto* front = SceneObject::Create("Front")->AddComponent<Panel>();
  front->depth = -1000;
  Frames(1);
  const auto& frame = Gui::LastFrame();
  ASSERT_FALSE(frame.empty());
  EXPECT_EQ(frame.front().depth, 100);  // back to front
  EXPECT_EQ(frame.back().depth, -1000);
  Gui::InjectEvent(GuiEvent::MouseDown({20, 20}));
  Gui::InjectEvent(GuiEvent::MouseUp({20, 20}));
  Frames(1);
  EXPECT_EQ(front->clicks, 1);
  EXPECT_EQ(back->clicks, 0);
}

TEST_F(GuiTest, ADepthChangeOrComponentsComingAndGoingReorderTheNextPasses) {
  auto* a = SceneObject::Create("A")->AddComponent<Panel>();
  a->depth = 10;
  auto* b = SceneObject::Create("B")->AddComponent<Panel>();
  b->depth = 0;
  // A panel's depth is set inside its own OnGUI, so it has to run before the order can follow it.
  Frames(2);
  // Both counts restart at zero, so the checks after a call see that one click alone.
  auto click = [&] {
    a->clicks = b->clicks = 0;
    Gui::InjectEvent(GuiEvent::MouseDown({20, 20}));
    Gui::InjectEvent(GuiEvent::MouseUp({20, 20}));
    Frames(1);
  };
  click();
  EXPECT_EQ(b->clicks, 1) << "the lower depth sees the click first";
  EXPECT_EQ(a->clicks, 0);

  a->depth = -10;
  // Without this frame the click would still be handed out in the order of the old depths.
  Frames(1);  // the pass after the change draws at the new depth
  click();
  EXPECT_EQ(a->clicks, 1);
  EXPECT_EQ(b->clicks, 0);
  EXPECT_EQ(Gui::LastFrame().back().owner, a->InstanceId()) << "and draws on top";

  // `a` stays disabled from here on, which leaves `b` as the receiver whenever `c` is not there.
  a->SetEnabled(false);
  click();
  EXPECT_EQ(a->clicks, 0) << "a disabled component gets no pass";
  EXPECT_EQ(b->clicks, 1);

  auto* c = SceneObject::Create("C")->AddComponent<Panel>();
  c->depth = -20;
  // Lets the new panel announce its depth of -20 before the click is sent.
  Frames(1);
  click();
  EXPECT_EQ(c->clicks, 1) << "a new component joins the passes";
  EXPECT_EQ(b->clicks, 0);
  Destroy(&c->Owner());
  Frames(1);
  click();
  EXPECT_EQ(b->clicks, 1) << "a destroyed one leaves them";
}

// Draws what it is told; controls of a frame reuse those of the frames before.
class Lines : public Component {
 public:
  std::vector<std::pair<std::string, std::string>> lines;  // name (may be empty), text
  void OnGUI() override {
    float y = 0;
    for (const auto& [name, text] : lines) {
      // Unnamed lines make no call at all, so a name turning up in their record could only be a
      // leftover.
      if (!name.empty()) Gui::SetNextControlName(name);
      Gui::Label({0, y, 300, 20}, text);
      y += 20;
    }
  }
};

TEST_F(GuiTest, EachFrameRecordsExactlyWhatItDrew) {
  auto* lines = SceneObject::Create("Lines")->AddComponent<Lines>();
  lines->lines = {{"Status", "The engine room reports all pumps running"},
                  {"", "Second line, long enough to live on the heap"},
                  {"", "third"}};
  Frames(1);
  ASSERT_EQ(Gui::LastFrame().size(), 3u);
  EXPECT_EQ(Gui::LastFrame()[0].name, "Status");
  // The name moves from the first line to the second and the list gets shorter, so a stale name,
  // text or third record would show up in the checks below.
  lines->lines = {{"", "Short"}, {"Other", "Named second"}};
  Frames(1);
  const auto& frame = Gui::LastFrame();
  ASSERT_EQ(frame.size(), 2u);
  EXPECT_EQ(frame[0].text, "Short");
  EXPECT_EQ(frame[0].name, "") << "no name left over from an earlier frame";
  EXPECT_EQ(frame[1].text, "Named second");
  EXPECT_EQ(frame[1].name, "Other");
  EXPECT_EQ(Gui::FindControl("Status"), nullptr);
  lines->lines.clear();
  Frames(1);
  EXPECT_TRUE(Gui::LastFrame().empty());
}

TEST_F(GuiTest, KeysReachThePassesOnlyInTheFramesTheyGoDownAndUp) {
  auto* field = SceneObject::Create("Console")->AddComponent<CommandField>();
  field->masked = false;
  Frames(1);
  // The press is seen in the next frame and the release in the one after. Return acts on the
  // press, so the command runs once and the release adds nothing.
  Input::PressKey(KeyCode::Return);
  Frames(1);
  EXPECT_TRUE(Input::anyKeyDown());
  EXPECT_FALSE(Input::anyKeyUp());
  EXPECT_EQ(field->executed.size(), 1u);
  Frames(1);
  EXPECT_FALSE(Input::anyKeyDown());
  EXPECT_TRUE(Input::anyKeyUp()) << "the pressed key went up a frame later";
  Input::PressKey(KeyCode::Escape);
  // The first frame brings the press of Escape, the second the release that closes the field.
  Frames(2);
  EXPECT_FALSE(field->open) << "Escape closes the field when it goes up";
  EXPECT_EQ(field->executed.size(), 1u);
}

TEST_F(GuiTest, ScrollViewOffsetsAndClipsItsContent) {
  auto* panel = SceneObject::Create("Panel")->AddComponent<Panel>();
  Frames(1);
  auto labels = [] {
    std::vector<const GuiControlRecord*> out;
    for (auto& r : Gui::LastFrame())
      if (r.kind == Kind::Label && !r.clipped) out.push_back(&r);
    return out;
  };
  ASSERT_EQ(labels().size(), 2u);  // lines 0 and 1 within the 100 px view
  EXPECT_EQ(labels()[0]->rect, Rect(3, 100, 279, 40));
  panel->scroll = {0, 120};
  Frames(1);
  ASSERT_FALSE(labels().empty());
  EXPECT_EQ(labels().front()->text, "line 2");
  EXPECT_FLOAT_EQ(labels().front()->rect.y, 100 - 120 + 100);
  panel->scroll = {0, 9999};  // clamped to the content
  Frames(1);
  // The limit is the content height less the view height: 500 - 100 = 400.
  EXPECT_FLOAT_EQ(panel->scroll.y, 400);
  // The pointer has to be over the view. Three wheel units move the content 60 pixels, 20 for
  // each, and a negative delta scrolls back towards the top.
  Gui::InjectEvent(GuiEvent::ScrollWheel({150, 150}, {0, -3}));
  Frames(1);
  EXPECT_FLOAT_EQ(panel->scroll.y, 340);
}

// A label with a black shadow two pixels down and right, then the white text.
class ShadowLabel : public Component {
 public:
  void OnGUI() override {
    // The shadow is drawn first so that the white text lies over it, and the records keep that
    // order.
    Gui::SetContentColor(Color::Black());
    Gui::Label({12, 12, 100, 20}, "Score");
    Gui::SetContentColor(Color::White());
    Gui::Label({10, 10, 100, 20}, "Score");
  }
};

TEST_F(GuiTest, RecordsTheContentColourOfEachControl) {
  SceneObject::Create("Label")->AddComponent<ShadowLabel>();
  Frames(1);
  const auto& frame = Gui::LastFrame();
  ASSERT_EQ(frame.size(), 2u);
  EXPECT_EQ(frame[0].color, Color::Black());
  EXPECT_EQ(frame[0].rect.position(), Vector2(12, 12));
  EXPECT_EQ(frame[1].color, Color::White());
}

TEST_F(GuiTest, LabelHeightGrowsWithWrappedLines) {
  float one = Gui::LabelHeight("short", 381);
  // The padding of 2 on either side leaves 377 pixels, so 150 characters break into lines of 63,
  // 63 and 24.
  float three = Gui::LabelHeight(std::string(150, 'a'), 381);  // 63 characters a line
  EXPECT_GT(one, 0);
  // `one` is a line plus 4 pixels of vertical padding. The padding counts once however many lines
  // there are, so three lines are taller by exactly two line heights.
  EXPECT_FLOAT_EQ(three - one, 2 * (one - 4));
}

// A readout drawn with a style of its own beside the controls that keep theirs.
class StyledReadout : public Component {
 public:
  GuiStyle style{30, 2, 2, 2, 2, false, "big", Color(1, 0.5f, 0.25f, 1)};
  void OnGUI() override {
    // Stays in force for both labels and is set back to white before the button.
    Gui::SetContentColor(Color(0.5f, 1, 1, 0.5f));
    Gui::Label({0, 0, 200, 50}, "Saving", style);
    Gui::Label({0, 60, 200, 20}, "plain");
    Gui::SetContentColor(Color::White());
    Gui::Button({0, 90, 100, 20}, "Go");
    Gui::DrawTexture({0, 120, 10, 10}, "Frame");
  }
};

TEST_F(GuiTest, ALabelRecordsItsStyleAndItsStylesTextColourTintsIt) {
  auto* readout = SceneObject::Create("Readout")->AddComponent<StyledReadout>();
  Frames(1);
  const auto& frame = Gui::LastFrame();
  ASSERT_EQ(frame.size(), 4u);
  EXPECT_EQ(frame[0].style, "big");
  EXPECT_EQ(frame[0].fontSize, 30);
  // Channel by channel: 0.5 x 1, 1 x 0.5, 1 x 0.25 and 0.5 x 1.
  EXPECT_EQ(frame[0].color, Color(0.5f, 0.5f, 0.25f, 0.5f)) << "content colour times text colour";
  EXPECT_EQ(frame[1].style, "label");
  EXPECT_EQ(frame[1].fontSize, 12);
  EXPECT_EQ(frame[1].color, Color(0.5f, 1, 1, 0.5f)) << "the default style does not tint";
  EXPECT_EQ(frame[2].style, "button");
  EXPECT_EQ(frame[3].style, "") << "a texture has no text style";
  // The style is read when drawn: a change shows in the next frame.
  readout->style.fontSize = 18;
  readout->style.name = "smaller";
  Frames(1);
  EXPECT_EQ(Gui::LastFrame()[0].fontSize, 18);
  EXPECT_EQ(Gui::LastFrame()[0].style, "smaller");
}

TEST(GuiStyleTest, ASceneStyleChangesOnlyTheMembersItNames) {
  // The four paddings differ from one another, so a value read into the wrong side would be
  // noticed.
  const GuiStyle base{20, 1, 2, 3, 4, true, "base", Color(0.5f, 0.5f, 0.5f, 1)};
  GuiStyle style = GuiStyle::FromJson(nlohmann::json::parse(R"({"fontSize": 40,
      "paddingTop": 0, "wordWrap": false, "textColor": [1, 0, 0]})"),
                                      base);
  EXPECT_EQ(style.fontSize, 40);
  EXPECT_FLOAT_EQ(style.paddingTop, 0);
  EXPECT_FALSE(style.wordWrap);
  EXPECT_EQ(style.textColor, Color(1, 0, 0, 1)) << "alpha 1 when left out";
  EXPECT_EQ(style.name, "base");
  EXPECT_FLOAT_EQ(style.paddingLeft, 1);
  EXPECT_FLOAT_EQ(style.paddingBottom, 4);
  // Starts from `base` again, not from the result above, which is why the font size is back at 20.
  style = GuiStyle::FromJson(nlohmann::json::parse(R"({"name": "hint", "paddingLeft": 7.5,
      "textColor": [0, 0, 1, 0.25]})"),
                             base);
  EXPECT_EQ(style.name, "hint");
  EXPECT_FLOAT_EQ(style.paddingLeft, 7.5f);
  EXPECT_EQ(style.textColor, Color(0, 0, 1, 0.25f));
  EXPECT_EQ(style.fontSize, 20);
}

TEST(GuiStyleTest, ABadSceneStyleIsRefusedNamingTheMember) {
  struct Case {
    const char* json;
    const char* member;
  };
  // Each row pairs a bad style with a text its error message must contain. The array in the first
  // row has no member to name, so the expected type is looked for instead. The rows cover values
  // of the wrong type, numbers out of range and a colour with too few channels.
  const Case cases[] = {
      {R"([12])", "an object"},
      {R"({"fontSize": 0})", "fontSize"},
      {R"({"fontSize": 12.5})", "fontSize"},
      {R"({"fontSize": "big"})", "fontSize"},
      {R"({"paddingRight": -1})", "paddingRight"},
      {R"({"wordWrap": 1})", "wordWrap"},
      {R"({"name": 3})", "name"},
      {R"({"textColor": [1, 0]})", "textColor"},
      {R"({"textColor": "#ff0000"})", "textColor"},
      {R"({"textColor": [1, "x", 0]})", "textColor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      (void)GuiStyle::FromJson(nlohmann::json::parse(c.json), GuiStyle::label());
      // Reached only when FromJson did not throw; the failure is recorded and the loop goes on to
      // the next row.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.member), std::string::npos) << e.what();
    }
  }
}

}  // namespace
