#pragma once

namespace engine {
class SceneObject;
}

namespace engine::ui {

// Feeds a recycling list: how many rows, the kind of each row, and a filled
// row for an index. `existing` is a recycled row of the same kind to refill,
// or null: then the filler makes a new row (usually from a template) and
// returns it.
class IContentFiller {
 public:
  virtual ~IContentFiller() = default;
  virtual int GetItemCount() = 0;
  virtual int GetItemType(int index) = 0;
  virtual SceneObject* GetListItem(int index, int itemType, SceneObject* existing) = 0;
};

}  // namespace engine::ui
