/*
 * Picks a picture by using the level as an index, and falls back within the list, with a single
 * warning, when the index is outside it.
 */
#include "ui/widgets/level_picture.h"

#include "engine/core/debug.h"

namespace Core::Gui {

engine::SpritePtr LevelPicture(const std::vector<engine::SpritePtr>& pictures, int level,
                               const std::string& what, const engine::Object* owner, bool& warned) {
  // Levels count from zero: of three pictures, level 2 is the last one.
  if (level >= 0 && static_cast<std::size_t>(level) < pictures.size()) {
    return pictures[static_cast<std::size_t>(level)];
  }
  // The caller keeps this flag between calls, which is what limits the warning to one.
  if (!warned) {
    warned = true;
    engine::Debug::LogWarning(
        what + " has " + std::to_string(pictures.size()) + " pictures, none for level " +
            std::to_string(level) +
            (pictures.empty() ? "; it shows none" : "; it shows its highest instead"),
        owner);
  }
  if (pictures.empty() || level < 0) return pictures.empty() ? nullptr : pictures.front();
  return pictures.back();
}

}  // namespace Core::Gui
