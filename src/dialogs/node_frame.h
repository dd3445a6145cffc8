#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Core::Dialogs {

class DialogParser;
namespace Models {
class DialogNode;
}

// The frame of one step of a running conversation: which of the step's candidates are eligible,
// whether it is a line shown for a while or a choice, and when the next step may follow. Times are
// on the scaled game clock. The text helper below is what the dialog views use to strip markup
// from phrases.
class NodeFrame {
 public:
  using NodePtr = std::shared_ptr<Models::DialogNode>;
  using NodeList = std::vector<NodePtr>;

  enum class BracketType : std::int32_t {
    Parentheses = 0,
    SquareBrackets = 1,
    CurlyBraces = 2,
    Chevrons = 3
  };

  // With removeContents, every bracketed part goes (and one of two spaces it leaves between
  // words); without, the brackets become spaces. The result is trimmed.
  static std::string RemoveBrackets(std::string_view text, BracketType bracketType,
                                    bool removeContents);

  virtual ~NodeFrame() = default;

  // The frame for a step; null ends the conversation.
  static std::unique_ptr<NodeFrame> Factory(DialogParser& parser, const NodeList& nodes);
  // The eligible nodes of a step, in order; the model is not changed.
  static NodeList ConsiderRequirements(const NodeList& list, DialogParser& parser);
  // A uniformly drawn NPC line of the list; null when it holds none.
  static NodePtr GetNpcNodeFromCollection(const NodeList& nodes);

  virtual bool IsNextNodeAvailable() const;
  virtual void ShowFrame() = 0;
  virtual void Close() = 0;
  virtual std::unique_ptr<NodeFrame> GetNextNodeFrameOrNull();
  virtual void UpdateTimeline();

  // The frame's node has no children.
  bool IsLastNode() const;
  // Seconds since createdAt while active, else 0.
  float GetTime() const;
  // A dialog voice plays or is being fetched, and fast mode is off.
  bool IsDialogAudioPlaying() const;
  void DoResume();
  void Update() { UpdateTimeline(); }

  const NodePtr& Node() const { return dialogNode; }

  bool OverrideActive = false;
  float TTL = 0.0f;
  bool TTLOverride = false;
  DialogParser* Parser = nullptr;
  bool Show = true;
  bool Active = false;

 protected:
  explicit NodeFrame(DialogParser& parser);

  NodePtr dialogNode;
  double createdAt = 0.0;
};

}  // namespace Core::Dialogs
