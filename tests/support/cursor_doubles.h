#pragma once

#include <memory>
#include <string>
#include <vector>

#include "player/cursor_data.h"
#include "player/pointer.h"

namespace testsupport {

// A drawing handler of the pointer's cursor stack that writes what it is asked to draw:
// "set <sprite name>" ("set none" for no image) and "reset".
class CursorJournal : public Core::Pointer::ICursorChangeHandler {
 public:
  void SetCursor(const Core::CursorDataPtr& cursor) override {
    calls.push_back("set " + (cursor && cursor->Sprite() ? cursor->Sprite()->name : "none"));
  }
  void ResetCursor() override { calls.push_back("reset"); }
  std::vector<std::string> calls;
};

// A sprite of that name.
inline engine::SpritePtr NamedSprite(const std::string& name) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  return sprite;
}

// A cursor image of a sprite of that name.
inline Core::CursorDataPtr NamedCursor(const std::string& name) {
  return std::make_shared<Core::CursorData>(NamedSprite(name));
}

}  // namespace testsupport
