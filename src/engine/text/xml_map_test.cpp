/*
 * Checks that one XML description per class drives reading, writing and copying alike. The mapped
 * types come in two sets, one described by static members and one by free functions, and the tests
 * pass documents through Xml::Deserialize, Xml::Serialize and XmlMap::CopyInto. Results are
 * compared field by field, as whole output strings or as exact error messages, so a change of
 * mapping order, output layout or message wording shows up here. A round trip is the usual proof:
 * what was written is read, and writing it again must give the same text.
 */
#include "engine/text/xml_map.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <span>

#include "engine/text/xml.h"

namespace versions_test {

enum class VersionType { None, Bundle, Binary, Image, Sound, XML, Video, Executable };

// The unnamed parameter carries no value and only selects the overload for this enum. The strings
// are the exact spelling accepted in a document, so "Sound" is read while "Sounds" is refused. A
// new enumerator needs a row here and a larger array size.
inline std::span<const engine::EnumName<VersionType>> EnumNames(VersionType) {
  // Static storage is required because the returned span only points at the array and must stay
  // valid after the call.
  static constexpr std::array<engine::EnumName<VersionType>, 8> kNames = {{
      {VersionType::None, "None"},
      {VersionType::Bundle, "Bundle"},
      {VersionType::Binary, "Binary"},
      {VersionType::Image, "Image"},
      {VersionType::Sound, "Sound"},
      {VersionType::XML, "XML"},
      {VersionType::Video, "Video"},
      {VersionType::Executable, "Executable"},
  }};
  return kNames;
}

// Optional and plain members behave differently when written: an empty optional leaves its
// attribute out, while a plain member appears even at its default, as incremental="false" and
// type="None" do in the first test.
struct Version {
  std::optional<std::string> name;
  int versionNumber = 0;
  bool incremental = false;
  std::optional<std::string> versionName;
  VersionType type = VersionType::None;
  std::optional<std::string> path;

  // The order of these calls is the order of the attributes in the output. The names are matched
  // as spelled here, so the member versionNumber is "versionnumber" in the document.
  static void DescribeXml(engine::XmlMap<Version>& map) {
    map.Named("Version")
        .Attribute("name", &Version::name)
        .Attribute("versionnumber", &Version::versionNumber)
        .Attribute("incremental", &Version::incremental)
        .Attribute("versionname", &Version::versionName)
        .Attribute("type", &Version::type)
        .Attribute("path", &Version::path);
  }
};

struct Versions {
  std::vector<Version> items;
  static void DescribeXml(engine::XmlMap<Versions>& map) {
    // The empty first name means there is no wrapper element: the Version elements sit directly
    // under Versions.
    map.Named("Versions").List("", "Version", &Versions::items);
  }
};

}  // namespace versions_test

// Classes mapped by free functions in their own namespace, without touching
// the classes themselves.
namespace kernel_test {

// The virtual destructor lets a std::unique_ptr<State> delete a derived object correctly, and it
// makes the class polymorphic, which the dynamic_cast and typeid checks below depend on.
struct State {
  virtual ~State() = default;
  std::string id;
  int ticks = 0;  // run-time state: not mapped
};
struct Idle : State {
  float wait = 0;
};
struct Walk : State {
  std::vector<std::string> targets;
  std::vector<int> speeds;
};
// Kept an aggregate, since the tests brace-initialize it as tag, negate, note. Reordering the
// members would change what those initializers mean.
struct Requirement {
  std::string tag;
  bool negate = false;
  std::string note;
};
// Holds one member for each shape a map supports here: plain values, an optional number, an owned
// object, an optional object, a list of values and two lists of owned polymorphic objects. The
// unique_ptr members make it move-only, so duplicating one goes through CopyInto.
struct Kernel {
  std::string name;
  double weight = 1;
  long long stamp = 0;
  std::optional<int> limit;
  std::unique_ptr<Requirement> requirement;
  std::optional<Requirement> fallback;
  std::vector<Requirement> extras;
  std::vector<std::unique_ptr<State>> states;
  std::vector<std::unique_ptr<State>> exits;
};

void DescribeXml(engine::XmlMap<State>& map) { map.Attribute("id", &State::id); }
// Inherit adds the base class mapping, so id is read and written for an Idle without being listed
// again.
void DescribeXml(engine::XmlMap<Idle>& map) { map.Inherit<State>().Attribute("wait", &Idle::wait); }
void DescribeXml(engine::XmlMap<Walk>& map) {
  // The two lists differ in layout: targets are string elements inside a Targets wrapper, while
  // speeds are Speed elements directly under the state's own element.
  map.Inherit<State>().List("Targets", "string", &Walk::targets).List("", "Speed", &Walk::speeds);
}
void DescribeXml(engine::XmlMap<Requirement>& map) {
  map.Attribute("tag", &Requirement::tag)
      .Attribute("negate", &Requirement::negate)
      .Text(&Requirement::note);
}
// Ties element names to concrete classes in both directions: reading creates the class for the
// name found, and writing looks up the name for the object's class.
engine::XmlTypes<State> StateTypes() {
  return engine::XmlTypes<State>().Add<Idle>("Idle").Add<Walk>("Walk");
}
// The Extras wrapper keeps its Requirement elements apart from the single Requirement directly
// under Kernel. The exits have no wrapper and use their own table, so an Idle is called IdleExit
// there and cannot be confused with one in AllStates.
void DescribeXml(engine::XmlMap<Kernel>& map) {
  map.Named("Kernel")
      .Attribute("name", &Kernel::name)
      .Element("Weight", &Kernel::weight)
      .Element("Stamp", &Kernel::stamp)
      .Element("Limit", &Kernel::limit)
      .Element("Requirement", &Kernel::requirement)
      .Element("Fallback", &Kernel::fallback)
      .List("Extras", "Requirement", &Kernel::extras)
      .List("AllStates", &Kernel::states, StateTypes())
      .List("", &Kernel::exits, engine::XmlTypes<State>().Add<Idle>("IdleExit"));
}

// A tree whose depth only the document decides.
struct Node {
  // A vector of the class still being defined is allowed because Node is complete before any
  // vector member is used.
  std::vector<Node> children;
};
void DescribeXml(engine::XmlMap<Node>& map) { map.Named("Node").List("", "Node", &Node::children); }

}  // namespace kernel_test

