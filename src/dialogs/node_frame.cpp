/*
 * Chooses what a conversation shows next and tracks how long it has been shown. Factory filters
 * the candidate nodes by their requirements, thins out random ones, and builds either a text frame
 * for a single line or a selection frame for the player's choices. GetNextNodeFrameOrNull hands
 * the current node's children back to Factory, so the conversation advances frame by frame until a
 * null frame ends it. Elapsed time, timeline updates and the wait before the next node are all
 * measured from createdAt.
 */
#include "dialogs/node_frame.h"

#include <algorithm>

#include "app/brisdal_sim.h"
#include "app/settings.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/dialog_parser.h"
#include "dialogs/i_dialog_player.h"
#include "dialogs/models/dialog.h"
#include "dialogs/models/dialog_node.h"
#include "dialogs/requirement.h"
#include "dialogs/requirements_manager.h"
#include "dialogs/select_node_frame.h"
#include "dialogs/text_node_frame.h"
#include "dialogs/timeline.h"
#include "dialogs/timeline_player.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace Core::Dialogs {
namespace {

std::pair<char, char> Pair(NodeFrame::BracketType type) {
  switch (type) {
    case NodeFrame::BracketType::SquareBrackets:
      return {'[', ']'};
    case NodeFrame::BracketType::CurlyBraces:
      return {'{', '}'};
    case NodeFrame::BracketType::Chevrons:
      return {'<', '>'};
    case NodeFrame::BracketType::Parentheses:
      break;
  }
  return {'(', ')'};
}

// The dialog a node's requirement was written in (a grafted node's own), and the node.
std::string RequirementOwner(const Models::DialogNode& node, const DialogParser& parser) {
  std::string dialogName;
  if (const auto owning = node.OwningDialog()) {
    dialogName = owning->Name;
  } else if (parser.DialogBranch) {
    dialogName = parser.DialogBranch->Name;
  }
  return "dialog " + dialogName + ", node " + node.GetName();
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Blank text has to leave here, because substr throws when its start is npos.
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

// Without removeContents only the bracket characters go, each replaced by a space, so inner
// spacing can double. With it, each opening bracket is cut together with everything up to the
// nearest closing one.
std::string NodeFrame::RemoveBrackets(std::string_view text, BracketType bracketType,
                                      bool removeContents) {
  const auto [open, close] = Pair(bracketType);
  std::string result(text);
  if (!removeContents) {
    for (char& c : result) {
      if (c == open || c == close) c = ' ';
    }
    return Trim(result);
  }
  for (auto start = result.find(open); start != std::string::npos; start = result.find(open)) {
    const auto end = result.find(close, start + 1);
    // An opening bracket that is never closed ends the loop and stays in the text with all that
    // follows it.
    if (end == std::string::npos) break;
    std::size_t removeEnd = end + 1;
    // Keep one space where the bracketed part stood between two words.
    if (start > 0 && removeEnd < result.size() && result[start - 1] == ' ' &&
        result[removeEnd] == ' ') {
      // In "Hi (sad) Bob" the brackets stand at 3 and 7; removeEnd goes from 8 to 9 and the result
      // is "Hi Bob" with one space.
      ++removeEnd;
    }
    result.erase(start, removeEnd - start);
  }
  return Trim(result);
}

namespace {
// Above this many "random" lines a step still keeps more than two; a bound on authoring mistakes.
constexpr int kMaxRandomThinning = 100;
}  // namespace

NodeFrame::NodeFrame(DialogParser& parser) : Parser(&parser), createdAt(engine::Time::time()) {}

// Returns null when there are no nodes or none is eligible. Otherwise the listeners are told of
// the new frame before the caller receives it.
std::unique_ptr<NodeFrame> NodeFrame::Factory(DialogParser& parser, const NodeList& nodes) {
  if (nodes.empty()) {
    engine::Debug::Log("NodeFrame.Factory received 0 nodes - finishing conversation");
    return nullptr;
  }
  NodeList eligible = ConsiderRequirements(nodes, parser);
  if (eligible.empty()) {
    // A step that nothing passes cuts the conversation short: a broken dialog.
    engine::Debug::LogError("Found no suitable dialognodes. Requested dialog is " +
                            (parser.DialogBranch ? parser.DialogBranch->Name : std::string()));
    return nullptr;
  }

  NodeList randoms;
  for (const NodePtr& node : eligible) {
    if (node->HasTag("random", false)) randoms.push_back(node);
  }
  // Five tagged nodes lose three, drawn one at a time. Thinning stops at two, so it cannot empty
  // eligible, and front() below stays valid.
  for (int round = 0; randoms.size() > 2 && round < kMaxRandomThinning; ++round) {
    const int index = engine::Random::Range(0, static_cast<int>(randoms.size()));
    // Copied before the erase, which shifts later entries into this slot.
    const NodePtr drop = randoms[static_cast<std::size_t>(index)];
    randoms.erase(randoms.begin() + index);
    // randoms was filled from eligible, so find has a match here.
    eligible.erase(std::find(eligible.begin(), eligible.end(), drop));
  }

  const bool autoProgress = Settings::Instance().autoProgessPlayerDialog;
  // The first eligible node decides the kind of step. If it is not the player's, one such line is
  // drawn and any player nodes in the list are passed over. A lone player node is spoken as text
  // only when auto progress is on.
  if ((autoProgress && eligible.size() < 2) || !eligible.front()->IsPlayer) {
    NodePtr node =
        eligible.front()->IsPlayer ? eligible.front() : GetNpcNodeFromCollection(eligible);
    auto frame = std::make_unique<TextNodeFrame>(parser, std::move(node));
    parser.FireNodeFrameCreated(*frame);
    return frame;
  }
  NodeList players;
  for (const NodePtr& node : eligible) {
    if (node->IsPlayer) players.push_back(node);
  }
  auto frame = std::make_unique<SelectNodeFrame>(parser, players);
  // A listener that stops the event hides the selection, but the frame is still created and
  // returned.
  if (parser.FireNodeFrameCreated(*frame) == NODE_HANDLE::HANDLED_STOP) frame->Show = false;
  return frame;
}

// Keeps the order of the list. A node without a requirement passes, while one with a requirement
// needs a manager and a true result.
NodeFrame::NodeList NodeFrame::ConsiderRequirements(const NodeList& list, DialogParser& parser) {
  NodeList eligible;
  std::shared_ptr<RequirementsManager> manager;
  if (BrisdalSim* hub = BrisdalSim::Exists() ? BrisdalSim::Instance() : nullptr) {
    // The hub's manager is made on first use by whoever needs it first.
    if (!hub->RequirementsManager()) {
      hub->SetRequirementsManager(std::make_shared<RequirementsManager>());
    }
    manager = hub->RequirementsManager();
  }
  for (const NodePtr& node : list) {
    if (!node) continue;
    if (node->Requirement.Value.empty()) {
      eligible.push_back(node);
      continue;
    }
    // Has to precede the read of parser.CurrentNpc below, so that the requirement is judged
    // against this node's NPC. The parser is not switched back afterwards.
    parser.SetCurrentNpcTo(node->NPC.Name);
    if (!manager) {
      engine::Debug::LogWarning("No requirements manager; node " + node->GetName() +
                                " with a requirement is not eligible");
      continue;
    }
    manager->CurrentNPC = parser.CurrentNpc;
    manager->CurrentPlayer = parser.CurrentPlayer ? &parser.CurrentPlayer->PlayerModel() : nullptr;
    const std::shared_ptr<Requirement> requirement =
        manager->Compile(node->Requirement.Value, RequirementOwner(*node, parser));
    if (requirement && requirement->Evaluate()) {
      // A passing exclusive node discards those collected before it and ends the search: from a,
      // b, c with b exclusive, only b remains. If its requirement fails, it is merely left out.
      if (node->Requirement.Exclusive) {
        eligible.assign(1, node);
        break;
      }
      eligible.push_back(node);
    }
  }
  // The hub keeps this manager beyond the call, so the context is cleared to stop later
  // evaluations from seeing this step's NPC and player.
  if (manager) {
    manager->CurrentNPC = nullptr;
    manager->CurrentPlayer = nullptr;
    manager->CurrentDialog = nullptr;
  }
  return eligible;
}

// Null entries are skipped, and the result is null when the list holds only player nodes.
NodeFrame::NodePtr NodeFrame::GetNpcNodeFromCollection(const NodeList& nodes) {
  NodeList npcs;
  for (const NodePtr& node : nodes) {
    if (node && !node->IsPlayer) npcs.push_back(node);
  }
  if (npcs.empty()) return nullptr;
  return npcs[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(npcs.size())))];
}

