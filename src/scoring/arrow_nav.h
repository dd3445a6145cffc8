#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {
class Renderer;
class Scene;
class SceneObject;
}  // namespace engine

namespace Core {

// A three-dimensional arrow that hovers above a point: it bobs between about 2.5 and 3 units
// above it, grows with the learner's distance so it stays readable, and hides while the learner
// talks. Its head and body are copies of the navigator's templates, children of its object.
class NavigationArrow : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> arrowHead;
  engine::Ref<engine::SceneObject> arrowBody;
  engine::Vector3 point{0, 0, 0};
  bool hiddenForConversation = false;
  float yOffset = 0;
  // Vertical speed in units per second; the bob sets it.
  float tickChangeY = 0;
  float scaleDistance = 15;

  // Copies the templates (either may be missing) under the arrow's object.
  void CreateArrow(const engine::SceneObject* head, const engine::SceneObject* body);
  // Hovers above pos and shows.
  void SetPoint(const engine::Vector3& pos);
  void Hide();
  void SetVisible(bool visible);
  // Bobs, and hides during a conversation (showing again after one it hid for).
  void UpdateHeight();
  // Scales with the learner's distance beyond `scaleDistance`.
  void UpdateSize();
  // Whether the body's renderer is on (what the learner would see).
  bool IsVisible() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Renderer* HeadRenderer() const;
  engine::Renderer* BodyRenderer() const;
  void Place();
};

// The mission arrow: one main arrow that `SetPoint` and `Hide` drive, which with the navigator
// survives scene loads. The navigator is the hub's ArrowNav from its start, and registers with
// the hub of every scene loaded later that has none of its own, so mission items there still
// find their arrow.
class ArrowNav : public engine::Component {
 public:
  ~ArrowNav() override;

  // Scene settings: the arrow's models.
  engine::Ref<engine::SceneObject> arrowHead;
  engine::Ref<engine::SceneObject> arrowBody;

  std::vector<engine::Ref<NavigationArrow>> allArrows;
  engine::Ref<NavigationArrow> mainArrow;

  // A new arrow object made from the templates, at scale 20, kept in `allArrows`.
  NavigationArrow* AddArrow();
  // Act on the main arrow; nothing before the navigator has started.
  void SetPoint(const engine::Vector3& pos);
  void Hide();
  // Destroys the object of every arrow made so far that still exists.
  void DestroyArrows();

 protected:
  void Start() override;

 private:
  void RegisterWithHub(bool onlyWhenFree);
  int sceneLoadedId_ = 0;
};

}  // namespace Core
