/*
 * Gives read and write access to a message's two texts, independent of their storage.
 */
#pragma once

#include <string>

namespace Core::Gui {

// A title-and-body text.
class IMessage {
 public:
  virtual ~IMessage() = default;
  // Returned by value, so a later SetTitle leaves texts already fetched unchanged.
  virtual std::string Title() const = 0;
  virtual void SetTitle(const std::string& value) = 0;
  virtual std::string Body() const = 0;
  virtual void SetBody(const std::string& value) = 0;
};

}  // namespace Core::Gui
