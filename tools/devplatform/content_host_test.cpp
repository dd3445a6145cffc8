#include "devplatform/content_host.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "devplatform/dev_platform_test_fixture.h"

namespace devplatform {
namespace {

constexpr const char* kVersions =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Versions>\n"
    "  <Version name=\"Texts\" versionnumber=\"4\" path=\"Texts/Texts.xml\" />\n"
    "  <Version name=\"Config\" versionnumber=\"2\" path=\"Texts\\Config.xml\" />\n"
    "  <Version name=\"audio_english\" versionnumber=\"1\" path=\"Bundles/audio_en.bundle\" />\n"
    "  <Version name=\"props.bundle\" versionnumber=\"7\" path=\"Bundles/props.bundle\" />\n"
    "</Versions>\n";

class ContentHostTest : public DevPlatformTest {
 protected:
  void SetUp() override {
    DevPlatformTest::SetUp();
    WriteFile("dovek/module/Versions.xml", kVersions);
    WriteFile("dovek/module/Texts/Texts.xml", "<Texts><Text token=\"hi\"/></Texts>");
    WriteFile("dovek/module/Texts/Config.xml", "<Config/>");
    WriteFile("dovek/module/Bundles/audio_en.bundle", "english voices");
    WriteFile("dovek/module/Bundles/props.bundle", "props");
    std::ofstream(dir_ / "secret.txt") << "outside the data root";
  }
};

TEST_F(ContentHostTest, ServesVersionsAndItemsOfBothEnvironments) {
  for (const char* root : {"/data-test/", "/data-prod/"}) {
    SCOPED_TRACE(root);
    const auto versions = Http().Get(std::string(root) + "dovek/module/Versions.xml");
    ASSERT_TRUE(versions);
    EXPECT_EQ(versions->status, 200);
    EXPECT_EQ(versions->body, kVersions);
    EXPECT_EQ(versions->get_header_value("Content-Type"), "application/xml");
    const auto text = Http().Get(std::string(root) + "dovek/module/Texts/Texts.xml?version=4");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->body, "<Texts><Text token=\"hi\"/></Texts>");
  }
}

TEST_F(ContentHostTest, EscapedNamesAndHeadRequestsFindTheFile) {
  WriteFile("dovek/module/Sounds/english/Hello there.wav", "RIFF....WAVE");
  const auto escaped = Http().Get("/data-test/dovek/module/Sounds/english/Hello%20there.wav");
  ASSERT_TRUE(escaped);
  EXPECT_EQ(escaped->status, 200);
  EXPECT_EQ(escaped->body, "RIFF....WAVE");
  EXPECT_EQ(escaped->get_header_value("Content-Type"), "audio/wav");
  const auto head = Http().Head("/data-test/dovek/module/Versions.xml");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->get_header_value("Content-Length"),
            std::to_string(std::string(kVersions).size()));
  const auto missing = Http().Head("/data-test/dovek/module/Nope.xml");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

TEST_F(ContentHostTest, EnvironmentFoldersKeepTestAndProductionApart) {
  WriteFile("data-test/dovek/module/Versions.xml", "<Versions/>");
  const auto test = Http().Get("/data-test/dovek/module/Versions.xml");
  ASSERT_TRUE(test);
  EXPECT_EQ(test->body, "<Versions/>");
  const auto prod = Http().Get("/data-prod/dovek/module/Versions.xml");
  ASSERT_TRUE(prod);
  EXPECT_EQ(prod->body, kVersions);
}

TEST_F(ContentHostTest, LargeFilesStreamWhole) {
  std::string bundle(5 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < bundle.size(); ++i) bundle[i] = static_cast<char>(i * 31 % 251);
  WriteFile("dovek/module/Bundles/scene.bundle", bundle);
  const auto result = Http().Get("/data-prod/dovek/module/Bundles/scene.bundle?version=3");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->get_header_value("Content-Type"), "application/octet-stream");
  EXPECT_TRUE(result->body == bundle);
}

