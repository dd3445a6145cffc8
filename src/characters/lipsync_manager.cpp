/*
 * Turns the spectrum of a playing voice into mouth movement, once a frame. StartLipsync stores the
 * source with its clip, and Start sizes the buffers and finds what the chosen mode will move.
 * LateUpdate goes on only while that same clip is playing; it then takes the loudness from
 * BandVol, smooths it in GetTimedAverage and scales it to a weight. The weight goes either to
 * DriveVisemes, which picks the viseme to hold, or to the angle of the jaw about one axis.
 */
#include "characters/lipsync_manager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "characters/expressions.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace Core {

namespace {

// The lambda runs during static initialisation, so the type registers itself without a call from
// elsewhere; the bool exists only to hold its result.
const bool kRegistered = [] {
  // "jawTransform": {"ref": path}; "rotationAxis": "X", "Y", "Z" or 0..2.
  engine::TypeRegistry::Register<LipsyncManager>("Core.LipsyncManager")
      .Field("useBlendshapes", &LipsyncManager::useBlendshapes)
      .Field("jawTransform",
             [](LipsyncManager& l, const nlohmann::json& v) {
               l.jawTransform = engine::SceneFile::ResolveRef(v);
             })
      .Field("rotationMultiplier", &LipsyncManager::rotationMultiplier)
      .Field("rotationAxis",
             [](LipsyncManager& l, const nlohmann::json& v) {
               static const char* const kAxes[] = {"X", "Y", "Z"};
               for (int i = 0; i < 3; ++i) {
                 if ((v.is_string() && v.get<std::string>() == kAxes[i]) ||
                     (v.is_number_integer() && v.get<int>() == i)) {
                   // The cast needs kAxes and the enum in the same order: "Y" and 1 both give
                   // index 1. A value that matches nothing is logged and leaves the axis as it
                   // was.
                   l.rotationAxis = static_cast<LipsyncManager::RotationAxis>(i);
                   return;
                 }
               }
               engine::Debug::LogError(l.Owner().Name() +
                                       ".LipsyncManager.rotationAxis: unknown axis " + v.dump());
             })
      .Field("vismes", &LipsyncManager::vismes)
      .Field("sibilantVisme", &LipsyncManager::sibilantVisme)
      .Field("numSamples", &LipsyncManager::numSamples)
      .Field("fMax", &LipsyncManager::fMax)
      .Field("sizeFilter", &LipsyncManager::sizeFilter);
  return true;
}();

float Now() { return static_cast<float>(engine::Time::timeSinceLevelLoad()); }

// Both ends are inclusive and are cut to the vector, so 15 to 20 averages six values. A range with
// nothing left gives 0 instead of dividing by zero.
float MeanOf(const std::vector<float>& values, int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, static_cast<int>(values.size()) - 1);
  if (last < first) return 0.0f;
  float sum = 0.0f;
  for (int i = first; i <= last; ++i) sum += values[static_cast<std::size_t>(i)];
  return sum / static_cast<float>(last - first + 1);
}

}  // namespace

// Members not listed here take their initialisers from the class, so a new setting must be added
// to this list or copies will lose it.
LipsyncManager::LipsyncManager(const LipsyncManager& other)
    : engine::Component(other),
      useBlendshapes(other.useBlendshapes),
      jawTransform(other.jawTransform),
      rotationMultiplier(other.rotationMultiplier),
      rotationAxis(other.rotationAxis),
      vismes(other.vismes),
      sibilantVisme(other.sibilantVisme),
      numSamples(other.numSamples),
      fMax(other.fMax),
      sizeFilter(other.sizeFilter) {}

void LipsyncManager::StartLipsync(engine::AudioSource* audioSource) {
  if (!audioSource) return;
  currentAudioSource_ = audioSource;
  currentAudioClip_ = audioSource->clip();
}

void LipsyncManager::Start() {
  // A negative count becomes an empty buffer, for which BandVol returns 0.
  samples_.assign(static_cast<std::size_t>(std::max(numSamples, 0)), 0.0f);
  spectrum_.assign(kSibilantBins, 0.0f);
  if (useBlendshapes) {
    expressions_ = GetComponent<Expressions>();
    if (!expressions_)
      engine::Debug::LogError("Blendshape lipsync requires an Expressions component!", this);
  } else if (engine::SceneObject* jaw = jawTransform.Get()) {
    // The rest pose is read once, and LateUpdate adds the weight to it.
    initialJawRotation_ = jaw->GetTransform().localEulerAngles();
  } else {
    engine::Debug::LogError("Bone based lipsync requires a head bone assigned as jaw transform!",
                            this);
  }
}

// Frequencies map to bins in proportion to fMax: with 256 samples and an fMax of 44100, 300 Hz
// falls in bin 1 and 8000 Hz in bin 46, so the mean covers bins 1 to 46.
float LipsyncManager::BandVol(float fLow, float fHigh) {
  // The low end is clamped first because it is the lower bound for the high end; a reversed range
  // shrinks to a single bin.
  fLow = std::clamp(fLow, 20.0f, fMax);
  fHigh = std::clamp(fHigh, fLow, fMax);
  const engine::AudioSource* source = currentAudioSource_.Get();
  if (!source || samples_.empty()) return 0.0f;
  source->GetSpectrumData(samples_, 0, engine::FftWindow::BlackmanHarris);
  const float n = static_cast<float>(samples_.size());
  return MeanOf(samples_, static_cast<int>(std::floor(fLow * n / fMax)),
                static_cast<int>(std::floor(fHigh * n / fMax)));
}

