#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}

namespace Core {

// The icons above a character: each direct child is one icon, addressed by its name. All start
// hidden.
class CharacterIcons : public engine::Component {
 public:
  static constexpr const char* WANT_INTERACTION = "want_interaction";
  static constexpr const char* DONT_TALK = "dont_talk";
  static constexpr const char* TALK = "talk";
  static constexpr const char* THUMB_UP = "thumb_up";
  static constexpr const char* THUMB_DOWN = "thumb_down";

  // Shows or hides the child of that name; an unknown name changes nothing. On a hidden icon
  // object the change is made all the same, after a warning that it may not be seen.
  void ShowIcon(const std::string& iconName, bool show);

 protected:
  void Awake() override;
};

// A named icon object; kept for scenes that list icons by name.
struct CharacterIcon {
  std::string name;
  engine::Ref<engine::SceneObject> icon;
};

}  // namespace Core
