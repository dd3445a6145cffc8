/*
 * Plays dialog voices, narration, effects and ambience on a pool of audio sources that OnAwake
 * builds and Channel looks up by index. Dialog, narrator and the two ambience channels have fixed
 * indexes, while Play takes the first idle source from c_availableIndex on. Voices come through
 * callbacks of the current clip provider, and a request number tells a dialog line's answer from
 * that of an older one. Update moves the narrator fade and the queued sounds forward, and ambience
 * fades run as tweens. Callbacks hold the manager and sources by handle, because either may be
 * gone when they run.
 */
#include "dialogs/audio/audio_manager.h"

#include <algorithm>
#include <cmath>

#include "app/brisdal_sim.h"
#include "backend/content/versioned_audio_clip.h"
#include "dialogs/audio/audio_collection_base.h"
#include "dialogs/game_interaction_manager.h"
#include "dialogs/models/dialog.h"
#include "dialogs/models/dialog_node.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "foundation/execute.h"
#include "foundation/extensions.h"

namespace Core {
namespace {

using Utilities::Execute;

// While a playing copy of a clip is below this position, Play refuses another copy unless the
// cooldown is overridden.
constexpr float kEffectCooldownSeconds = 0.25f;
// Counted in unscaled time, so a stopped game clock does not lengthen the wait.
constexpr double kClipLoadWaitSeconds = 5.0;
constexpr float kTelephoneDistortion = 0.5f;

// A value that is not a string gives null, which leaves the sound unset.
engine::AudioClipPtr ClipField(const nlohmann::json& value) {
  return value.is_string() ? engine::AudioClip::LoadResource(value.get<std::string>()) : nullptr;
}

// The member is a template argument, so each clip field gets a plain function of its own to
// register.
template <engine::AudioClipPtr AudioManager::*Member>
void SetClip(AudioManager& m, const nlohmann::json& v) {
  m.*Member = ClipField(v);
}

const bool kRegistered = [] {
  // Dialog volume and the phone filters go through their setters. A volume set before the sources
  // exist is stored and applied by OnAwake.
  engine::TypeRegistry::Register<AudioManager>("Core.AudioManager")
      .Field("numberOfSources", &AudioManager::numberOfSources)
      .Field("dialogVolume",
             [](AudioManager& m, const nlohmann::json& v) { m.SetDialogVolume(v.get<float>()); })
      .Field("usePhoneFilterforNPC",
             [](AudioManager& m, const nlohmann::json& v) {
               m.SetUsePhoneFilterforNpc(v.get<bool>());
             })
      .Field("usePhoneFilterforPlayer",
             [](AudioManager& m, const nlohmann::json& v) {
               m.SetUsePhoneFilterforPlayer(v.get<bool>());
             })
      .Field("soundEyeContact", SetClip<&AudioManager::soundEyeContact>)
      .Field("soundParticleIncorrect", SetClip<&AudioManager::soundParticleIncorrect>)
      .Field("soundParticleCorrect", SetClip<&AudioManager::soundParticleCorrect>)
      .Field("positiveScore", SetClip<&AudioManager::positiveScore>)
      .Field("soundVeryPositiveScore", SetClip<&AudioManager::soundVeryPositiveScore>)
      .Field("negativeScore", SetClip<&AudioManager::negativeScore>)
      .Field("soundVeryNegativeScore", SetClip<&AudioManager::soundVeryNegativeScore>)
      .Field("soundMenuHighlight", SetClip<&AudioManager::soundMenuHighlight>)
      .Field("infoboxSound", SetClip<&AudioManager::infoboxSound>)
      .Field("soundObjectiveCleared", SetClip<&AudioManager::soundObjectiveCleared>)
      .Field("soundMinimapEvent", SetClip<&AudioManager::soundMinimapEvent>)
      .Field("exclamation", SetClip<&AudioManager::exclamation>)
      .Field("buttonClick", SetClip<&AudioManager::buttonClick>)
      .Field("AudioNameVolumeList", [](AudioManager& m, const nlohmann::json& v) {
        m.AudioNameVolumeList.clear();
        if (!v.is_array()) return;
        for (const auto& item : v) {
          if (!item.is_object()) continue;
          AudioManager::AudioNameVolume entry;
          // An entry may be incomplete: the clip is then null, the name empty and the volume 1.
          if (item.contains("AudioClip")) entry.AudioClip = ClipField(item["AudioClip"]);
          entry.CallName = item.value("CallName", std::string());
          entry.Volume = item.value("Volume", 1.0f);
          m.AudioNameVolumeList.push_back(std::move(entry));
        }
      });
  return true;
}();

// Accepts null, so the result of a channel lookup can be passed straight in.
bool IsPlaying(const engine::AudioSource* source) { return source && source->isPlaying(); }

// A volume tween of one source; the source is held by handle.
engine::TweenerHandle<float> VolumeTween(engine::AudioSource& source, float endVolume,
                                         float duration) {
  // The tween can outlive the source. The getter then gives 0 and the setter does nothing.
  engine::Ref<engine::AudioSource> ref(&source);
  auto tween = engine::Tweens::To<float>([ref] { return ref ? ref->volume() : 0.0f; },
                                         [ref](float v) {
                                           if (ref) ref->SetVolume(v);
                                         },
                                         endVolume, duration);
  // The target is what lets Tweens::Kill(source) find this fade when the channel is used again.
  tween.SetTarget(&source);
  return tween;
}

}  // namespace

// Copies the scene settings only. Sources, the pending phrase, the queue and the fade state are
// left at their defaults, so a copy does not drive the sources of the original; its own OnAwake
// gathers them.
AudioManager::AudioManager(const AudioManager& other)
    : Highlander(other),
      numberOfSources(other.numberOfSources),
      soundEyeContact(other.soundEyeContact),
      soundParticleIncorrect(other.soundParticleIncorrect),
      soundParticleCorrect(other.soundParticleCorrect),
      positiveScore(other.positiveScore),
      soundVeryPositiveScore(other.soundVeryPositiveScore),
      negativeScore(other.negativeScore),
      soundVeryNegativeScore(other.soundVeryNegativeScore),
      soundMenuHighlight(other.soundMenuHighlight),
      infoboxSound(other.infoboxSound),
      soundObjectiveCleared(other.soundObjectiveCleared),
      soundMinimapEvent(other.soundMinimapEvent),
      exclamation(other.exclamation),
      buttonClick(other.buttonClick),
      AudioNameVolumeList(other.AudioNameVolumeList),
      dialogVolume_(other.dialogVolume_),
      usePhoneFilterforNPC_(other.usePhoneFilterforNPC_),
      usePhoneFilterforPlayer_(other.usePhoneFilterforPlayer_) {}

void AudioManager::OnAwake() {
  // A holder already in the scene is used again, and sources found under it join the pool along
  // with the new ones.
  engine::SceneObject* holder = engine::Scenes::Find("AudioSources");
  if (!holder) holder = engine::SceneObject::Create("AudioSources");
  for (int i = 0; i < numberOfSources; ++i) {
    engine::SceneObject* child =
        engine::SceneObject::CreateChild("AudioSource" + std::to_string(i), *holder);
    auto* source = child->AddComponent<engine::AudioSource>();
    source->SetDopplerLevel(0);
    source->SetSpatialBlend(0);  // not positioned
    source->SetSpread(0);
    source->SetPlayOnAwake(false);
    // The source's three filters start disabled.
    source->filters() = engine::AudioFilters{};
  }
  // The pool is gathered from the holder after all children exist. Position in this list is the
  // channel index used everywhere else.
  sources_.clear();
  for (engine::AudioSource* source : holder->GetComponentsInChildren<engine::AudioSource>(true))
    sources_.emplace_back(source);
  // Must follow the gathering, since Channel reads sources_. It also applies a volume that was set
  // before the sources existed.
  if (engine::AudioSource* dialog = Channel(c_dialogIndex)) {
    dialog->SetPriority(0);
    dialog->SetVolume(dialogVolume_);
  }
  MuteFeedback = false;
  MuteAll = false;
}

std::vector<engine::AudioSource*> AudioManager::Sources() const {
  std::vector<engine::AudioSource*> out;
  out.reserve(sources_.size());
  // A destroyed source stays in the result as null, so positions keep matching channel indexes.
  for (const auto& source : sources_) out.push_back(source.Get());
  return out;
}

// Gives null for an index outside the pool and for a source that has been destroyed, so callers
// need a single check for both.
engine::AudioSource* AudioManager::Channel(int index) const {
  if (index < 0 || index >= static_cast<int>(sources_.size())) return nullptr;
  return sources_[static_cast<std::size_t>(index)].Get();
}

void AudioManager::SetDialogVolume(float volume) {
  dialogVolume_ = volume;
  if (engine::AudioSource* dialog = Channel(c_dialogIndex)) dialog->SetVolume(volume);
}

// ---- Dialog channel.

bool AudioManager::PlayDialogPhrase(const std::string& clipName, FilterSet filter, float startTime,
                                    LipsyncManager* lipsync) {
  // An earlier line that is still loading must not start over this one.
  CancelPendingPhrase();
  const int request = ++phraseRequest_;
  // Set before the request, because a provider may call back before GetClip returns. Setting it
  // afterwards would undo the callback's reset.
  isWaitingForClip_ = true;
  engine::Ref<AudioManager> self(this);
  engine::Ref<LipsyncManager> lipsyncRef(lipsync);
  const bool accepted =
      AudioCollectionBase::Current().GetClip(clipName, [=](engine::AudioClipPtr clip) {
        AudioManager* manager = self.Get();
        // A stop or a newer line since the request: this answer is stale.
        if (!manager || request != manager->phraseRequest_) return;
        // There is nothing to play without a clip or with a start beyond its end, for example 3 s
        // into a 2 s clip. The waiting flag must drop here, or the line would count as playing for
        // good.
        if (!clip || clip->Length() < startTime) {
          manager->isWaitingForClip_ = false;
          return;
        }
        engine::AudioSource* dialog = manager->Channel(c_dialogIndex);
        if (!dialog) {
          manager->isWaitingForClip_ = false;
          return;
        }
        // The filters are set for every line before it starts, as the channel still has those of
        // the line before.
        manager->HandleFilterSet(filter, dialog);
        dialog->SetClip(clip);
        dialog->SetTime(startTime);
        const double deadline = engine::Time::unscaledTime() + kClipLoadWaitSeconds;
        engine::Debug::Log("Waiting for clip to load...");
        engine::Ref<engine::AudioSource> dialogRef(dialog);
        // The condition also holds at the deadline, so a clip that never reports itself loaded is
        // played after five seconds rather than waited for without end.
        manager->pendingPhrase_ = Execute::OnCondition(
            [clip, deadline] {
              return clip->LoadState() == engine::AudioDataLoadState::Loaded ||
                     engine::Time::unscaledTime() >= deadline;
            },
            [self, clip, dialogRef] {
              AudioManager* m = self.Get();
              if (!m) return;
              engine::Debug::Log("Playing audio clip " + clip->Name());
              if (engine::AudioSource* source = dialogRef.Get()) source->Play();
              // The narrator is stopped only when the voice starts, so narration goes on while the
              // clip loads.
              m->StopNarrator();
              // Cleared after Play, so IsPlayingDialogPhrase does not turn false between waiting
              // and playing.
              m->isWaitingForClip_ = false;
            });
        // Lip sync receives the source while the clip may still be loading, so it starts before
        // the voice can be heard.
        if (LipsyncManager* sync = lipsyncRef.Get()) sync->StartLipsync(dialog);
      });
  // False means that the provider declined the request. An accepted request can still end without
  // a clip, and the method returns true then.
  if (!accepted) {
    engine::Debug::LogError("Failed to fetch requested clip!");
    isWaitingForClip_ = false;
    return false;
  }
  return true;
}

void AudioManager::CancelPendingPhrase() {
  // A wait that has already run is only forgotten; cancelling is for one still open.
  if (pendingPhrase_ && !pendingPhrase_->HasExecuted()) pendingPhrase_->Cancel();
  pendingPhrase_.reset();
}

// Both branches set all three filters, so a telephone line leaves nothing behind for a plain line
// on the same source.
void AudioManager::HandleFilterSet(FilterSet filter, engine::AudioSource* source) {
  if (!source) return;
  engine::AudioFilters& filters = source->filters();
  if (filter == FilterSet::Telephone) {
    filters.highPass.enabled = true;
    filters.highPass.cutoffFrequency = c_lowPassFrequency;
    filters.lowPass.enabled = true;
    filters.lowPass.cutoffFrequency = c_highPassFrequency;
    filters.distortion.enabled = true;
    filters.distortion.level = kTelephoneDistortion;
  } else {
    filters.highPass.enabled = false;
    filters.lowPass.enabled = false;
    filters.distortion.enabled = false;
  }
}

void AudioManager::PauseDialogPhrase() {
  if (engine::AudioSource* dialog = Channel(c_dialogIndex)) dialog->Pause();
}

void AudioManager::ResumeDialogPhrase() {
  engine::AudioSource* dialog = Channel(c_dialogIndex);
  if (!dialog) return;
  engine::Debug::Log("CURRENT TIME: " + std::to_string(dialog->time()));
  dialog->Play();
}

void AudioManager::StopDialogPhrase() {
  // A voice still on its way must not start after the line was stopped.
  ++phraseRequest_;
  if (pendingPhrase_ && !pendingPhrase_->HasExecuted()) {
    CancelPendingPhrase();
    isWaitingForClip_ = false;
  }
  if (engine::AudioSource* dialog = Channel(c_dialogIndex)) dialog->Stop();
}

void AudioManager::SetDialogMixer(engine::AudioMixerGroupPtr group) {
  if (engine::AudioSource* dialog = Channel(c_dialogIndex))
    dialog->SetOutputMixerGroup(std::move(group));
}

// True from the request on and not just while sound is heard, so code that waits for a line to end
// does not move on while its clip is loading.
bool AudioManager::IsPlayingDialogPhrase() const {
  return IsPlaying(Channel(c_dialogIndex)) || isWaitingForClip_;
}

// ---- Narrator.

bool AudioManager::PlayNarrator(const std::string& clipName) {
  engine::Ref<AudioManager> self(this);
  // The result is the provider's acceptance; the clip itself is handled in the callback, which may
  // find the manager or the channel gone.
  return AudioCollectionBase::Current().GetClip(clipName, [self](engine::AudioClipPtr clip) {
    AudioManager* manager = self.Get();
    if (!manager) return;
    engine::AudioSource* narrator = manager->Channel(c_narratorIndex);
    if (!narrator) return;
    // A fade still running would lower the volume again at the next Update, so it ends before the
    // volume returns to 1.
    manager->fadeOutNarrator_ = false;
    narrator->SetVolume(1);
    narrator->SetClip(std::move(clip));
    narrator->Play();
  });
}

engine::AudioSource* AudioManager::PlayNarratorFromRecordedDialog(int dialogID, int nodeID) {
  // A missing hub or interaction manager is carried on as null and ends in the same "not found"
  // error as an unknown dialog.
  BrisdalSim* hub = BrisdalSim::Exists() ? BrisdalSim::Instance() : nullptr;
  const std::shared_ptr<GameInteractionManager> interactions =
      hub ? hub->GameInteractionManager() : nullptr;
  const GameInteractionManager::DialogPtr dialog =
      interactions ? interactions->GetDialog(static_cast<std::int32_t>(dialogID)) : nullptr;
  if (!dialog) {
    engine::Debug::LogError("dialog " + std::to_string(dialogID) + " is not found", this);
    return nullptr;
  }
  // The dialog's own node: a grafted node of another dialog with that id has another voice.
  const GameInteractionManager::NodePtr node =
      dialog->GetNodeForId(static_cast<std::int32_t>(nodeID), false);
  if (!node) {
    engine::Debug::LogError("dialogNode " + std::to_string(nodeID) + " is not found", this);
    return nullptr;
  }
  // The source is returned once the provider has accepted the request, which does not yet mean
  // that a clip was found.
  return PlayNarrator(node->GetAudioFilename()) ? Channel(c_narratorIndex) : nullptr;
}

void AudioManager::StopNarrator() {
  if (engine::AudioSource* narrator = Channel(c_narratorIndex)) narrator->Stop();
}

void AudioManager::FadeOutNarrator() {
  engine::AudioSource* narrator = Channel(c_narratorIndex);
  // A narrator that is already silent needs no fade, and FadingNarrator reports true for it
  // anyway.
  if (!narrator || narrator->volume() <= 0) return;
  fadeOutNarrator_ = true;
  fadeTime_ = 0;
}

bool AudioManager::FadingNarrator() const {
  engine::AudioSource* narrator = Channel(c_narratorIndex);
  // Stays true after the fade has ended, because the volume remains 0 until PlayNarrator raises
  // it.
  return fadeOutNarrator_ || (narrator && narrator->volume() <= 0);
}

bool AudioManager::IsPlayingNarrator() const {
  return IsPlaying(Channel(c_narratorIndex)) || isWaitingForClip_;
}

// ---- Effects.

engine::AudioSource* AudioManager::Play(const engine::AudioClipPtr& clip, float volume, bool loop,
                                        bool exclusiveMode, bool overrideCooldown,
                                        Action onComplete) {
  if (!clip) {
    engine::Debug::LogWarning("AudioClip is null");
    return nullptr;
  }
  for (const auto& ref : sources_) {
    const engine::AudioSource* source = ref.Get();
    if (!IsPlaying(source) || source->clip() != clip) continue;
    // Exclusive mode refuses a clip that is playing anywhere in the pool. Otherwise only a fresh
    // copy blocks it: one at 0.1 s does, one at 0.3 s does not, and the two then overlap.
    if (exclusiveMode || (source->time() < kEffectCooldownSeconds && !overrideCooldown))
      return nullptr;
  }
  if (sources_.empty()) {
    engine::Debug::LogWarning("Audio sources is null");
    return nullptr;
  }
  // The search starts at c_availableIndex, so an effect does not take a source below it.
  for (int i = c_availableIndex; i < static_cast<int>(sources_.size()); ++i) {
    engine::AudioSource* source = Channel(i);
    if (!source || source->isPlaying()) continue;
    // Loop, clip and volume are all set anew, as the source still has the values of its last
    // sound.
    source->SetLoop(loop);
    source->SetClip(clip);
    source->SetVolume(volume);
    source->Play();
    if (onComplete) {
      engine::Ref<engine::AudioSource> ref(source);
      // Completion means that the source no longer plays, so stopping the sound or destroying its
      // source reports it too. A looping sound completes only in that way.
      Execute::OnCondition([ref] { return !IsPlaying(ref.Get()); }, std::move(onComplete));
    }
    return source;
  }
  // With every effect source busy the sound is dropped rather than queued.
  return nullptr;
}

engine::AudioSource* AudioManager::PlayFeedback(const engine::AudioClipPtr& clip, float volume,
                                                bool exclusive, bool muteable) {
  // MuteFeedback silences only sounds passed as muteable; the objective and game event sounds
  // below are not.
  if (muteable && MuteFeedback) return nullptr;
  return Play(clip, volume, false, exclusive, false, nullptr);
}

engine::AudioSource* AudioManager::PlayNegativeScore(float volume) {
  return PlayFeedback(negativeScore, volume, true, true);
}
engine::AudioSource* AudioManager::PlayVeryNegativeScore(float volume) {
  return PlayFeedback(soundVeryNegativeScore, volume, true, true);
}
engine::AudioSource* AudioManager::PlayPositiveScore(float volume) {
  // Not exclusive, unlike the other three score sounds, so quick successes may overlap once the
  // cooldown has passed.
  return PlayFeedback(positiveScore, volume, false, true);
}
engine::AudioSource* AudioManager::PlayVeryPositiveScore(float volume) {
  return PlayFeedback(soundVeryPositiveScore, volume, true, true);
}
engine::AudioSource* AudioManager::PlayInfobox(float volume) {
  return PlayFeedback(infoboxSound, volume, false, true);
}
engine::AudioSource* AudioManager::PlayMenuHighlight(float volume) {
  return PlayFeedback(soundMenuHighlight, volume, false, true);
}
engine::AudioSource* AudioManager::PlayExclamation(float volume) {
  return PlayFeedback(exclamation, volume, false, true);
}
engine::AudioSource* AudioManager::PlayButtonClick(float volume) {
  return PlayFeedback(buttonClick, volume, false, true);
}
engine::AudioSource* AudioManager::PlayEyeContact(float volume) {
  return PlayFeedback(soundEyeContact, volume, false, true);
}
engine::AudioSource* AudioManager::PlayObjectiveCleared(float volume) {
  return PlayFeedback(soundObjectiveCleared, volume, true, false);
}
engine::AudioSource* AudioManager::PlayGameEvent() {
  return PlayFeedback(soundMinimapEvent, 1, true, false);
}

void AudioManager::PlayForSeconds(const engine::AudioClipPtr& clip, float seconds, float volume,
                                  bool randomStartPosition) {
  if (!clip) {
    engine::Debug::LogWarning("AudioClip is null");
    return;
  }
  if (sources_.empty()) {
    engine::Debug::LogWarning("Audio sources is null");
    return;
  }
  for (const auto& ref : sources_) {
    engine::AudioSource* source = ref.Get();
    if (!source || source->isPlaying()) continue;
    // Looping fills the requested time with a shorter clip: one of 2 s played for 5 s runs two and
    // a half times.
    source->SetLoop(true);
    source->SetClip(clip);
    source->SetVolume(volume);
    if (randomStartPosition) source->SetTime(engine::Random::Range(0.0f, clip->Length()));
    source->Play();
    engine::Ref<engine::AudioSource> handle(source);
    Execute::Delayed(seconds, [handle] {
      if (engine::AudioSource* s = handle.Get()) {
        s->Stop();
        // Goes back to the beginning, so a random start position is not left on the source.
        s->SetTime(0);
      }
    });
    return;
  }
}

void AudioManager::Stop(const engine::AudioClipPtr& clip) {
  for (const auto& ref : sources_) {
    engine::AudioSource* source = ref.Get();
    // The loop does not end at the first match, because several sources may be playing the same
    // clip.
    if (IsPlaying(source) && source->clip() == clip) source->Stop();
  }
}

void AudioManager::PlayVersionedSound(const std::string& clipName,
                                      const std::optional<std::string>& language,
                                      Action onCompleted) {
  engine::Ref<AudioManager> self(this);
  Utilities::VersionedAudioClip::Get(clipName, language,
                                     [self, onCompleted](const engine::AudioClipPtr& clip) {
                                       AudioManager* manager = self.Get();
                                       // With a clip, completion is reported when the sound ends.
                                       // Without one, or with the manager gone, it is reported at
                                       // once so that the caller is not left waiting.
                                       if (clip && manager) {
                                         manager->Play(clip, 1, false, false, false, onCompleted);
                                       } else {
                                         Extension::Extensions::SafeInvoke(onCompleted);
                                       }
                                     });
}

void AudioManager::AfterChannel(int channel, const engine::AudioClipPtr& clip, float volume,
                                bool loop, bool exclusiveMode) {
  // Nothing starts here; UpdateQueuedPlays plays the entry once its channel is free.
  queuedPlays_.push_back({channel, clip, volume, loop, exclusiveMode});
}

// ---- Named sounds and ambience.

engine::AudioClipPtr AudioManager::GetClipByName(const std::string& name) const {
  // The comparison is exact, and the first entry wins when a name occurs twice.
  for (const auto& entry : AudioNameVolumeList)
    if (entry.CallName == name) return entry.AudioClip;
  return nullptr;
}

engine::AudioSource* AudioManager::PlayClipByName(const std::string& name) {
  // MuteAll is checked by the methods that play by name. Play does not look at it, so sounds
  // started by clip are still heard.
  if (MuteAll) return nullptr;
  for (const auto& entry : AudioNameVolumeList) {
    if (entry.CallName == name) return Play(entry.AudioClip, entry.Volume);
  }
  return nullptr;
}

engine::AudioSource* AudioManager::AmbienceChannel(bool secondChannel) const {
  return Channel(secondChannel ? c_secondAmbienceIndex : c_ambienceIndex);
}

void AudioManager::PlayAmbienceByname(const std::string& clipName, bool crossFade, float fadeTime,
                                      float volume) {
  // The two ambience channels take turns. When the flag goes from false to true, the new sound
  // uses the second channel and the first is the one to fade out.
  ambienceChannelOne_ = !ambienceChannelOne_;
  if (MuteAll) return;
  const AudioNameVolume* entry = nullptr;
  for (const auto& candidate : AudioNameVolumeList) {
    if (candidate.CallName == clipName) {
      entry = &candidate;
      break;
    }
  }
  if (!entry) return;
  // A volume of -1 or less asks for the one listed with the sound; 0 is a real volume and is kept.
  if (volume <= -1) volume = entry->Volume;
  if (!crossFade) {
    PlayAmbience(entry->AudioClip, volume, ambienceChannelOne_);
    return;
  }
  // Both fades take the same time, so the old sound reaches silence as the new one reaches its
  // volume.
  FadeOutAmbiance(fadeTime, !ambienceChannelOne_);
  FadeInAmbiance(entry->AudioClip, fadeTime, volume, ambienceChannelOne_);
}

void AudioManager::PlayAmbience(const engine::AudioClipPtr& clip, float volume,
                                bool secondChannel) {
  engine::AudioSource* source = AmbienceChannel(secondChannel);
  if (!source) return;
  // An earlier fade of this channel would pull the volume away, or stop the
  // new ambience when it ends.
  engine::Tweens::Kill(source);
  source->Stop();
  source->SetVolume(volume);
  source->SetClip(clip);
  source->SetLoop(true);
  source->Play();
}

void AudioManager::FadeInAmbiance(const engine::AudioClipPtr& clip, float duration, float volume,
                                  bool secondChannel) {
  engine::AudioSource* source = AmbienceChannel(secondChannel);
  if (!source) return;
  // Removes an earlier fade-out of this channel, whose completion would stop the new sound.
  engine::Tweens::Kill(source);
  source->Stop();
  // The tween reads its starting point from the source, so the volume must be 0 before the tween
  // is made.
  source->SetVolume(0);
  source->SetClip(clip);
  source->SetLoop(true);
  source->Play();
  VolumeTween(*source, volume, duration);
}

void AudioManager::FadeOutAmbiance(float duration, bool secondChannel) {
  engine::AudioSource* source = AmbienceChannel(secondChannel);
  if (!source) return;
  // Two fades must not drive one volume at the same time.
  engine::Tweens::Kill(source);
  engine::Ref<AudioManager> self(this);
  // Stops the source once it is silent, as a looping clip would otherwise play on unheard.
  VolumeTween(*source, 0, duration).OnComplete([self, secondChannel] {
    if (AudioManager* manager = self.Get()) manager->StopAmbiance(secondChannel, false);
  });
}

void AudioManager::StopAmbiance(bool secondChannel, bool stopAll) {
  // stopAll takes precedence, and secondChannel is then ignored.
  if (stopAll) {
    for (int channel : {c_ambienceIndex, c_secondAmbienceIndex}) {
      if (engine::AudioSource* source = Channel(channel)) source->Stop();
    }
    return;
  }
  if (engine::AudioSource* source = AmbienceChannel(secondChannel)) source->Stop();
}

// ---- Per frame.

void AudioManager::Update() {
  UpdateNarratorFade();
  UpdateQueuedPlays();
}

void AudioManager::UpdateNarratorFade() {
  if (!fadeOutNarrator_) return;
  engine::AudioSource* narrator = Channel(c_narratorIndex);
  if (!narrator) {
    fadeOutNarrator_ = false;
    return;
  }
  // The volume falls from 1 to 0 in one second of game time. With frames of 0.25 s it is 1, 0.75,
  // 0.5, 0.25 and 0, so the fifth Update ends the fade.
  narrator->SetVolume(std::clamp(1.0f - fadeTime_, 0.0f, 1.0f));
  fadeTime_ += engine::Time::deltaTime();
  if (narrator->volume() <= 0) fadeOutNarrator_ = false;
}

void AudioManager::UpdateQueuedPlays() {
  // The index moves on only when an entry stays, because erasing brings the next entry to the same
  // place.
  for (std::size_t i = 0; i < queuedPlays_.size();) {
    // A copy, so the values do not depend on the entry's place in the queue.
    const QueuedPlay entry = queuedPlays_[i];
    bool played = false;
    if (entry.Channel == c_allChannels) {
      bool othersIdle = true;
      for (int c = 0; c < static_cast<int>(sources_.size()); ++c) {
        // The channel c_ambienceIndex is not counted, since a looping ambience there would hold
        // these entries back for as long as it plays.
        if (c != c_ambienceIndex && IsPlaying(Channel(c))) othersIdle = false;
      }
      if (othersIdle) {
        Play(entry.AudioClip, entry.Volume, entry.Loop, entry.ExclusiveMode, false, nullptr);
        // The entry leaves the queue whatever Play returns. If it did start a sound, a second
        // entry for all channels finds that source busy in the same pass and waits.
        played = true;
      }
    } else if (engine::AudioSource* source = Channel(entry.Channel)) {
      // A busy channel keeps its entry for a later frame, so sounds queued for one channel play
      // one after another in the order they were added.
      if (!source->isPlaying()) {
        source->SetClip(entry.AudioClip);
        source->SetLoop(entry.Loop);
        source->SetVolume(entry.Volume);
        source->Play();
        played = true;
      }
    } else {
      engine::Debug::LogWarning("Queued sound for channel " + std::to_string(entry.Channel) +
                                " dropped: there is no such channel");
      // Treated as played so that it is removed; kept in the queue, it would log this warning
      // every frame.
      played = true;
    }
    if (played) {
      queuedPlays_.erase(queuedPlays_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

}  // namespace Core
