// One frame of lip-sync for ten speaking characters against the spectrum reads it makes alone
// (256 and 64 bins with a Blackman-Harris window per character): what the mouth logic adds on
// top of the measurement.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "characters/expressions.h"
#include "characters/lipsync_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace {

constexpr int kCharacters = 10;
constexpr float kFrame = 1.0f / 60;

// Syllables of a voiced tone with pauses and a hiss, two seconds, looped by the sources.
engine::AudioClipPtr Voice() {
  constexpr int kRate = 44100;
  std::vector<float> data(kRate * 2);
  for (int i = 0; i < kRate * 2; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Each half second is one syllable: tone up to 0.25 s, silence up to 0.4 s, then hiss. At t =
    // 0.95 the phase is 0.45, which gives hiss. Tone and hiss never overlap, so samples stay
    // within 0.4 either way, and two seconds hold four whole syllables, so the loop keeps the
    // rhythm.
    const double phase = std::fmod(t, 0.5);
    const double tone = phase < 0.25 ? 0.4 * std::sin(2 * std::numbers::pi * 220.0 * t) : 0.0;
    const double hiss = phase > 0.4 ? 0.3 * std::sin(2 * std::numbers::pi * 6000.0 * t) : 0.0;
    data[static_cast<std::size_t>(i)] = static_cast<float>(tone + hiss);
  }
  return std::make_shared<engine::AudioClip>("voice", 1, kRate, std::move(data));
}

// Plain pointers to components of the scene, not owned here; they must not be used after
// Engine::Reset().
struct Speaker {
  engine::AudioSource* source;
  Core::LipsyncManager* lips;
};

// Both benchmarks build their scene here, so they measure the same voices at the same offsets. The
// ten sources share one clip.
std::vector<Speaker> MakeSpeakers() {
  engine::Debug::SetConsoleSinkEnabled(false);
  engine::Engine::Reset();
  const engine::AudioClipPtr clip = Voice();
  std::vector<Speaker> speakers;
  for (int c = 0; c < kCharacters; ++c) {
    auto* person = engine::SceneObject::Create("Crew" + std::to_string(c));
    auto* face = engine::SceneObject::CreateChild("Face", *person)
                     ->AddComponent<engine::SkinnedMeshRenderer>();
    // The order matters: the expressions below refer to these shapes by index, 0 for AA up to 3
    // for RR.
    face->SetBlendShapes({"AA", "EE", "OH", "RR", "Blink_L", "Blink_R"});
    auto* expressions = person->AddComponent<Core::Expressions>();
    expressions->meshes = {face};
    const char* names[] = {"AA Viseme", "EE Viseme", "OH Viseme", "RR Viseme"};
    for (int i = 0; i < 4; ++i) {
      Core::Expression e;
      e.expressionName = names[i];
      e.mode = Core::Expression::BlendMode::Viseme;
      // Expression i drives blend shape i, so "OH Viseme" at i = 2 moves shape 2, "OH".
      e.blendShapes.push_back({{i}, engine::AnimationCurve::Constant(0, 1, 1), 1.0f});
      expressions->expressions.push_back(e);
    }
    auto* lips = person->AddComponent<Core::LipsyncManager>();
    lips->useBlendshapes = true;
    // These strings repeat expression names set above and have to be kept in step with them.
    lips->vismes = {"AA Viseme", "EE Viseme", "OH Viseme"};
    auto* source = person->AddComponent<engine::AudioSource>();
    // Playback is left to the second loop, after the first frame, where each source also gets its
    // own offset.
    source->SetPlayOnAwake(false);
    source->SetLoop(true);
    source->SetClip(clip);
    speakers.push_back({source, lips});
  }
  engine::Engine::Step(kFrame);  // everything starts
  for (int c = 0; c < kCharacters; ++c) {
    Speaker& s = speakers[static_cast<std::size_t>(c)];
    s.source->Play();
    // Offsets run from 0 to 1.17 s, inside the two-second clip, and land in different parts of a
    // syllable: speaker 0 in the tone, speaker 2 at 0.26 s in the pause, speaker 7 at 0.91 s in
    // the hiss.
    s.source->SetTime(0.13f * static_cast<float>(c));  // not all in step
    s.lips->StartLipsync(s.source);
  }
  return speakers;
}

void BM_LipsyncFrame10Speakers(benchmark::State& state) {
  std::vector<Speaker> speakers = MakeSpeakers();
  for (auto _ : state) {
    for (Speaker& s : speakers) {
      s.source->Advance(kFrame);
      // LateUpdate is called directly instead of stepping the engine, which keeps the rest of a
      // frame out of the time. The source advances first, so the mouth works on the new playback
      // position.
      s.lips->LateUpdate();
    }
  }
  // The counter is 1 only if all ten still talk after the last frame; a 0 shows that the loop did
  // not time ten speaking mouths throughout. It is read before the reset ends the scene.
  bool talking = true;
  for (const Speaker& s : speakers) talking = talking && s.lips->IsTalking();
  state.counters["talking"] = talking ? 1 : 0;
  engine::Engine::Reset();
}
BENCHMARK(BM_LipsyncFrame10Speakers)->Unit(benchmark::kMicrosecond);

void BM_SpectrumReads10Speakers(benchmark::State& state) {
  std::vector<Speaker> speakers = MakeSpeakers();
  // The buffers are allocated once, outside the timed loop, and their sizes set the 256 and 64
  // bins.
  std::vector<float> band(256);
  std::vector<float> sibilant(64);
  for (auto _ : state) {
    for (Speaker& s : speakers) {
      // Advancing is kept here as well, so its cost is in both benchmarks and drops out of the
      // comparison.
      s.source->Advance(kFrame);
      s.source->GetSpectrumData(band, 0, engine::FftWindow::BlackmanHarris);
      s.source->GetSpectrumData(sibilant, 0, engine::FftWindow::BlackmanHarris);
      // Nothing else uses the spectra, so this keeps the optimizer from discarding them.
      benchmark::DoNotOptimize(band.data());
      benchmark::DoNotOptimize(sibilant.data());
    }
  }
  engine::Engine::Reset();
}
BENCHMARK(BM_SpectrumReads10Speakers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
