/*
 * Checks how kernel documents are found, parsed, kept and copied, up to an agent running its
 * kernel. Tests write XML into a temporary content folder, and the first Instance call reads what
 * lies there at that moment, so the files a test counts on must be written before it. Failures
 * show up as error lines that the tests count in the fixture's log.
 */
#include "characters/kernel_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/js_mediator.h"
#include "characters/ai_agent.h"
#include "engine/core/scene_object.h"
#include "engine/resources/resources.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/kernel_loader_fixture.h"

namespace Core {
namespace {

// Gives one root state with a single wait task. Tests rely on the task's name "wait" and its
// Timeout of 0. There is no XML declaration, so the results can be joined and a test can put one
// in front.
std::string KernelXml(const std::string& name, const std::string& stateName) {
  return "<AIKernel><AllStates><AIState><IsRootState>true</IsRootState><Name>" + stateName +
         "</Name><Id>1</Id><Sequence><AITaskWaitForYield><Name>wait</Name><Yielded>false"
         "</Yielded><Timeout>0</Timeout><StartTime>0</StartTime></AITaskWaitForYield>"
         "</Sequence></AIState></AllStates><Name>" +
         name + "</Name></AIKernel>";
}

// Kernel documents in a content folder of their own; the loader is dropped around each test so
// each one reads its own documents.
class KernelLoaderTest : public testsupport::KernelLoaderTestBase {
 protected:
  void SetUp() override {
    KernelLoaderTestBase::SetUp();
    engine::Resources::SetContentRoot(dir_.path());
    // The loader lower-cases this name, so WriteKernelFile must use the folder "galley_test".
    JSMediator::SetModuleName("Galley_Test");
  }
  void WriteKernelFile(const std::string& file, const std::string& text) {
    auto folder = dir_.path() / "resources" / "galley_test" / "kernels";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / file) << text;
  }

  testsupport::TempDir dir_;
};

TEST_F(KernelLoaderTest, AssemblesEveryDocumentAndSkipsOnlyTheMalformedOneNamingIt) {
  WriteKernelFile("a_deckhand.xml",
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + KernelXml("Deckhand", "first"));
  // AIKernel is never closed, so the loader's closing Kernels tag does not match and the whole
  // document fails to parse.
  WriteKernelFile("b_broken.xml", "<AIKernel><AllStates><AIState><Id>1</Id></AllStates>");
  // Two kernels without a common root, behind one declaration.
  WriteKernelFile("c_pair.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>" +
                                    KernelXml("Cook", "cook") + KernelXml("Deckhand", "second"));
  const auto& templates = KernelLoader::Instance().Templates();
  // One kernel from the first file, none from the broken one and two from the pair.
  ASSERT_EQ(templates.List.size(), 3u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "galley_test/kernels/b_broken"), 1);
  auto deckhand = KernelLoader::Instance().GetKernel("Deckhand");
  ASSERT_TRUE(deckhand);
  // Holds only if a_deckhand is read before c_pair, which has a Deckhand of its own.
  EXPECT_EQ(deckhand->AllStates[0]->Name, "first") << "the first kernel of a name is copied";
  EXPECT_TRUE(KernelLoader::Instance().GetKernel("Cook"));
}

TEST_F(KernelLoaderTest, AnUnreadableDocumentIsReadOnceAndTheLoaderKept) {
  WriteKernelFile("broken.xml", "<AIKernel><Name>x</Name>");
  KernelLoader* first = &KernelLoader::Instance();
  // Written after the first Instance call, so the kept loader does not know it.
  WriteKernelFile("late.xml", KernelXml("Late", "s"));
  EXPECT_EQ(&KernelLoader::Instance(), first);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "broken"), 1);
  EXPECT_FALSE(KernelLoader::Instance().GetKernel("Late")) << "documents are read once";
}

TEST_F(KernelLoaderTest, TheMediatorsKernelTextWinsOverTheResources) {
  WriteKernelFile("a.xml", KernelXml("FromFile", "s"));
  // Must come before the first Instance call, since the choice between text and resources is made
  // while loading.
  JSMediator::SetKernels(KernelXml("FromText", "s"));
  EXPECT_TRUE(KernelLoader::Instance().GetKernel("FromText"));
  EXPECT_FALSE(KernelLoader::Instance().GetKernel("FromFile"));
}

TEST_F(KernelLoaderTest, AnUnknownNameIsLoggedAndGivesNoKernel) {
  WriteKernelFile("a.xml", KernelXml("Deckhand", "s"));
  EXPECT_FALSE(KernelLoader::Instance().GetKernel("Nobody"));
  EXPECT_TRUE(log.Contains("Could not load kernel: Nobody"));
}

TEST_F(KernelLoaderTest, CopiesShareNothingWithTheTemplateOrEachOther) {
  WriteKernelFile("a.xml", KernelXml("Deckhand", "s"));
  auto one = KernelLoader::Instance().GetKernel("Deckhand");
  auto two = KernelLoader::Instance().GetKernel("Deckhand");
  ASSERT_TRUE(one && two);
  auto* wait = dynamic_cast<AITaskWaitForYield*>(one->AllStates[0]->Sequence[0].get());
  ASSERT_NE(wait, nullptr);
  // Changes a task deep inside one copy and a state's name; the second copy and a newly made one
  // must still show the original values.
  wait->Timeout = 4;
  one->AllStates[0]->Name = "changed";
  EXPECT_EQ(dynamic_cast<AITaskWaitForYield*>(two->AllStates[0]->Sequence[0].get())->Timeout, 0);
  EXPECT_EQ(KernelLoader::Instance().GetKernel("Deckhand")->AllStates[0]->Name, "s");
  // Resolving has to point the state back at its own copy, not at the template.
  EXPECT_EQ(one->AllStates[0]->Kernel, one.get());
  // The only state is a root state, so it is already listed as running before any agent takes the
  // kernel.
  EXPECT_EQ(one->runningStates, (std::vector<AIState*>{one->AllStates[0].get()}));
}

TEST_F(KernelLoaderTest, AnAgentRunsItsKernelAndOneWithoutItsKernelStandsIdle) {
  WriteKernelFile("good.xml", KernelXml("Deckhand", "watch"));
  // The missing end tag costs the Cook kernel, so the agent asking for it finds no template.
  WriteKernelFile("bad.xml", "<AIKernel><Name>Cook</Name>");
  auto* deckhand = engine::SceneObject::Create("Deckhand");
  auto* working = deckhand->AddComponent<AIAgent>();
  working->brainName = "Deckhand";
  auto* cook = engine::SceneObject::Create("Cook");
  auto* idle = cook->AddComponent<AIAgent>();
  idle->brainName = "Cook";
  // Lets the agents start and fetch their kernels, and the working one enter its first task.
  Frames(2);
  ASSERT_NE(working->Brain(), nullptr);
  EXPECT_EQ(working->Brain()->Agent, working);
  EXPECT_EQ(working->Brain()->runningStates[0]->CurrentSequenceTask->Name, "wait");
  EXPECT_EQ(idle->Brain(), nullptr);
  EXPECT_TRUE(log.Contains("Could not load kernel: Cook"));
  // The unreadable document is reported once, apart from the error for the kernel name that was
  // not found.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "bad"), 1);
}

}  // namespace
}  // namespace Core