float LipsyncManager::GetTimedAverage(float sample) {
  if (sizeFilter <= 0) return sample;
  // A changed sizeFilter restarts the average, since the old sum and position belong to a ring of
  // another length.
  if (filter_.size() != static_cast<std::size_t>(sizeFilter)) {
    filter_.assign(static_cast<std::size_t>(sizeFilter), 0.0f);
    filterSum_ = 0.0f;
    posFilter_ = 0;
    filterSamples_ = 0;
  }
  // The slot about to be overwritten holds the oldest sample, or 0 while the ring fills. With five
  // slots and inputs 1 to 6, the sixth call makes the sum 15 + 6 - 1 = 20 and returns 4.
  filterSum_ += sample - filter_[static_cast<std::size_t>(posFilter_)];
  filter_[static_cast<std::size_t>(posFilter_)] = sample;
  posFilter_ = (posFilter_ + 1) % sizeFilter;
  // Dividing by the samples seen so far keeps the first frames from being pulled down by empty
  // slots: inputs 1 and 2 give 1 and 1.5.
  filterSamples_ = std::min(filterSamples_ + 1, sizeFilter);
  return filterSum_ / static_cast<float>(filterSamples_);
}

bool LipsyncManager::DetectSibilant() {
  const engine::AudioSource* source = currentAudioSource_.Get();
  if (!source) return false;
  if (spectrum_.size() != kSibilantBins) spectrum_.assign(kSibilantBins, 0.0f);
  source->GetSpectrumData(spectrum_, 0, engine::FftWindow::BlackmanHarris);
  sibilantSpaceAvg_ = MeanOf(spectrum_, 15, 20);
  belowSibilantAvg_ = MeanOf(spectrum_, 4, 13);
  aboveSibilantAvg_ = MeanOf(spectrum_, 21, 31);
  // Bins 15 to 20 must be louder on average than the bands on both sides; the 0.001 floor keeps
  // near silence from counting as a hiss.
  return sibilantSpaceAvg_ > 0.001f && aboveSibilantAvg_ < sibilantSpaceAvg_ &&
         sibilantSpaceAvg_ > belowSibilantAvg_;
}

void LipsyncManager::SetViseme(const std::string& name, float weight) {
  if (Expressions* e = expressions_.Get()) e->SetVisemeWeight(name, weight);
}

std::string LipsyncManager::RandomViseme() const {
  if (vismes.empty()) return visme_;
  return vismes[static_cast<std::size_t>(
      engine::Random::Range(0, static_cast<int>(vismes.size())))];
}

void LipsyncManager::DriveVisemes(float weight) {
  const float now = Now();
  // The order of the branches matters: a hiss overrides the syllable logic. While the sibilant
  // viseme is held the test is skipped, so a continuing hiss cannot restart the hold time.
  if (visme_ != sibilantVisme && DetectSibilant()) {
    SetViseme(visme_, 0.0f);
    goingUp_ = true;
    visme_ = sibilantVisme;
    sibilantVisemeTime_ = now;
  } else if (sibilantVisemeTime_ > 0.0f && now - sibilantVisemeTime_ > 0.1f) {
    // The hold ends on the first frame past 0.1 s: with 0.03 s frames it lasts for those at 0,
    // 0.03, 0.06 and 0.09. A hiss still going on is detected again in the next frame.
    SetViseme(visme_, 0.0f);
    visme_ = RandomViseme();
    sibilantVisemeTime_ = 0.0f;
  } else if (weight <= 0.1f) {
    // Only the flag drops; the viseme stays and follows the low weight. The next frame above 0.1
    // then counts as a new syllable and draws another name.
    goingUp_ = false;
  } else if (!goingUp_) {
    goingUp_ = true;
    if (!visme_.empty()) SetViseme(visme_, 0.0f);
    visme_ = RandomViseme();
  }
  if (visme_.empty()) return;
  if (!previousVisme_.empty() && previousVisme_ != visme_) SetViseme(previousVisme_, 0.0f);
  SetViseme(visme_, weight);
  previousVisme_ = visme_;
}

void LipsyncManager::LateUpdate() {
  const engine::AudioSource* source = currentAudioSource_.Get();
  // On this early return the weights and the jaw stay as they were last set, and the moving
  // average receives no sample.
  if (!source || !source->isPlaying() || source->clip() != currentAudioClip_) {
    isTalking_ = false;
    return;
  }
  const float weight =
      GetTimedAverage(BandVol(LOW_PASS_FREQUENCY, HIGH_PASS_FREQUENCY)) * rotationMultiplier;
  if (useBlendshapes) {
    if (expressions_) DriveVisemes(weight);
  } else if (engine::SceneObject* jaw = jawTransform.Get()) {
    // Starting from the rest pose each frame keeps the weight from adding up: a rest of (10, 0, 0)
    // and a weight of 5 about Z give (10, 0, 5).
    engine::Vector3 angles = initialJawRotation_;
    angles[static_cast<int>(rotationAxis)] += weight;
    jaw->GetTransform().SetLocalEulerAngles(angles);
  }
  // A rig without a jaw still tells the head controller that its person speaks.
  isTalking_ = true;
}

LipsyncManager* LipsyncManager::Of(const engine::Component* holder) {
  if (engine::IsAbsent(holder) || !holder->HasOwner()) return nullptr;
  return holder->Owner().GetComponentInChildren<LipsyncManager>();
}

}  // namespace Core
