#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/message.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sprite.h"
#include "engine/gui/gui_style.h"

namespace Core {

class ScoreRenderer;

// The scene's score book-keeping: listens for SCORE messages and hands each change to the readouts
// named after the changed score's key, or, with the custom mapping on, to the hub's storyline
// instead. Once per frame it lays the readouts out and commits their due changes; in the GUI pass
// it draws the readouts' background and the "Saving" indicator. Main thread only.
class ScoreManager : public engine::Component {
 public:
  using RendererList = std::vector<std::shared_ptr<ScoreRenderer>>;

  static constexpr const char* kObjectName = "Score";
  static constexpr const char* kSaving = "Saving";

  // Scene settings.
  bool useCustomMapping = false;
  int xOffset = 210;
  int yOffsetStart = 5;
  int yOffsetPerComponent = 40;
  engine::SpritePtr background;
  // Text styles of the "Saving" indicator and of the connection hint under it.
  engine::ui::GuiStyle style2{32, 2, 2, 2, 2, false, "style2", engine::Color::White()};
  engine::ui::GuiStyle style3{16, 2, 2, 2, 2, true, "style3", engine::Color::White()};
  // Score keys the scene shows readouts for; each becomes a readout (with a bar on the hub's score
  // view when there is one) when the manager starts, unless a readout of that key is there already.
  std::vector<std::string> readouts;

  // The readouts; whoever creates one adds it here.
  RendererList ScoreRendrers;

  // The scene's manager: the cached one while it lives, else the one on the active object named
  // "Score", else any active manager. Null when the scene has none.
  static ScoreManager* Instance();
  // False until Instance is first asked, then true for the rest of the process.
  static bool Exists() { return s_exists; }

  bool RenderLoading() const { return renderLoading_; }
  void SetRenderLoading(bool value) { renderLoading_ = value; }
  // The indicator's current text.
  const std::string& Loading() const { return loading_; }
  int SecondsSinceFirstSave() const { return secondsSinceFirstSave_; }
  bool ScoreActive() const { return scoreActive_; }
  void DrawScore(bool draw) { scoreActive_ = draw; }

  // The total of the first readout of that name; 0 when there is none.
  int ValueFor(const std::string& name) const;
  // The first readout of that name, or null.
  std::shared_ptr<ScoreRenderer> RendererFor(const std::string& name) const;

  // The SCORE listener; a payload that is not a score change is ignored.
  void ScoreHandler(const MessageSystem::MessageData& payload);

 protected:
  void Start() override;
  void Update() override;
  void OnGUI() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<ScoreManager> s_instance;
  static inline bool s_exists = false;

  bool renderLoading_ = false;
  std::string loading_ = kSaving;
  float secondsTimer_ = 0;
  int secondsSinceFirstSave_ = 0;
  bool scoreActive_ = false;
  bool listening_ = false;
};

}  // namespace Core