namespace engine {
namespace {

using versions_test::Version;
using versions_test::Versions;
using versions_test::VersionType;

TEST(XmlMapTest, ReadsAbsentAttributesAsDefaultsAndWritesThemBack) {
  // The input starts with a byte order mark and a line break ahead of the declaration, and it
  // carries an attribute and a child element the map does not know. None of these may stop the
  // read.
  const char* text =
      "\xEF\xBB\xBF\n<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<Versions><Version name=\"Texts\" versionnumber=\"4\" path=\"Texts/Texts.xml\" "
      "unknown=\"x\"><Ignored/></Version></Versions>";
  auto versions = Xml::Deserialize<Versions>(text, "Versions.xml");
  ASSERT_TRUE(versions) << versions.Error();
  // An ASSERT rather than an EXPECT, because the next line indexes the list and must not run when
  // it is empty.
  ASSERT_EQ(versions->items.size(), 1u);
  const Version& v = versions->items[0];
  EXPECT_EQ(v.name, "Texts");
  EXPECT_EQ(v.versionNumber, 4);
  EXPECT_FALSE(v.incremental);
  EXPECT_EQ(v.type, VersionType::None);
  EXPECT_FALSE(v.versionName.has_value());
  EXPECT_EQ(v.path, "Texts/Texts.xml");

  EXPECT_EQ(Xml::Serialize(*versions),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<Versions>\n"
            "  <Version name=\"Texts\" versionnumber=\"4\" incremental=\"false\" type=\"None\" "
            "path=\"Texts/Texts.xml\" />\n"
            "</Versions>\n");
}

// Builds the shared sample. The name holds characters that need escaping in XML, and the stamp of
// -9000000000 lies below the 32-bit minimum of -2147483648, so a narrowing conversion would show.
// limit and fallback stay empty to cover absent optionals.
kernel_test::Kernel SampleKernel() {
  kernel_test::Kernel kernel;
  kernel.name = "Guard <&> \"night\"";
  kernel.weight = 0.1;
  kernel.stamp = -9000000000LL;
  kernel.requirement = std::make_unique<kernel_test::Requirement>(
      kernel_test::Requirement{"alarm", true, "only at night"});
  kernel.extras = {{"a", false, ""}, {"b", true, "x"}};
  auto idle = std::make_unique<kernel_test::Idle>();
  idle->id = "rest";
  idle->wait = 2.5f;
  auto walk = std::make_unique<kernel_test::Walk>();
  walk->id = "patrol";
  walk->targets = {"bridge", "deck"};
  walk->speeds = {1, 2};
  // The order matters: tests expect the Idle at index 0 and the Walk at index 1.
  kernel.states.push_back(std::move(idle));
  kernel.states.push_back(std::move(walk));
  auto exit = std::make_unique<kernel_test::Idle>();
  exit->id = "done";
  kernel.exits.push_back(std::move(exit));
  return kernel;
}

TEST(XmlMapTest, NestedOptionalAndPolymorphicMembersRoundTrip) {
  kernel_test::Kernel kernel = SampleKernel();
  std::string text = Xml::Serialize(kernel);
  EXPECT_EQ(text.find("xmlns"), std::string::npos);
  EXPECT_NE(text.find("<Weight>0.1</Weight>"), std::string::npos) << text;
  // The search text has no closing bracket, so it would catch the element in either form, with
  // content or self-closed.
  EXPECT_EQ(text.find("<Limit"), std::string::npos) << "an empty optional is left out";
  EXPECT_EQ(text.find("<Fallback"), std::string::npos);

  auto read = Xml::Deserialize<kernel_test::Kernel>(text, "kernel.xml");
  ASSERT_TRUE(read) << read.Error();
  EXPECT_EQ(read->name, kernel.name);
  EXPECT_DOUBLE_EQ(read->weight, 0.1);
  EXPECT_EQ(read->stamp, -9000000000LL);
  EXPECT_FALSE(read->limit.has_value());
  ASSERT_TRUE(read->requirement);
  EXPECT_EQ(read->requirement->tag, "alarm");
  EXPECT_TRUE(read->requirement->negate);
  EXPECT_EQ(read->requirement->note, "only at night");
  EXPECT_FALSE(read->fallback.has_value());
  ASSERT_EQ(read->extras.size(), 2u);
  EXPECT_EQ(read->extras[1].tag, "b");
  ASSERT_EQ(read->states.size(), 2u);
  // The list only stores State pointers, so the casts prove that the element name chose the
  // concrete class.
  auto* readIdle = dynamic_cast<kernel_test::Idle*>(read->states[0].get());
  auto* readWalk = dynamic_cast<kernel_test::Walk*>(read->states[1].get());
  ASSERT_NE(readIdle, nullptr);
  ASSERT_NE(readWalk, nullptr);
  EXPECT_EQ(readIdle->id, "rest");
  EXPECT_FLOAT_EQ(readIdle->wait, 2.5f);
  EXPECT_EQ(readWalk->targets, (std::vector<std::string>{"bridge", "deck"}));
  EXPECT_EQ(readWalk->speeds, (std::vector<int>{1, 2}));
  ASSERT_EQ(read->exits.size(), 1u);
  EXPECT_EQ(read->exits[0]->id, "done");
  // Writing what was read gives the same document.
  EXPECT_EQ(Xml::Serialize(*read), text);

  read->fallback = kernel_test::Requirement{"calm", false, ""};
  read->limit = 0;
  auto again = Xml::Deserialize<kernel_test::Kernel>(Xml::Serialize(*read), "kernel.xml");
  ASSERT_TRUE(again) << again.Error();
  ASSERT_TRUE(again->fallback.has_value());
  EXPECT_EQ(again->fallback->tag, "calm");
  EXPECT_EQ(again->limit, 0) << "a present optional holding the default is kept";
}

TEST(XmlMapTest, ACopyIsWhatReadingTheWrittenFormGivesAndSharesNothing) {
  kernel_test::Kernel kernel = SampleKernel();
  kernel.limit = 3;
  kernel.fallback = kernel_test::Requirement{"calm", false, "x"};
  // A value other than the default of 0, so that the later check can tell a copied field from an
  // untouched one.
  kernel.states[0]->ticks = 5;
  // A reused target: whatever it held before is replaced, not appended to.
  kernel_test::Kernel copy;
  copy.extras = {{"old", true, ""}};
  // The stale entry is a Walk where the source has an Idle, so keeping the old object would fail
  // the typeid comparison.
  copy.states.push_back(std::make_unique<kernel_test::Walk>());
  copy.requirement = std::make_unique<kernel_test::Requirement>();
  XmlMap<kernel_test::Kernel>::Instance().CopyInto(kernel, copy);

  EXPECT_EQ(Xml::Serialize(copy), Xml::Serialize(kernel));
  ASSERT_TRUE(copy.requirement);
  EXPECT_NE(copy.requirement.get(), kernel.requirement.get());
  ASSERT_EQ(copy.states.size(), 2u);
  for (std::size_t i = 0; i < copy.states.size(); ++i) {
    EXPECT_NE(copy.states[i].get(), kernel.states[i].get());
    // Dereferencing gives the dynamic type, so this compares the concrete classes rather than the
    // declared State.
    EXPECT_EQ(typeid(*copy.states[i]), typeid(*kernel.states[i])) << i;
  }
  EXPECT_EQ(copy.states[0]->ticks, 0) << "run-time state is not copied";
  // Changes the copy in a nested object and in a list, then looks at the source: its tag must
  // still be "alarm" and its targets must still number two.
  copy.requirement->tag = "changed";
  static_cast<kernel_test::Walk&>(*copy.states[1]).targets.push_back("hold");
  EXPECT_EQ(kernel.requirement->tag, "alarm");
  EXPECT_EQ(static_cast<kernel_test::Walk&>(*kernel.states[1]).targets.size(), 2u);

  // Empty pointers and optionals come out empty, as the writer leaves them out.
  kernel_test::Kernel bare;
  bare.states.push_back(nullptr);
  // The target still holds the requirement, limit, fallback, extras and states from the first
  // copy, so each empty source member has to clear something.
  XmlMap<kernel_test::Kernel>::Instance().CopyInto(bare, copy);
  EXPECT_FALSE(copy.requirement);
  EXPECT_FALSE(copy.limit.has_value());
  EXPECT_FALSE(copy.fallback.has_value());
  EXPECT_TRUE(copy.extras.empty());
  EXPECT_TRUE(copy.states.empty()) << "an empty entry is no entry";
  EXPECT_EQ(Xml::Serialize(copy), Xml::Serialize(bare));
}

// Sleep is not in the type table. It leaves no gap or null entry, so the Walk that was third in
// the document ends up at index 1.
TEST(XmlMapTest, UnknownPolymorphicElementsAreSkipped) {
  auto read = Xml::Deserialize<kernel_test::Kernel>(
      "<Kernel><AllStates><Idle id=\"a\"/><Sleep id=\"b\"/><Walk id=\"c\"/></AllStates></Kernel>",
      "k");
  ASSERT_TRUE(read) << read.Error();
  ASSERT_EQ(read->states.size(), 2u);
  EXPECT_EQ(read->states[1]->id, "c");
}

TEST(XmlMapTest, WritingAClassMissingFromThePolymorphicTableIsMisuse) {
  // Derives from State but is in no table. Reading passes over an unknown name, whereas writing or
  // copying an unknown class throws, since dropping the object would lose data silently.
  struct Run : kernel_test::State {};
  kernel_test::Kernel kernel;
  kernel.states.push_back(std::make_unique<Run>());
  EXPECT_THROW((void)Xml::Serialize(kernel), std::logic_error);
  kernel_test::Kernel copy;
  EXPECT_THROW(XmlMap<kernel_test::Kernel>::Instance().CopyInto(kernel, copy), std::logic_error);
}

TEST(XmlMapTest, BadValuesNameTheSourceElementAndAttribute) {
  struct Case {
    const char* document;
    const char* error;
  };
  // The index in a path starts at 1 and belongs to list entries, so the bad type in the second
  // Version is reported as Version[2]. The value 99999999999 is a well-formed number that exceeds
  // the int maximum of 2147483647, hence its separate message.
  const Case cases[] = {
      {"<Versions><Version versionnumber=\"x\"/></Versions>",
       "Versions.xml: element 'Versions/Version[1]', attribute 'versionnumber': 'x' is not a "
       "valid integer"},
      {"<Versions><Version/><Version type=\"Sounds\"/></Versions>",
       "Versions.xml: element 'Versions/Version[2]', attribute 'type': 'Sounds' is not a member "
       "of the enumeration"},
      {"<Versions><Version incremental=\"yes\"/></Versions>",
       "Versions.xml: element 'Versions/Version[1]', attribute 'incremental': 'yes' is not a "
       "valid boolean (true or false)"},
      {"<Versions><Version versionnumber=\"99999999999\"/></Versions>",
       "Versions.xml: element 'Versions/Version[1]', attribute 'versionnumber': '99999999999' is "
       "out of range"},
      {"<Versions><Version versionnumber=\"4.5\"/></Versions>",
       "Versions.xml: element 'Versions/Version[1]', attribute 'versionnumber': '4.5' is not a "
       "valid integer"},
      {"<Version/>", "Versions.xml: the root element is 'Version', expected 'Versions'"},
  };
  for (const auto& c : cases) {
    auto read = Xml::Deserialize<Versions>(c.document, "Versions.xml");
    ASSERT_FALSE(read) << c.document;
    EXPECT_EQ(read.Error(), c.error);
  }
  // The Idle follows a Walk yet is reported as Idle[1], because entries are counted per element
  // name. A comma is not accepted as the decimal separator.
  auto kernel = Xml::Deserialize<kernel_test::Kernel>(
      "<Kernel><AllStates><Walk/><Idle wait=\"1,5\"/></AllStates></Kernel>", "kernel.xml");
  ASSERT_FALSE(kernel);
  EXPECT_EQ(kernel.Error(),
            "kernel.xml: element 'Kernel/AllStates/Idle[1]', attribute 'wait': '1,5' is not a "
            "valid number");
  kernel = Xml::Deserialize<kernel_test::Kernel>("<Kernel><Limit>lots</Limit></Kernel>", "k.xml");
  ASSERT_FALSE(kernel);
  EXPECT_EQ(kernel.Error(), "k.xml: element 'Kernel/Limit': 'lots' is not a valid integer");
}

TEST(XmlMapTest, ElementTextIsAllItsCharacterDataHoweverItIsSplit) {
  struct Case {
    const char* content;  // inside <Requirement>
    const char* note;
  };
  // Text pieces are joined with nothing between them: comments and unknown child elements vanish,
  // CDATA is taken literally and entities are decoded. So "one", an ignored element and "two" give
  // "onetwo".
  const Case cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"fire <!-- aside -->blanket", "fire blanket"},
      {"a<![CDATA[<b>]]>c", "a<b>c"},
      {"<![CDATA[x&y]]>", "x&y"},
      {"one<Ignored/>two", "onetwo"},
      {"&lt;hook&gt;", "<hook>"},
  };
  for (const auto& c : cases) {
    const std::string document =
        std::string("<Kernel><Requirement tag=\"t\">") + c.content + "</Requirement></Kernel>";
    auto read = Xml::Deserialize<kernel_test::Kernel>(document, "k.xml");
    ASSERT_TRUE(read) << c.content << ": " << read.Error();
    ASSERT_TRUE(read->requirement) << c.content;
    EXPECT_EQ(read->requirement->note, c.note) << c.content;
  }
  // Joining happens before the number is parsed, so 1 and 2 on either side of a comment read as
  // 12.
  auto limit =
      Xml::Deserialize<kernel_test::Kernel>("<Kernel><Limit>1<!-- -->2</Limit></Kernel>", "k.xml");
  ASSERT_TRUE(limit) << limit.Error();
  EXPECT_EQ(limit->limit, 12);
  // An error deep in a list names the whole path down to the element.
  auto bad = Xml::Deserialize<kernel_test::Kernel>(
      "<Kernel><Extras><Requirement/><Requirement negate=\"maybe\"/></Extras></Kernel>", "k.xml");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.Error(),
            "k.xml: element 'Kernel/Extras/Requirement[2]', attribute 'negate': 'maybe' is not a "
            "valid boolean (true or false)");
}

