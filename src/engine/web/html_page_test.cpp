/*
 * Checks HtmlPage from HTML text to finished submission without a network. Line renders an element
 * as a short string and Lines a whole page, so expected pages are plain lists of strings. The
 * parameterised suite compares a table of pages with their titles, lines and warnings; the fixture
 * tests then edit a parsed page and look at what Submit and LinkTarget give. Many lookups go by
 * the start of a rendered line, so ticking a box also changes the string to look for.
 */
#include "engine/web/html_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/web/web_utility.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// One compact line per element, so a table can say what a person sees of a page.
std::string Line(const HtmlPage::Element& e) {
  using K = HtmlPage::Kind;
  using F = HtmlPage::FieldType;
  // Texts, links and buttons are finished in this switch; a field leaves it for the next one,
  // which picks a prefix from its type and, for boxes and radios, from its tick.
  switch (e.kind) {
    case K::Text:
      return "text " + e.text;
    case K::Link:
      return "link " + e.text + " -> " + e.href;
    case K::Button:
      return std::string(e.submits ? "submit " : e.resets ? "reset " : "button ") + e.text;
    case K::Field:
      break;
  }
  std::string kind;
  switch (e.fieldType) {
    case F::Text:
      kind = "field";
      break;
    case F::Password:
      kind = "password";
      break;
    case F::Hidden:
      kind = "hidden";
      break;
    case F::Checkbox:
      kind = e.checked ? "[x]" : "[ ]";
      break;
    case F::Radio:
      kind = e.checked ? "(o)" : "( )";
      break;
    case F::TextArea:
      kind = "area";
      break;
    case F::Select:
      kind = "select";
      break;
  }
  // Label, name and value follow the prefix: an empty password field labelled Password and named
  // password reads "password Password password=".
  return kind + " " + e.text + " " + e.name + "=" + e.value + (e.disabled ? " disabled" : "");
}

std::vector<std::string> Lines(const HtmlPage& page) {
  std::vector<std::string> lines;
  for (const auto& e : page.Elements()) lines.push_back(Line(e));
  return lines;
}

// The loopback platform's sign-in page as it serves it (its query values HTML-escaped).
constexpr const char* kLoginPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Sign in</title></head>
<body>
<h1>Sign in</h1>
<form method="post" action="/login">
<input type="hidden" name="redirect" value="http://127.0.0.1:9/api/redirect?a=1&amp;b=x y">
<input type="hidden" name="platform" value="shipcrew">
<label>E-mail or user name <input name="user" autocomplete="username"></label><br>
<label>Password <input name="password" type="password" autocomplete="current-password"></label><br>
<label>Company <input name="company" placeholder="your company"></label><br>
<label><input name="remember_me" type="checkbox" value="true"> Remember me</label><br>
<button type="submit">Sign in</button>
</form>
<p><a href="/reset/send">Forgot your password?</a></p>
</body></html>
)";

// One page and what is expected of it. malformed stands for both the Malformed flag and exactly
// one logged warning. name becomes part of the test's name, so it must be unique and hold only
// characters GoogleTest accepts there.
struct PageCase {
  const char* name;
  std::string html;
  std::string title;
  std::vector<std::string> lines;
  bool malformed;
};

// GoogleTest finds this by argument lookup and prints the name in place of the raw page, which can
// hold control bytes.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class HtmlPageReadTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(HtmlPageReadTest, ReadsWhatAPersonSees) {
  const PageCase& c = GetParam();
  testsupport::LogCapture log;
  // The address carries a query value that must not show up in the log, which the last check looks
  // for.
  const HtmlPage page = HtmlPage::Parse(c.html, "http://127.0.0.1:9/login?token=secret");
  EXPECT_EQ(page.Title(), c.title);
  EXPECT_EQ(Lines(page), c.lines);
  EXPECT_EQ(page.Malformed(), c.malformed);
  // A mended page says so once, naming the page without its query.
  EXPECT_EQ(log.Count(LogLevel::Warning, "malformed HTML"), c.malformed ? 1 : 0);
  EXPECT_FALSE(log.Contains("secret"));
}

