#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "characters/lipsync_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "foundation/highlander.h"

namespace Core {

namespace Utilities {
class IDeferredExecution;
}

// The sound service of a scene: a fixed set of audio sources made when it
// wakes, each with a role. Channel 0 plays the current dialog line's voice
// (with an optional telephone filter and lip-sync), channel 1 the narrator,
// channels 2 and 3 the looping ambience (alternating, so one can fade into
// the next), channels 4 and up short effects and feedback sounds. Voice
// clips are fetched by name from the scene's clip provider. Main thread only.
class AudioManager : public Utilities::Highlander<AudioManager> {
 public:
  static constexpr int c_allChannels = -1;  // a queued play for any effect channel
  static constexpr int c_dialogIndex = 0;
  static constexpr int c_narratorIndex = 1;
  static constexpr int c_ambienceIndex = 2;
  static constexpr int c_secondAmbienceIndex = 3;
  static constexpr int c_availableIndex = 4;  // first effect channel
  // The telephone band: the high-pass filter is set to the lower edge, the
  // low-pass filter to the upper one.
  static constexpr float c_lowPassFrequency = 300.0f;
  static constexpr float c_highPassFrequency = 3000.0f;

  enum class FilterSet : int { None = 0, Telephone = 1 };

  // A named sound for ambience and scripted effects.
  struct AudioNameVolume {
    engine::AudioClipPtr AudioClip;
    std::string CallName;
    float Volume = 1;
  };

  // A play waiting for its channel.
  struct QueuedPlay {
    int Channel = c_allChannels;
    engine::AudioClipPtr AudioClip;
    float Volume = 1;
    bool Loop = false;
    bool ExclusiveMode = false;
  };

  using Action = std::function<void()>;

  // Scene settings.
  int numberOfSources = 7;
  engine::AudioClipPtr soundEyeContact, soundParticleIncorrect, soundParticleCorrect, positiveScore,
      soundVeryPositiveScore, negativeScore, soundVeryNegativeScore, soundMenuHighlight,
      infoboxSound, soundObjectiveCleared, soundMinimapEvent, exclamation, buttonClick;
  std::vector<AudioNameVolume> AudioNameVolumeList;
  bool MuteFeedback = false;  // silences the feedback sounds
  bool MuteAll = false;       // silences the named sounds and the ambience started by name

  AudioManager() = default;
  AudioManager(const AudioManager& other);

  const engine::AudioClipPtr& SoundEyeContact() const { return soundEyeContact; }
  const engine::AudioClipPtr& SoundMenuHighlight() const { return soundMenuHighlight; }
  const engine::AudioClipPtr& InfoboxSound() const { return infoboxSound; }

  // The channels, index = channel number (empty before waking). A source
  // destroyed since reads as null.
  std::vector<engine::AudioSource*> Sources() const;
  engine::AudioSource* Channel(int index) const;

  float DialogVolume() const { return dialogVolume_; }
  void SetDialogVolume(float volume);
  bool UsePhoneFilterforNpc() const { return usePhoneFilterforNPC_; }
  void SetUsePhoneFilterforNpc(bool value) { usePhoneFilterforNPC_ = value; }
  bool UsePhoneFilterforPlayer() const { return usePhoneFilterforPlayer_; }
  void SetUsePhoneFilterforPlayer(bool value) { usePhoneFilterforPlayer_ = value; }

  // ---- Dialog channel.
  // Asks the clip provider for the voice; false (with an error line) when it
  // declines. The clip plays from `startTime` once its data is loaded, or
  // after 5 s at the latest; a missing clip or one shorter than `startTime`
  // plays nothing.
  bool PlayDialogPhrase(const std::string& clipName, FilterSet filter, float startTime,
                        LipsyncManager* lipsync);
  void PauseDialogPhrase();
  void ResumeDialogPhrase();
  // Stops the voice, and a voice still waiting for its clip.
  void StopDialogPhrase();
  void SetDialogMixer(engine::AudioMixerGroupPtr group);
  bool IsPlayingDialogPhrase() const;
  void HandleFilterSet(FilterSet filter, engine::AudioSource* source);

  // ---- Narrator.
  bool PlayNarrator(const std::string& clipName);
  // Narrates a line recorded for a dialog registered for interaction: the voice of node `nodeID`
  // of dialog `dialogID`. The narrator's channel when the clip provider accepted the request;
  // null when it declined, or (with an error line) when the dialog or the node is not there.
  engine::AudioSource* PlayNarratorFromRecordedDialog(int dialogID, int nodeID);
  void StopNarrator();
  // Fades the narrator to silence over about a second (it keeps playing).
  void FadeOutNarrator();
  bool FadingNarrator() const;
  bool IsPlayingNarrator() const;