// The comparison is strict: with a TTL of 3 and a start at 10, the next node is available only
// after 13, not at it. An active override holds it back however long that takes.
bool NodeFrame::IsNextNodeAvailable() const {
  return TTL < engine::Time::time() - createdAt && Active && !OverrideActive;
}

std::unique_ptr<NodeFrame> NodeFrame::GetNextNodeFrameOrNull() {
  // Cleared even if no frame follows, so GetTime returns 0 and IsNextNodeAvailable returns false
  // from here on.
  Active = false;
  if (!dialogNode) return nullptr;
  // A copy: the next frame may reshuffle this node's children in the shared model.
  const NodeList children = dialogNode->Children;
  return Factory(*Parser, children);
}

// Measures from createdAt directly instead of through GetTime, so the timeline position does not
// drop to 0 when the frame becomes inactive.
void NodeFrame::UpdateTimeline() {
  if (dialogNode && dialogNode->Meta.Timeline) {
    TimelinePlayer::Update(*dialogNode->Meta.Timeline,
                           static_cast<float>(engine::Time::time() - createdAt), *Parser,
                           dialogNode);
  }
}

// Looks only at whether children exist. Their requirements may still all fail, so false does not
// promise a next frame.
bool NodeFrame::IsLastNode() const { return !dialogNode || dialogNode->Children.empty(); }

float NodeFrame::GetTime() const {
  return Active ? static_cast<float>(engine::Time::time() - createdAt) : 0.0f;
}

// Fast dialogs and a missing audio manager both count as silence. Existence is checked before
// Instance is called.
bool NodeFrame::IsDialogAudioPlaying() const {
  if (Parser->FastDialogs || !AudioManager::Exists()) return false;
  return AudioManager::Instance().IsPlayingDialogPhrase();
}

// Restarts the clock instead of continuing it, so the TTL runs in full again and the timeline time
// returns to 0.
void NodeFrame::DoResume() { createdAt = engine::Time::time(); }

}  // namespace Core::Dialogs