TEST(XmlMapTest, NumbersUseTheInvariantFormAndToleratePadding) {
  kernel_test::Kernel kernel;
  kernel.weight = std::nan("");
  kernel.limit = 3;
  std::string text = Xml::Serialize(kernel);
  EXPECT_NE(text.find("<Weight>NaN</Weight>"), std::string::npos) << text;
  // Surrounding spaces, an exponent and a leading plus sign are accepted: -1.25e2 is -1.25 times
  // 100, or -125.
  auto read = Xml::Deserialize<kernel_test::Kernel>(
      "<Kernel><Weight> -1.25e2 </Weight><Limit>+7</Limit></Kernel>", "k");
  ASSERT_TRUE(read) << read.Error();
  EXPECT_DOUBLE_EQ(read->weight, -125.0);
  EXPECT_EQ(read->limit, 7);
  // Refused forms: hexadecimal, infinity, a second decimal point and empty content. An empty
  // Weight is an error and does not fall back to the default of 1.
  for (const char* bad : {"0x10", "inf", "1.2.3", ""}) {
    std::string doc = std::string("<Kernel><Weight>") + bad + "</Weight></Kernel>";
    EXPECT_FALSE(Xml::Deserialize<kernel_test::Kernel>(doc, "k")) << bad;
  }
}

TEST(XmlMapTest, DeeplyNestedDocumentsAreRefusedNotOverflowed) {
  // Opens all the elements before closing any, so nested(2) gives two Node elements, one inside
  // the other.
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<Node>";
    for (int i = 0; i < depth; ++i) text += "</Node>";
    return text;
  };
  EXPECT_TRUE(Xml::Deserialize<kernel_test::Node>(nested(100), "tree"));
  // The limit lies somewhere between the 100 levels accepted above and these 5000. Going past it
  // must come back as an ordinary error and not exhaust the call stack.
  auto deep = Xml::Deserialize<kernel_test::Node>(nested(5000), "tree");
  ASSERT_FALSE(deep);
  EXPECT_NE(deep.Error().find("nested too deeply"), std::string::npos);
}

}  // namespace
}  // namespace engine