  // ---- Effects. Play refuses a clip that is already playing when
  // `exclusiveMode` is set, or that started less than 0.25 s ago unless
  // `overrideCooldown`; it returns null then and when every effect channel
  // is busy. `onComplete` runs once the source has stopped.
  engine::AudioSource* Play(const engine::AudioClipPtr& clip, float volume = 1, bool loop = false,
                            bool exclusiveMode = false, bool overrideCooldown = false,
                            Action onComplete = nullptr);
  engine::AudioSource* PlayNegativeScore(float volume = 1);
  engine::AudioSource* PlayVeryNegativeScore(float volume = 1);
  engine::AudioSource* PlayPositiveScore(float volume = 1);
  engine::AudioSource* PlayVeryPositiveScore(float volume = 1);
  engine::AudioSource* PlayInfobox(float volume = 1);
  engine::AudioSource* PlayMenuHighlight(float volume = 1);
  engine::AudioSource* PlayExclamation(float volume = 1);
  engine::AudioSource* PlayButtonClick(float volume = 1);
  engine::AudioSource* PlayEyeContact(float volume = 1);
  engine::AudioSource* PlayObjectiveCleared(float volume = 1);
  engine::AudioSource* PlayGameEvent();
  // Loops the clip on the first idle source of all channels and stops it
  // after `seconds` (scaled time).
  void PlayForSeconds(const engine::AudioClipPtr& clip, float seconds, float volume = 1,
                      bool randomStartPosition = false);
  void Stop(const engine::AudioClipPtr& clip);
  // A clip of the versioned content; `onCompleted` runs when it has played,
  // or at once when there is none.
  void PlayVersionedSound(const std::string& clipName, const std::optional<std::string>& language,
                          Action onCompleted);
  // Queues a play until `channel` (or, for c_allChannels, every source but
  // the first ambience channel) is idle.
  void AfterChannel(int channel, const engine::AudioClipPtr& clip, float volume, bool loop,
                    bool exclusiveMode);
  const std::vector<QueuedPlay>& QueuedPlays() const { return queuedPlays_; }

  // ---- Named sounds and ambience.
  engine::AudioClipPtr GetClipByName(const std::string& name) const;
  engine::AudioSource* PlayClipByName(const std::string& name);
  // Switches to the other ambience channel (also while muted), then plays
  // the named ambience on it; with `crossFade` the previous channel fades
  // out meanwhile. A volume of -1 or less means the entry's own.
  void PlayAmbienceByname(const std::string& clipName, bool crossFade = false, float fadeTime = 1,
                          float volume = -1);
  void PlayAmbience(const engine::AudioClipPtr& clip, float volume = 1, bool secondChannel = false);
  void FadeInAmbiance(const engine::AudioClipPtr& clip, float duration, float volume = 1,
                      bool secondChannel = false);
  void FadeOutAmbiance(float duration, bool secondChannel = false);
  void StopAmbiance(bool secondChannel = false, bool stopAll = false);
  // True when channel 3 is the current ambience channel.
  bool AmbienceChannelOne() const { return ambienceChannelOne_; }

  void OnAwake() override;

 protected:
  void Update() override;

 private:
  engine::AudioSource* PlayFeedback(const engine::AudioClipPtr& clip, float volume, bool exclusive,
                                    bool muteable);
  engine::AudioSource* AmbienceChannel(bool secondChannel) const;
  void UpdateNarratorFade();
  void UpdateQueuedPlays();
  void CancelPendingPhrase();

  std::vector<QueuedPlay> queuedPlays_;
  std::vector<engine::Ref<engine::AudioSource>> sources_;
  bool fadeOutNarrator_ = false;
  float fadeTime_ = 0;
  float dialogVolume_ = 1;
  bool isWaitingForClip_ = false;
  bool usePhoneFilterforNPC_ = false;
  bool usePhoneFilterforPlayer_ = false;
  bool ambienceChannelOne_ = false;
  // The voice waiting for its clip's data, so a stop can call it off.
  std::shared_ptr<Utilities::IDeferredExecution> pendingPhrase_;
  // Which voice request is current: a provider's late answer to an earlier
  // request must not start a voice that was stopped or replaced since.
  int phraseRequest_ = 0;
};

}  // namespace Core