TEST_F(ContentHostTest, AGatheredItemJoinsTheFoldersDocumentsInNameOrder) {
  // The folder lies outside the data root, as the app's own dialog files do.
  std::filesystem::create_directories(dir_ / "dialogs");
  std::ofstream(dir_ / "dialogs" / "9_Second.xml")
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Dialog "
         "id=\"9\"><Name>Second</Name></Dialog>";
  std::ofstream(dir_ / "dialogs" / "10_First.xml")
      << "<Dialog id=\"10\"><Name>Fjøs &amp; co</Name></Dialog>";
  std::ofstream(dir_ / "dialogs" / "notes.txt") << "not a document";
  WriteFile("dovek/module/Dialogs.xml.gather", "../../../dialogs\n");

  const auto result = Http().Get("/data-test/dovek/module/Dialogs.xml?version=2");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->get_header_value("Content-Type"), "application/xml");
  pugi::xml_document joined;
  ASSERT_TRUE(joined.load_string(result->body.c_str())) << result->body;
  EXPECT_STREQ(joined.document_element().name(), "Dialogs");
  std::vector<std::string> names;
  for (const auto& dialog : joined.document_element().children()) {
    EXPECT_STREQ(dialog.name(), "Dialog");
    names.push_back(dialog.child_value("Name"));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Fjøs & co", "Second"}));
}

TEST_F(ContentHostTest, AGatheredBundleJoinsTheFoldersSceneFilesByStem) {
  std::filesystem::create_directories(dir_ / "locations");
  std::ofstream(dir_ / "locations" / "Office.json")
      << R"({"objects": [{"name": "Desk", "transform": {"position": [1, 0, 2]}}]})";
  std::ofstream(dir_ / "locations" / "Mess.json") << R"({"objects": []})";
  std::ofstream(dir_ / "locations" / "README.md") << "not a scene";
  WriteFile("dovek/module/Bundles/scenes_x64.gather", "../../../../locations\n");

  const auto result = Http().Get("/data-test/dovek/module/Bundles/scenes_x64?version=3");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  const auto bundle = nlohmann::json::parse(result->body, nullptr, false);
  ASSERT_TRUE(bundle.is_object()) << result->body;
  EXPECT_EQ(bundle.value("name", ""), "scenes_x64");
  ASSERT_TRUE(bundle.contains("scenes"));
  std::vector<std::string> names;
  for (const auto& [name, scene] : bundle["scenes"].items()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Mess", "Office"}));
  EXPECT_EQ(bundle["scenes"]["Office"]["objects"][0]["name"], "Desk");

  // Each request joins the folder anew: a scene edited or added shows at once.
  std::ofstream(dir_ / "locations" / "Bridge.json") << R"({"objects": []})";
  const auto again = Http().Get("/data-test/dovek/module/Bundles/scenes_x64");
  ASSERT_TRUE(again);
  EXPECT_TRUE(nlohmann::json::parse(again->body)["scenes"].contains("Bridge"));
}

TEST_F(ContentHostTest, AGatheredItemThatCannotBeMadeIsAnErrorNotAPartialDocument) {
  std::filesystem::create_directories(dir_ / "broken");
  std::ofstream(dir_ / "broken" / "1_Good.xml") << "<Dialog id=\"1\"/>";
  std::ofstream(dir_ / "broken" / "2_Bad.xml") << "<Dialog id=\"2\"><Name>cut";
  std::ofstream(dir_ / "broken" / "Good.json") << R"({"objects": []})";
  std::ofstream(dir_ / "broken" / "Half.json") << R"({"objects": [)";
  std::ofstream(dir_ / "broken" / "List.json") << R"([1, 2])";
  struct Case {
    const char* item;
    const char* manifest;
    const char* inError;
    const char* notInBody;
  };
  for (const Case& c : {
           Case{"dovek/module/Dialogs.xml", "../../../broken", "2_Bad.xml", "<Dialogs"},
           Case{"dovek/module/Dialogs.xml", "../../../nowhere", "nowhere", "<Dialogs"},
           Case{"dovek/module/Dialogs.xml", "", "no folder", "<Dialogs"},
           Case{"dovek/module/Bundles/scenes_x64", "../../../../broken", "Half.json", "scenes\""},
           Case{"dovek/module/Bundles/scenes_x64", "../../../../nowhere", "nowhere", "scenes\""},
       }) {
    SCOPED_TRACE(std::string(c.item) + " <- " + c.manifest);
    WriteFile(std::string(c.item) + ".gather", c.manifest);
    const auto result = Http().Get(std::string("/data-test/") + c.item);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 500);
    EXPECT_NE(result->body.find(c.inError), std::string::npos) << result->body;
    EXPECT_EQ(result->body.find(c.notInBody), std::string::npos);
  }
  // A scene file that is JSON but not a scene document fails the bundle too.
  std::filesystem::remove(dir_ / "broken" / "Half.json");
  WriteFile("dovek/module/Bundles/scenes_x64.gather", "../../../../broken");
  const auto list = Http().Get("/data-test/dovek/module/Bundles/scenes_x64");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->status, 500);
  EXPECT_NE(list->body.find("List.json"), std::string::npos) << list->body;
}

