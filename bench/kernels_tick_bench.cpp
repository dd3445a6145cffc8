// One frame of 50 behaviour agents ticking their kernels, against the same frame with every
// agent's kernel paused: the difference is what the kernels add to a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "app/js_mediator.h"
#include "characters/ai_agent.h"
#include "characters/kernel_loader.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace {

constexpr int kAgents = 50;
constexpr float kFrame = 1.0f / 60;

// A deckhand's round: a watch with a tap event beside waits, a branch point, a second watch, and
// an event state that yields back; the watch can also be left by a named event. Only items that
// need nothing but their agent, so the frame measures the kernels and not the world around them.
std::string RoundKernel() {
  return "<AIKernel><AllStates>"
         "<AIState><IsRootState>true</IsRootState><Name>Watch</Name><Id>1</Id><Sequence>"
         "<AIEventTouchTap><Name>tap</Name><StateId>10</StateId></AIEventTouchTap>"
         "<AITaskWaitForYield><Name>look out</Name><Timeout>0.4</Timeout></AITaskWaitForYield>"
         "<AITaskWait><Name>rest</Name><WaitTime>0.2</WaitTime></AITaskWait>"
         "<AIEventTouchTap><Name>tap</Name><StateId>10</StateId></AIEventTouchTap>"
         "<AITaskWaitForYield><Name>stand</Name><Timeout>0.2</Timeout></AITaskWaitForYield>"
         "</Sequence><SequenceEnter><AITaskWait><Name>settle</Name></AITaskWait></SequenceEnter>"
         "<SequenceExit><AITaskWait><Name>turn</Name></AITaskWait></SequenceExit>"
         "<Exits><AIStateExit><StateIds><StateId>2</StateId></StateIds><Name>Success</Name>"
         "</AIStateExit><AIStateExitEvent><StateIds><StateId>3</StateId></StateIds>"
         "<Name>called</Name><EventName>Called</EventName></AIStateExitEvent></Exits></AIState>"
         "<AIConditionRandom><Name>Which way</Name><Id>2</Id><Exits><AIStateExit><StateIds>"
         "<StateId>3</StateId></StateIds><Name>Success</Name></AIStateExit><AIStateExit>"
         "<StateIds><StateId>1</StateId></StateIds><Name>Failure</Name></AIStateExit></Exits>"
         "</AIConditionRandom>"
         "<AIState><Name>Rounds</Name><Id>3</Id><Sequence>"
         "<AIEventTouchTap><Name>tap</Name><StateId>10</StateId></AIEventTouchTap>"
         "<AITaskWaitForYield><Name>walk</Name><Timeout>0.3</Timeout></AITaskWaitForYield>"
         "<AITaskWait><Name>check</Name><WaitTime>0.1</WaitTime></AITaskWait>"
         "</Sequence><Exits><AIStateExit><StateIds><StateId>1</StateId></StateIds>"
         "<Name>Success</Name></AIStateExit></Exits></AIState>"
         "<AIEventState><Name>Answer</Name><Id>10</Id><Sequence><AITaskYield><Name>yield</Name>"
         "</AITaskYield><AITaskWaitForYield><Name>hold</Name><Timeout>0.5</Timeout>"
         "</AITaskWaitForYield></Sequence></AIEventState>"
         "</AllStates><Name>Round</Name></AIKernel>";
}

// 50 agents on their own objects, started and run for a second so that their kernels are spread
// over the states of the round.
void Crew(bool paused) {
  engine::Debug::SetConsoleSinkEnabled(false);
  engine::Engine::Reset();
  Core::JSMediator::SetKernels(RoundKernel());
  Core::KernelLoader::Unload();
  for (int i = 0; i < kAgents; ++i) {
    auto* agent =
        engine::SceneObject::Create("Deckhand" + std::to_string(i))->AddComponent<Core::AIAgent>();
    agent->brainName = "Round";
  }
  for (int frame = 0; frame < 60; ++frame) {
    // Agents join a frame apart, so they are not all in the same task at once.
    if (frame < kAgents && Core::AIAgent::AllAgents()[static_cast<std::size_t>(frame)]->Brain())
      Core::AIAgent::AllAgents()[static_cast<std::size_t>(frame)]->FireEvent("Called");
    engine::Engine::Step(kFrame);
  }
  if (paused)
    for (Core::AIAgent* agent : Core::AIAgent::AllAgents()) agent->PauseBrain();
}

void Frames(benchmark::State& state, bool paused) {
  Crew(paused);
  int running = 0;
  for (Core::AIAgent* agent : Core::AIAgent::AllAgents())
    if (agent->Brain() != nullptr) ++running;
  if (running != kAgents) state.SkipWithError("not every agent has its kernel");
  for (auto _ : state) engine::Engine::Step(kFrame);
  state.counters["agents"] = running;
  engine::Engine::Reset();
  Core::KernelLoader::Unload();
}

void BM_FrameOf50AgentsTickingTheirKernels(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_FrameOf50AgentsTickingTheirKernels)->Unit(benchmark::kMicrosecond);

void BM_FrameOf50AgentsWithTheirKernelsPaused(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_FrameOf50AgentsWithTheirKernelsPaused)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
