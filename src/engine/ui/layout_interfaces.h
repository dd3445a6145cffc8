#pragma once

namespace engine::ui {

// What the layout system asks of a component that has a size of its own.
// Negative values mean "no opinion".
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual float minWidth() const { return 0; }
  virtual float preferredWidth() const { return 0; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return 0; }
  virtual float preferredHeight() const { return 0; }
  virtual float flexibleHeight() const { return -1; }
  virtual int layoutPriority() const { return 0; }
};

// A component that can take its object out of its parent's layout.
class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

}  // namespace engine::ui