TEST_F(ContentHostTest, MissingAndRefusedPathsAnswerBlobNotFound) {
  std::filesystem::create_symlink(dir_ / "secret.txt", dir_ / "data" / "dovek" / "link.txt");
  const std::vector<std::string> paths = {
      "/data-test/dovek/module/Texts/Missing.xml",
      "/data-test/dovek/module/Texts",  // a folder
      "/data-test/dovek/../secret.txt",
      "/data-test/dovek/%2e%2e/%2E%2E/secret.txt",
      "/data-test/dovek/module/..%2f..%2f..%2fsecret.txt",
      "/data-test//etc/passwd",
      "/data-test/dovek/module/Texts%5c..%5c..%5c..%5csecret.txt",
      "/data-test/dovek/./module/Versions.xml",
      "/data-test/dovek/link.txt",
      "/data/dovek/module/../../../secret.txt",
      "/data/../dovek/module/Versions.xml",
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path);
    const auto result = Http().Get(path);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
    EXPECT_NE(result->body.find("BlobNotFound"), std::string::npos);
    EXPECT_EQ(result->body.find("outside the data root"), std::string::npos);
  }
}

TEST_F(ContentHostTest, OlderDataServiceFindsItemsByFileOrVersionsName) {
  struct Case {
    const char* path;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"/data/dovek/module/versions?time=12", kVersions},
      {"/data/dovek/module/texts?time=99", "<Texts><Text token=\"hi\"/></Texts>"},
      {"/data/dovek/module/config?time=5", "<Config/>"},
      {"/data/dovek/module/Texts/Texts.xml", "<Texts><Text token=\"hi\"/></Texts>"},
      {"/data/dovek/module/audio?language=english&version=1", "english voices"},
      {"/data/dovek/module/extras/props.bundle?version=7", "props"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto result = Http().Get(c.path);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, c.body);
  }
  const auto missing = Http().Get("/data/dovek/module/minigames?time=1");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  EXPECT_NE(missing->body.find("BlobNotFound"), std::string::npos);
}

TEST_F(ContentHostTest, ResolveRefusesEverySegmentThatCouldLeaveTheRoot) {
  const ContentHost host{dir_ / "data"};
  ASSERT_TRUE(host.Resolve("test", "dovek/module/Versions.xml"));
  const std::vector<std::string> paths = {
      "dovek/../../secret.txt",      "../secret.txt",
      "./dovek/module/Versions.xml", "dovek//module/Versions.xml",
      "/dovek/module/Versions.xml",  "dovek/module/Versions.xml/",
      "dovek\\..\\..\\secret.txt",   std::string("dovek/module/Versions.xml\0x", 27),
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(host.Resolve("test", path));
  }
  EXPECT_FALSE(host.ResolveLegacy("..", "..", "secret.txt"));
}

TEST(ContentHostResolve, NoDataRootServesNothing) {
  const ContentHost host{std::filesystem::path()};
  EXPECT_FALSE(host.Resolve("test", "dovek/module/Versions.xml"));
}

}  // namespace
}  // namespace devplatform
