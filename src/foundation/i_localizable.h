#pragma once

namespace Core::Gui {

// An element that shows localized content: the text table calls Localize after every load so the
// element fetches its texts again.
class ILocalizable {
 public:
  virtual ~ILocalizable() = default;
  virtual void Localize() = 0;
};

}  // namespace Core::Gui
