#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "game/scenarios/story_steps.h"
#include "game/scenarios/scenario_base.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// The screens that end the last chapter: the chapter's results are stored, the Captain speaks a
// closing monologue, and the learner steps through the behaviour scores of the whole game, the
// most and least prominent behaviour with a focus advice, and up to three key moments of the
// playthrough; the last step starts the epilogue.
class ScFinalScreens : public ScenarioBase {
 public:
  static constexpr const char* kCaptainMonolog = "CaptainMonolog";
  static constexpr const char* kAfterMonolog = "AfterMonolog";
  static constexpr const char* kScoreScreen = "GoToScoreScreen";
  static constexpr const char* kProminentScreen = "ProminentScreen";
  static constexpr const char* kKeyMomentsScreen = "KeyMomentsScreen";
  static constexpr const char* kStartScreen = "GoToStartScreen";

  static constexpr const char* kCaptainPanel = "CaptainTalkScreen";
  static constexpr const char* kScorePanel = "ScoreScreen";
  static constexpr const char* kProminentPanel = "ProminentScreen";
  static constexpr const char* kKeyMomentsPanel = "KeyMomentsScreen";
  static constexpr const char* kNextButtonPanel = "GoToNextStoryEventButton";
  static constexpr const char* kMonolog = "96_EndOfGame";
  static constexpr int kMonologNode = 7;
  static constexpr const char* kAmbience = "morvaloop";
  static constexpr float kPanelDelay = 1.0f;

  static constexpr const char* kScoresInfo = "ChaperScoresInfo_Final";
  static constexpr const char* kNoKeyMoments =
      "<size=40>No key moments was recorded in this playthrough...</size>";
  static constexpr const char* kKeyMomentsHeading =
      "<size=40>Key moments in this playthrough:</size>";
  static constexpr const char* kMostHeading = "<size=40>Most prominent beavior:</size>";
  static constexpr const char* kLeastHeading = "<size=40>Least prominent beavior:</size>";
  static constexpr std::size_t kMostKeyMoments = 3;

  // --- scene settings: the views of the final panels
  engine::Ref<engine::ui::Text> scoreScreenLeftText;
  engine::Ref<engine::ui::Text> mostProminentText, leastProminentText, focusText, keyMomentsText;
  engine::Ref<engine::ui::Image> mostProminentImage, leastProminentImage;

  void DoNextStoryEvent() override;
  void ActionReceived(const std::string& action) override;
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override;

  // Fills the final panels' views from the behaviour scores and the recorded game tags.
  void SetupFinalScreens();

  // The recorded tags whose lower-case form holds "keypoint", in recorded order.
  static std::vector<std::string> KeyMoments(const std::vector<std::string>& recorded);
  // At most three of `moments`, chosen at random by position and kept in their order.
  static std::vector<std::string> ThinKeyMoments(std::vector<std::string> moments,
                                                 engine::SeededRandom& random);
  // The key-moments view's text for the moments to show.
  static std::string KeyMomentsText(const std::vector<std::string>& shown);

  // The source of the thinning; seeded by the global seed when one is set.
  engine::SeededRandom random;

 private:
  void FirstScenarioEvent();
  void CaptainMonolog();
  void GoToScoreScreen();
  // Hides `from` and the next button; a second later shows `to` and the next button again.
  void NextPanel(const char* from, const char* to, const char* next);
  void GoToStartScreen();

  AuditSteps steps_{*this};
};
