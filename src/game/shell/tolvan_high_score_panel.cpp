/*
 * Shows the score getter's entries as rows of name, score and stars. Awake collects the row texts
 * and images from three containers and asks for a fetch; the getter's update event then leads to
 * ShowGloalScoreEvent, which copies the entries into globalList and draws them. Each draw clears
 * the rows before it fills them, so a shorter list leaves no old text behind. UpdateLocalListView
 * takes the same path with localList, unsorted.
 */
#include "game/shell/tolvan_high_score_panel.h"

#include <algorithm>

#include "app/scene_action.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/shell/tolvan_global_data.h"
#include "scoring/high_score_getter.h"

namespace {

// Awake and OnDestroy both pass this name. Removal hands over no callable, so owner and name are
// what identify the listener.
constexpr const char* kShowGlobal = "TolvanHighScorePanel.ShowGloalScoreEvent";

const bool kRegistered = [] {
  using P = TolvanHighScorePanel;
  using J = nlohmann::json;
  // Makes the setter for one container member, so the three container fields share the step from
  // JSON reference to object.
  const auto ref = [](engine::Ref<engine::SceneObject> P::*member) {
    return [member](P& panel, const J& value) {
      panel.*member = engine::Ref<engine::SceneObject>(engine::SceneFile::ResolveRef(value));
    };
  };
  engine::TypeRegistry::Register<P>("TolvanHighScorePanel")
      .Field("viewedNamesContainer", ref(&P::viewedNamesContainer))
      .Field("viewedScoresContainer", ref(&P::viewedScoresContainer))
      .Field("viewedStarsContainer", ref(&P::viewedStarsContainer))
      .Field("load1", &P::load1)
      .Field("load2", &P::load2);
  return true;
}();

// The components of type T below `container`, without the container's own.
template <class T>
std::vector<engine::Ref<T>> BelowOnly(engine::SceneObject& container) {
  std::vector<engine::Ref<T>> found;
  // The search can also return a component on the container itself. A star group with a background
  // image would then count it as star 0 and shift every limit by one.
  for (T* component : container.GetComponentsInChildren<T>(true)) {
    if (&component->Owner() != &container) found.emplace_back(component);
  }
  return found;
}

void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
  if (engine::ui::Text* live = text.Get()) live->SetText(value);
}

}  // namespace

void TolvanHighScorePanel::Awake() {
  globalList.clear();
  localList.clear();
  CollectRows();
  Core::HighScoreGetter& getter = Core::HighScoreGetter::Instance();
  getter.UpdateScoresFromServer(0);
  // Removing first keeps the panel registered once, even if it was registered before.
  getter.onHighScoresUpdated.RemoveListener(Core::SceneAction<>(this, kShowGlobal, nullptr));
  getter.onHighScoresUpdated.AddListener(
      Core::SceneAction<>(this, kShowGlobal, [this] { ShowGloalScoreEvent(); }));
}

void TolvanHighScorePanel::OnDestroy() {
  // The listener captures this panel, so it has to go before the panel does; a getter that no
  // longer exists has nothing to remove.
  if (Core::HighScoreGetter::Exists()) {
    Core::HighScoreGetter::Instance().onHighScoresUpdated.RemoveListener(
        Core::SceneAction<>(this, kShowGlobal, nullptr));
  }
}

void TolvanHighScorePanel::Update() {
  if (load1) {
    // Reset before the draw, so setting the switch once gives one redraw.
    load1 = false;
    DrawRows();
  }
  if (load2) {
    load2 = false;
    Core::HighScoreGetter::Instance().UpdateScoresFromServer(0);
    // Draws the list the getter holds now; an update that comes later arrives through the event.
    TakeLeaderboard();
    DrawRows();
  }
}

void TolvanHighScorePanel::ShowGloalScoreEvent() {
  TakeLeaderboard();
  DrawRows();
}

void TolvanHighScorePanel::UpdateLocalListView() {
  CollectRows();
  ClearRows();
  FillRows(localList);
}

void TolvanHighScorePanel::TakeLeaderboard() {
  globalList.clear();
  for (const Core::CoWorkerAndScore& row : Core::HighScoreGetter::Instance().HighScoreList()) {
    globalList.push_back({row.name, row.score});
  }
}

void TolvanHighScorePanel::CollectRows() {
  // Emptied first, so a repeated call replaces the rows. A container that is not set leaves its
  // list empty.
  viewedNames.clear();
  viewedScores.clear();
  viewedStars.clear();
  if (engine::SceneObject* names = viewedNamesContainer.Get())
    viewedNames = BelowOnly<engine::ui::Text>(*names);
  if (engine::SceneObject* scores = viewedScoresContainer.Get())
    viewedScores = BelowOnly<engine::ui::Text>(*scores);
  if (engine::SceneObject* stars = viewedStarsContainer.Get()) {
    // Each direct child is one row, and its position among the children is the row index used by
    // ColourRow's callers.
    for (const auto& row : stars->Children()) {
      viewedStars.push_back(BelowOnly<engine::ui::Image>(*row));
    }
  }
}

void TolvanHighScorePanel::ColourRow(const std::vector<engine::Ref<engine::ui::Image>>& row,
                                     int score) {
  std::vector<engine::ui::Image*> images;
  // A destroyed image goes in as null instead of being left out, because SetStars matches stars to
  // limits by position.
  for (const auto& image : row) images.push_back(image.Get());
  TolvanGlobalData::Instance().SetStars(images, score);
}

void TolvanHighScorePanel::ClearRows() {
  for (const auto& text : viewedNames) SetText(text, "");
  for (const auto& text : viewedScores) SetText(text, "");
  for (const auto& row : viewedStars) ColourRow(row, TolvanGlobalData::kNoScore);
}

void TolvanHighScorePanel::FillRows(const std::vector<HighScorePair>& entries) {
  // The name texts set the number of rows; rows beyond the entries stay as ClearRows left them.
  for (std::size_t i = 0; i < entries.size() && i < viewedNames.size(); ++i) {
    SetText(viewedNames[i], entries[i].UserName);
    // Rows are collected separately; a scene with fewer star rows or score texts than names
    // leaves those parts of the row out.
    if (i < viewedStars.size()) ColourRow(viewedStars[i], entries[i].HighScore);
    if (i < viewedScores.size()) SetText(viewedScores[i], std::to_string(entries[i].HighScore));
  }
}

void TolvanHighScorePanel::DrawRows() {
  ClearRows();
  // Sorts a copy, so globalList keeps the getter's order. The stable sort matters for ties: two
  // entries with 15 points stay in the order they came.
  std::vector<HighScorePair> sorted = globalList;
  std::stable_sort(
      sorted.begin(), sorted.end(),
      [](const HighScorePair& a, const HighScorePair& b) { return a.HighScore > b.HighScore; });
  FillRows(sorted);
}
