#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace Core::Utilities {

// Downloads several text files one after the other and hands them over together, keyed by
// address. The first failed download stops the rest: OnFail runs, and OnLoaded still receives
// the texts fetched before the failure.
class TextStreamer : public engine::Component {
 public:
  using Texts = std::map<std::string, std::string>;

  std::function<void(const Texts&)> OnLoaded;
  std::function<void()> OnFail;

  TextStreamer() = default;
  // A copy carries no callbacks and no download.
  TextStreamer(const TextStreamer& other) : engine::Component(other) {}

  // Stores onFail as OnFail and starts the downloads on this component.
  void DoLoad(std::vector<std::string> addresses, std::function<void()> onFail);

 private:
  engine::Routine Download(std::vector<std::string> addresses);
  void ReportMissingHandler() const;
};

}  // namespace Core::Utilities
