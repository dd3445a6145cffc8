#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Core {
class Character;
class LipsyncManager;
namespace Utilities {
class IDeferredExecution;
}
}  // namespace Core

namespace Core::Dialogs {

namespace Models {
class Dialog;
class DialogNode;
}  // namespace Models

// Plays a dialog of the library among NPCs on its own, for the learner to overhear: each line is
// voiced with the speaker's lip-sync and may be shown in the dialog view and announced on the
// bus. It walks the first child of every node; requirements, scores and tags are not evaluated,
// the player is not frozen and the NPCs keep their behaviour. Main thread only.
class AutonomeNpcConversation : public engine::Component {
 public:
  using DialogPtr = std::shared_ptr<Models::Dialog>;
  using NodePtr = std::shared_ptr<Models::DialogNode>;
  using CharacterList = std::vector<Core::Character*>;

  static constexpr const char* kPanelName = "DialogPanel";
  // A clip whose data never reports loaded plays after this long anyway.
  static constexpr float kClipLoadWaitSeconds = 3.0f;

  AutonomeNpcConversation() = default;
  // Settings only: a copy is idle.
  AutonomeNpcConversation(const AutonomeNpcConversation& other);

  // Scene setting: the source that plays the voices; the audio manager's dialog channel when none
  // is set.
  engine::Ref<engine::AudioSource> audioSource;

  // Starts `dialogName` afresh, replacing whatever was playing. With `useRootNodes` the first line
  // is the root at index `specificNode` (-1: a random root); without it the node of that id
  // anywhere in the dialog, grafted trees included. `stepMode` stops after every line until
  // ContinueDialog; `specialprogress` still lets NPC lines follow one another while stopped and
  // stops only before a player line; `loopAtEnd` repeats the last line forever.
  void PlayFromStart(const std::string& dialogName, const CharacterList& characters,
                     bool useRootNodes, int specificNode, bool showInDialogPanel,
                     bool signalMessageBus, bool stepMode, bool loopAtEnd, bool specialprogress);
  // Stops advancing once the current line is over.
  void PauseOnNextNode() { playing_ = false; }
  // Stops (ending the current line and, when signalling, announcing the end), then goes on with
  // the next line in the next frame.
  void ContinueDialog();
  // Stops advancing and the voice, a voice still on its way included; announces the end when
  // signalling.
  void StopDialog();
  // The source is playing or a clip is awaited.
  bool IsPlayingDialogPhrase() const;

  // Run-time state.
  bool IsWaitingForClip() const { return isWaitingForClip_; }
  bool Playing() const { return playing_; }
  const DialogPtr& DialogToPlay() const { return dialogToPlay_; }
  const NodePtr& NodeToPlay() const { return nodeToPlay_; }
  const NodePtr& PreviousNode() const { return previousNode_; }
  // The participants still alive, in the order given.
  CharacterList DialogCharacters() const;
  bool ShowInDialogPanel() const { return showInDialogPanel_; }
  bool SignalMessageBus() const { return signalMessageBus_; }
  bool StepMode() const { return stepMode_; }
  bool LoopAtEnd() const { return loopAtEnd_; }
  bool SpecialProgress() const { return specialProgress_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void PlayNode(const NodePtr& node);
  void PlayDialogPhrase(const std::string& clipName, Core::LipsyncManager* lipsync);
  void OnClipArrived(const engine::AudioClipPtr& clip, Core::LipsyncManager* lipsync, int request);
  // Calls off a voice still being fetched or waiting for its data.
  void DropPendingClip();
  void SignalEnd();
  Core::Character* SpeakerFor(const Models::DialogNode& node) const;
  // The voice source, taking the dialog channel when none is set.
  engine::AudioSource* Source();

  bool isWaitingForClip_ = false;
  bool playing_ = false;
  DialogPtr dialogToPlay_;
  NodePtr nodeToPlay_;
  NodePtr previousNode_;
  std::vector<engine::Ref<Core::Character>> dialogCharacters_;
  bool showInDialogPanel_ = false;
  bool signalMessageBus_ = false;
  bool stepMode_ = false;
  bool loopAtEnd_ = false;
  bool specialProgress_ = false;

  // Which voice request is current: an answer to an older request, or a wait for a clip's data
  // begun before a stop or a newer line, must not start its voice.
  int clipRequest_ = 0;
  std::shared_ptr<Utilities::IDeferredExecution> pendingClip_;
};

}  // namespace Core::Dialogs
