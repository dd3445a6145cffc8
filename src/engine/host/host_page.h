#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The web page that hosts the browser build. The app calls the page's functions by name, without
// arguments; the page answers by calling receivers of the app by name with one text argument each.
// There is no page headless: a stand-in (HostPageFile, or a test's own) is installed in its place,
// and without one a call reaches nothing and says so. Main thread only.
class HostPage {
 public:
  // Hands one text to the app's receiver of that name; false when no receiver took it.
  using Receiver = std::function<bool(std::string_view receiver, std::string_view text)>;

  virtual ~HostPage() = default;

  // Runs the page's function `name`; false when the page has none of that name.
  virtual bool Call(const std::string& name, const Receiver& receiver) = 0;

  // The page the app talks to; null while none is installed.
  static HostPage* Current();
  static void Install(std::unique_ptr<HostPage> page);
  static void Uninstall() { Install(nullptr); }

  // Where the page's answers go: the session's receivers, set by whoever owns them.
  static void SetReceiver(Receiver receiver);

  // Calls a page function; false (and a warning) without a page or when the page lacks it.
  static bool CallFunction(const std::string& name);
  // The names of the functions called so far, in order (for tests and the log view).
  static const std::vector<std::string>& CallsMade();
  static void ClearCallsMade();
};

// A stand-in page read from a small JSON file given at launch: each member is a function the page
// offers, holding the receiver calls it answers with, in order:
//   {"GetPlayerId": [["userid", "12"], ["companyid", "1"], ["scheduleid", "7813"]],
//    "RemoveLeavePageWarning": []}
// "answerAfterCalls" (a number, default 1) lets a function answer only from its n-th call on, as
// a page that is still loading does.
class HostPageFile : public HostPage {
 public:
  // Null (and an error naming the file and its fault) when the file cannot be read or is not
  // such a document.
  static std::unique_ptr<HostPageFile> Load(const std::string& path);
  // The same from the document's text; `source` names it in log lines.
  static std::unique_ptr<HostPageFile> Parse(std::string_view text, const std::string& source);

  bool Call(const std::string& name, const Receiver& receiver) override;

 private:
  struct Function {
    std::string name;
    std::vector<std::pair<std::string, std::string>> answers;
    int calls = 0;
  };
  std::vector<Function> functions_;
  int answerAfterCalls_ = 1;
};

}  // namespace engine
