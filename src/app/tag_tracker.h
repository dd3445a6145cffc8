#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/message.h"
#include "engine/core/routine.h"
#include "foundation/highlander.h"

namespace Core {

// Reports dialog tags "track:<tag>[:<value>]" to the legacy score server (one GET each, reply not
// read) and announces each on the bus as TRACKED_TAG with the texts [context, tag, value]. Only a
// scene that holds the component tracks tags; nothing creates one on demand.
class TagTracker : public Utilities::Highlander<TagTracker> {
 public:
  static constexpr const char* kTrackPrefix = "track:";

  // Names the context of a tracked tag. Without one set, the context is the name of the node the
  // dialog runner is processing ("D{0}N{1}"), and empty outside a dialog.
  using ContextProvider = std::function<std::string()>;
  static void SetContextProvider(ContextProvider provider);

  // The request address: every query value percent-encoded, so a tag or value holding "&", "="
  // or blanks stays one value.
  static std::string TrackUrl(const std::string& scoreDbUrl, int playthroughId,
                              const std::string& context, const std::string& tag,
                              const std::string& value);

  void OnAwake() override;
  void DialogTagHandler(const MessageSystem::MessageData& tag);
  void Track(const std::string& context, const std::string& tag, const std::string& value);

 private:
  engine::Routine SendTrack(std::string context, std::string tag, std::string value);
};

}  // namespace Core