// In the login page label texts move to their fields, and the escaped ampersand in the hidden
// value comes out decoded. The text "between" follows a label that has no line of its own, because
// its "for" names the e-mail field. An option without a value sends its caption, hence
// ship=Borealis. The page with control bytes is built from std::string pieces, since a zero byte
// would end a plain literal. The blank page returns before the parser runs and so is not
// malformed.
INSTANTIATE_TEST_SUITE_P(
    Pages, HtmlPageReadTest,
    ::testing::Values(
        PageCase{
            "LoopbackLoginPage",
            kLoginPage,
            "Sign in",
            {"text Sign in", "hidden redirect redirect=http://127.0.0.1:9/api/redirect?a=1&b=x y",
             "hidden platform platform=shipcrew",
             "field E-mail or user name user=", "password Password password=",
             "field Company company=", "[ ] Remember me remember_me=true", "submit Sign in",
             "link Forgot your password? -> /reset/send"},
            false},
        PageCase{"TextsAreLinesByBlockAndBlanksCollapse",
                 "<html><body><h2>Welcome\n  aboard</h2><p>Read <b>this</b> first.<br>Then "
                 "sign in.</p><div>&lt;ship&gt; &amp; crew</div></body></html>",
                 "",
                 {"text Welcome aboard", "text Read this first.", "text Then sign in.",
                  "text <ship> & crew"},
                 false},
        PageCase{"ScriptsStylesAndHiddenElementsAreNotShown",
                 "<html><head><title>T</title><style>p{}</style></head><body><script>var a = "
                 "'<b>no' + 1 < 2;</script><p hidden>secret text</p><noscript>enable "
                 "scripts</noscript><p>shown</p></body></html>",
                 "T",
                 {"text shown"},
                 false},
        PageCase{"LabelsForIdsNameTheirFieldAndControlsWithoutLabelsFallBack",
                 "<form><label for=\"e\">E-mail</label><p>between</p><input id=\"e\" "
                 "name=\"email\" value=\"a@b.c\"><input name=\"code\" placeholder=\"Code\">"
                 "<input name=\"n\" aria-label=\"Number\" disabled>"
                 "<textarea name=\"note\">hello\nthere</textarea><input type=\"submit\">"
                 "<input type=\"reset\" value=\"Clear\"><button type=\"button\" "
                 "name=\"b\">Help</button></form>",
                 "",
                 {"text between", "field E-mail email=a@b.c",
                  "field Code code=", "field Number n= disabled", "area note note=hello\nthere",
                  "submit Submit", "reset Clear", "button Help"},
                 false},
        PageCase{"SelectsAndRadiosKeepTheirChoice",
                 "<form><select name=\"ship\"><option value=\"1\">Aurora</option><optgroup>"
                 "<option selected>Borealis</option></optgroup></select>"
                 "<label><input type=\"radio\" name=\"r\" value=\"a\" checked> A</label>"
                 "<label><input type=\"radio\" name=\"r\" value=\"b\"> B</label></form>",
                 "",
                 {"select ship ship=Borealis", "(o) A r=a", "( ) B r=b"},
                 false},
        PageCase{"NewerElementsAreReadWithoutComplaint",
                 "<!DOCTYPE html><html><body><main><nav><a href=\"/\">Home</a></nav><section>"
                 "<article>Story</article></section></main></body></html>",
                 "",
                 {"link Home -> /", "text Story"},
                 false},
        PageCase{"UnclosedAndStrayTagsAreMendedAndLogged",
                 "<html><body><p>One<p>Two</div></span><form action=/x><input name=a "
                 "value=\"1\"><b><i>bold</b> tail</i>",
                 "",
                 {"text One", "text Two", "field a a=1", "text bold tail"},
                 true},
        PageCase{"ControlBytesAndBrokenCharactersDoNotStopTheReading",
                 std::string("\x01\x02<\xff\xfe>") + std::string(1, '\0') + "<a href=\"x\">z",
                 "",
                 {"text \xff\xfe>", "link z -> x"},
                 true},
        PageCase{"AnEmptyPageIsEmpty", " \n\t", "", {}, false},
        PageCase{"PlainTextIsOneText",
                 "{\"error\": \"not found\"}",
                 "",
                 {"text {\"error\": \"not found\"}"},
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

class HtmlPageFormTest : public ::testing::Test {
 protected:
  // The fields a submission carries, "name=value" in order.
  static std::vector<std::string> Sent(const HtmlPage::Submission& s) {
    // A GET submission leaves this list empty, as its fields are in the url.
    std::vector<std::string> out;
    for (const auto& f : s.form.Fields())
      out.push_back(f.name + "=" + std::string(f.value.begin(), f.value.end()));
    return out;
  }
  static std::size_t Find(const HtmlPage& page, const std::string& lineStart) {
    // rfind with position 0 tests the start of the line only, and the first match in document
    // order wins, so "submit" finds the first submit button.
    for (std::size_t i = 0; i < page.Elements().size(); ++i)
      if (Line(page.Elements()[i]).rfind(lineStart, 0) == 0) return i;
    // The failure is recorded without stopping the test, and the returned index is one past the
    // end, which the page's methods refuse with false or nullopt.
    ADD_FAILURE() << "no element " << lineStart;
    return page.Elements().size();
  }
};

TEST_F(HtmlPageFormTest, FilledLoginFormPostsItsFieldsAsABrowserWould) {
  HtmlPage page = HtmlPage::Parse(kLoginPage, "http://127.0.0.1:9/?&redirect=x");
  EXPECT_TRUE(page.SetValue(Find(page, "field E-mail"), "learner@ship.example"));
  EXPECT_TRUE(page.SetValue(Find(page, "password"), "p&ss word"));
  EXPECT_TRUE(page.Toggle(Find(page, "[ ] Remember")));
  // Only typable fields take text.
  EXPECT_FALSE(page.SetValue(Find(page, "[x] Remember"), "no"));
  EXPECT_FALSE(page.SetValue(Find(page, "submit"), "no"));

  auto submission = page.Submit(Find(page, "submit Sign in"));
  ASSERT_TRUE(submission);
  EXPECT_TRUE(submission->post);
  EXPECT_EQ(submission->url, "http://127.0.0.1:9/login");
  // The pairs come in document order with hidden fields included. company goes out empty because a
  // placeholder is no value, and the button adds nothing because it has no name.
  EXPECT_EQ(Sent(*submission),
            (std::vector<std::string>{"redirect=http://127.0.0.1:9/api/redirect?a=1&b=x y",
                                      "platform=shipcrew", "user=learner@ship.example",
                                      "password=p&ss word", "company=", "remember_me=true"}));
  // Return in a field submits the same form.
  auto viaReturn = page.Submit(Find(page, "password"));
  ASSERT_TRUE(viaReturn);
  EXPECT_EQ(Sent(*viaReturn), Sent(*submission));
  // An unticked box is not sent at all.
  page.Toggle(Find(page, "[x] Remember"));
  // With the box cleared, company becomes the last pair, which shows that remember_me is gone and
  // not sent empty.
  EXPECT_EQ(Sent(*page.Submit(Find(page, "submit"))).back(), "company=");
}

TEST_F(HtmlPageFormTest, GetFormsReplaceTheQueryAndEncodeTheirFields) {
  HtmlPage page = HtmlPage::Parse(
      "<form action=\"search?old=1#top\"><input name=\"q\" value=\"a b&c\"><select name=\"s\">"
      "<option value=\"1\">one</option><option value=\"2\">two</option></select>"
      "<input type=\"checkbox\" name=\"c\" checked><input name=\"off\" value=\"x\" disabled>"
      "<button name=\"go\" value=\"yes\">Go</button><button name=\"other\" value=\"no\">Other"
      "</button></form>",
      "http://h.example/dir/page?p=2");
  EXPECT_TRUE(page.Choose(Find(page, "select"), 1));
  // Two options mean indexes 0 and 1; a refused 2 leaves the earlier choice, so s=2 is still sent.
  EXPECT_FALSE(page.Choose(Find(page, "select"), 2));
  auto submission = page.Submit(Find(page, "submit Other"));
  ASSERT_TRUE(submission);
  EXPECT_FALSE(submission->post);
  // Relative to /dir/page the action gives /dir/search, and its old=1 and top are dropped. "a b&c"
  // is encoded as a+b%26c, the box without a value sends on, the disabled field is missing, and of
  // the two buttons only the pressed one, other, appears.
  EXPECT_EQ(submission->url, "http://h.example/dir/search?q=a+b%26c&s=2&c=on&other=no");
}

TEST_F(HtmlPageFormTest, WhatCannotSubmitSaysSo) {
  HtmlPage page = HtmlPage::Parse(
      "<p><a href=\"../up\">Up</a><a href=\"javascript:void(0)\">Run</a></p>"
      "<input name=\"loose\"><form><button type=\"button\">Nothing</button>"
      "<button disabled>Off</button><input type=\"reset\"></form>",
      "http://h.example/a/b");
  EXPECT_FALSE(page.Submit(Find(page, "field loose")));  // in no form
  EXPECT_FALSE(page.Submit(Find(page, "button Nothing")));
  // The button has no type and so would submit; being disabled stops it.
  EXPECT_FALSE(page.Submit(Find(page, "submit Off")));
  EXPECT_FALSE(page.Submit(Find(page, "reset")));
  EXPECT_FALSE(page.Submit(page.Elements().size()));
  // The page's folder is /a/, so ../up climbs to the root.
  EXPECT_EQ(page.LinkTarget(Find(page, "link Up")), "http://h.example/up");
  // An address with its own scheme comes back as written.
  EXPECT_EQ(page.LinkTarget(Find(page, "link Run")), "javascript:void(0)");
  EXPECT_FALSE(page.LinkTarget(Find(page, "field loose")));
}

TEST_F(HtmlPageFormTest, RadiosAreExclusiveAndResetsRestoreThePage) {
  HtmlPage page = HtmlPage::Parse(
      "<form><input type=\"radio\" name=\"r\" value=\"a\" checked><input type=\"radio\" "
      "name=\"r\" value=\"b\"><input name=\"t\" value=\"start\"></form>"
      "<form><input type=\"radio\" name=\"r\" value=\"z\" checked></form>",
      "http://h.example/");
  // Indexes used here follow the page: 0 and 1 are the first form's radios, 2 its text field, 3
  // the second form's radio.
  ASSERT_TRUE(page.Toggle(1));
  // The radios have no label or placeholder, so the name serves as label and shows twice.
  EXPECT_EQ(Lines(page)[0], "( ) r r=a");
  EXPECT_EQ(Lines(page)[1], "(o) r r=b");
  EXPECT_EQ(Lines(page)[3], "(o) r r=z") << "another form's group is left alone";
  page.SetValue(2, "typed");
  // Index 0 was changed by the toggle and 2 by typing; both come back from the copy made in Parse.
  page.ResetForm(0);
  EXPECT_EQ(Lines(page)[0], "(o) r r=a");
  EXPECT_EQ(Lines(page)[2], "field t t=start");
}

}  // namespace
}  // namespace engine
