/*
 * Turns dialog tags that start with "track:" into score server requests and TRACKED_TAG messages.
 * OnAwake subscribes DialogTagHandler, which finds the context, splits the text and calls Track.
 * Track starts SendTrack as a routine and then announces the tag. The context provider is shared
 * by the whole process and does not belong to a component.
 */
#include "app/tag_tracker.h"

#include <memory>
#include <string_view>

#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/dialog_parser.h"
#include "dialogs/models/dialog_node.h"
#include "engine/core/type_registry.h"
#include "engine/web/web_request.h"
#include "engine/web/web_utility.h"

namespace Core {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<TagTracker>("Core.TagTracker");
  return true;
}();

TagTracker::ContextProvider& Provider() {
  // Built on first use, so a provider can be set before any component exists.
  static TagTracker::ContextProvider provider;
  return provider;
}

// The pieces of the text between the ":" separators, empty pieces included.
std::vector<std::string> SplitAtColons(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = text.find(':', start);
    if (colon == std::string::npos) {
      // Reached for every text, so there is at least one piece: "track:" gives "track" and an
      // empty one.
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, colon - start));
    start = colon + 1;
  }
}

// The name of the node the dialog runner is processing; empty outside a dialog.
std::string CurrentNodeName() {
  // Outside a dialog there may be no manager, no parser or no current node; each case ends in an
  // empty name.
  if (!Dialogs::DialogManager::Exists()) return {};
  const Dialogs::DialogParser* parser = Dialogs::DialogManager::Instance().Parser();
  if (!parser) return {};
  const auto node = parser->GetCurrentDialogNode();
  return node ? node->GetName() : std::string();
}

}  // namespace

void TagTracker::SetContextProvider(ContextProvider provider) { Provider() = std::move(provider); }

std::string TagTracker::TrackUrl(const std::string& scoreDbUrl, int playthroughId,
                                 const std::string& context, const std::string& tag,
                                 const std::string& value) {
  using engine::WebUtility;
  // The path is appended directly, so scoreDbUrl has to end in a slash.
  return scoreDbUrl + "sim/track?playthroughId=" + std::to_string(playthroughId) +
         "&context=" + WebUtility::EscapeUrl(context) + "&tag=" + WebUtility::EscapeUrl(tag) +
         "&value=" + WebUtility::EscapeUrl(value);
}

void TagTracker::OnAwake() {
  DataCarrier::Instance().MessageBus().Register(
      MessageSystem::Message::Type::DIALOG_TAG,
      MessageSystem::MessageListener::Member(this, &TagTracker::DialogTagHandler));
}

void TagTracker::DialogTagHandler(const MessageSystem::MessageData& tag) {
  const std::string* text = std::any_cast<std::string>(&tag);
  // The pointer form of any_cast yields null for another payload type instead of throwing. The 6
  // is the length of kTrackPrefix, and the two must change together.
  if (!text || std::string_view(*text).substr(0, 6) != kTrackPrefix) return;
  const std::string context = Provider() ? Provider()() : CurrentNodeName();
  const std::vector<std::string> pieces = SplitAtColons(*text);
  // pieces[0] is the word "track". Pieces after the third are dropped: "track:door:open:extra"
  // gives "door" and "open".
  const std::string name = pieces.size() > 1 ? pieces[1] : std::string();
  const std::string value = pieces.size() > 2 ? pieces[2] : std::string();
  Track(context, name, value);
}

void TagTracker::Track(const std::string& context, const std::string& tag,
                       const std::string& value) {
  StartRoutine(SendTrack(context, tag, value), "TagTracker.Track");
  // Sent without waiting for the reply, so listeners hear of the tag even if the request fails.
  DataCarrier::Instance().MessageBus().SendMessage(
      MessageSystem::Message::Type::TRACKED_TAG,
      MessageSystem::MessageData(std::vector<std::string>{context, tag, value}));
}

// The texts are taken by value because the routine can outlive the strings Track was given by
// reference.
engine::Routine TagTracker::SendTrack(std::string context, std::string tag, std::string value) {
  std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(
      TrackUrl(JSMediator::URLScoreDB(), DataCarrier::playthroughId, context, tag, value));
  request->Send();
  // Suspending here keeps the routine's own reference to the request until it is done.
  co_await engine::WaitUntilDone(request);
}

}  // namespace Core
