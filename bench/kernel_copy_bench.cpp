// Making an agent's private copy of a behaviour kernel, against a bare parse of its written form:
// the copy clones the template's objects through their XML maps and resolves their ids.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>
#include <string>

#include "app/js_mediator.h"
#include "app/xml_converter.h"
#include "characters/kernel_loader.h"
#include "engine/core/debug.h"

namespace {

// A deckhand's shift: six states, each with enter and exit items, a tap event with its event
// state, and waits, walks and property changes between them.
std::string ShiftKernel() {
  std::string states;
  for (int id = 1; id <= 6; ++id) {
    const std::string n = std::to_string(id);
    // The modulo wraps the exits into a ring: state 1 leads to 2, 5 to 6, and 6 % 6 + 1 sends the
    // last back to 1, so each exit names a state that exists in the text.
    const std::string next = std::to_string(id % 6 + 1);
    states +=
        "<AIState><IsRootState>" + std::string(id == 1 ? "true" : "false") +
        "</IsRootState><Name>Shift " + n + "</Name><Id>" + n +
        "</Id><Sequence>"
        "<AIEventTouchTap><Name>tap</Name><StateId>10</StateId><EventName>TouchTap</EventName>"
        "</AIEventTouchTap>"
        "<AITaskSetNavigationTarget><Name>to spot</Name><NavigationNode>Spot" +
        n +
        "</NavigationNode><Align>true</Align></AITaskSetNavigationTarget>"
        "<AITaskMoveToTarget><Name>walk</Name><MinStopDistance>0.5</MinStopDistance>"
        "<MaxStopDistance>1.5</MaxStopDistance><Precise>false</Precise></AITaskMoveToTarget>"
        "<AITaskWait><Name>rest</Name><WaitTime>3</WaitTime><StartTime>0</StartTime>"
        "<WaitTimeVariance>1</WaitTimeVariance></AITaskWait>"
        "<AITaskManipulateProperty><Name>count</Name><Property>Rounds</Property>"
        "<Operator>+</Operator><Value>1</Value></AITaskManipulateProperty>"
        "</Sequence><SequenceEnter><AITaskAddTag><Name>busy</Name><Tag>Busy</Tag></AITaskAddTag>"
        "</SequenceEnter><SequenceExit><AITaskRemoveTag><Name>free</Name><Tag>Busy</Tag>"
        "</AITaskRemoveTag></SequenceExit><Exits><AIStateExit><StateIds><StateId>" +
        next + "</StateId></StateIds><Name>Success</Name></AIStateExit></Exits></AIState>";
  }
  // Id 10 lies outside the loop's 1 to 6 and is the StateId that the tap event in each of the six
  // states refers to. Changing it here means changing it there too.
  states +=
      "<AIEventState><IsRootState>false</IsRootState><Name>Answer</Name><Id>10</Id><Sequence>"
      "<AITaskShowCombatText><Name>hello</Name><Text>Aye</Text><Color>Green</Color>"
      "</AITaskShowCombatText><AITaskYield><Name>yield</Name></AITaskYield></Sequence>"
      "<SequenceEnter /><SequenceExit /><Exits /></AIEventState>";
  return "<AIKernel><AllStates>" + states + "</AllStates><Name>Deckhand</Name></AIKernel>";
}

// Setup done once for both benchmarks. The kernel text is handed over and the loader unloaded
// before Instance() is asked for its templates.
struct Loaded {
  Loaded() {
    engine::Debug::SetConsoleSinkEnabled(false);
    Core::JSMediator::SetKernels(ShiftKernel());
    Core::KernelLoader::Unload();
    auto& loader = Core::KernelLoader::Instance();
    // The baseline text is the template written back by the converter, not the string built above.
    // The template is dereferenced unchecked, so the name here has to match the Name at the end of
    // ShiftKernel().
    text = Core::XmlConverter::Serialize(*loader.Templates().GetKernel("Deckhand"), "AIKernel");
  }
  std::string text;
};

// The local static is built on the first call, so either benchmark can run alone or first, and the
// setup stays outside both timed loops.
Loaded& Fixture() {
  static Loaded loaded;
  return loaded;
}

void BM_KernelPrivateCopy(benchmark::State& state) {
  Fixture();
  for (auto _ : state) {
    // The copy goes out of scope at the end of each iteration, so letting it go is timed along
    // with making it.
    auto kernel = Core::KernelLoader::Instance().GetKernel("Deckhand");
    benchmark::DoNotOptimize(kernel.get());
  }
}
BENCHMARK(BM_KernelPrivateCopy);

void BM_BarePugixmlParseOfTheSameText(benchmark::State& state) {
  const std::string& text = Fixture().text;
  for (auto _ : state) {
    // A new document per iteration puts building and freeing the tree into the time, as with the
    // copy above. load_buffer works on its own copy of the characters, so the shared text stays
    // intact for the next pass.
    pugi::xml_document document;
    auto result = document.load_buffer(text.data(), text.size());
    benchmark::DoNotOptimize(result.status);
  }
}
BENCHMARK(BM_BarePugixmlParseOfTheSameText);

}  // namespace

BENCHMARK_MAIN();
