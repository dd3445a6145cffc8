/*
 * Routes calls by name from the app to the one installed page and hands that page's answers back
 * to the app. The static HostPage functions share a single Bridge holding the page, the receiver
 * and the call log. CallFunction logs the name, then passes the current receiver into the page's
 * Call, which answers before it returns in the file-backed page. That page is built by Load and
 * Parse, then handed to Install.
 */
#include "engine/host/host_page.h"

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/resources/files.h"

namespace engine {
namespace {

struct Bridge {
  std::unique_ptr<HostPage> page;
  HostPage::Receiver receiver;
  std::vector<std::string> calls;
};

// Built on first use, so a call made during static initialisation still finds it ready.
Bridge& TheBridge() {
  static Bridge bridge;
  return bridge;
}

}  // namespace

HostPage* HostPage::Current() { return TheBridge().page.get(); }

void HostPage::Install(std::unique_ptr<HostPage> page) { TheBridge().page = std::move(page); }

void HostPage::SetReceiver(Receiver receiver) { TheBridge().receiver = std::move(receiver); }

bool HostPage::CallFunction(const std::string& name) {
  Bridge& bridge = TheBridge();
  // Logged before the page is looked up, so CallsMade also lists calls that reached no page or an
  // unknown function.
  bridge.calls.push_back(name);
  if (!bridge.page) {
    Debug::LogWarning("HostPage: no hosting page to call \"" + name + "\" on");
    return false;
  }
  // A copy: a receiver may set another one while the page answers.
  const Receiver receiver = bridge.receiver;
  if (!bridge.page->Call(name, receiver)) {
    Debug::LogWarning("HostPage: the hosting page has no function \"" + name + "\"");
    return false;
  }
  return true;
}

const std::vector<std::string>& HostPage::CallsMade() { return TheBridge().calls; }

void HostPage::ClearCallsMade() { TheBridge().calls.clear(); }

std::unique_ptr<HostPageFile> HostPageFile::Load(const std::string& path) {
  const auto text = Files::ReadAllText(path);
  if (!text) {
    Debug::LogError("HostPage: no page file: " + text.Error());
    return nullptr;
  }
  return Parse(*text, path);
}

std::unique_ptr<HostPageFile> HostPageFile::Parse(std::string_view text,
                                                  const std::string& source) {
  const auto document = nlohmann::json::parse(text, nullptr, false);
  // Each failed check logs its reason and returns null; a half-filled page is freed with its
  // unique_ptr.
  const auto refuse = [&](const std::string& why) {
    Debug::LogError("HostPage: " + source + " is no page file: " + why);
    return std::unique_ptr<HostPageFile>();
  };
  if (document.is_discarded() || !document.is_object()) return refuse("not a JSON object");
  auto page = std::unique_ptr<HostPageFile>(new HostPageFile());
  for (const auto& [name, value] : document.items()) {
    // This name is reserved for the setting, so a page cannot offer a function called that.
    if (name == "answerAfterCalls") {
      if (!value.is_number_integer() || value.get<int>() < 1) {
        return refuse("\"answerAfterCalls\" must be a whole number from 1");
      }
      page->answerAfterCalls_ = value.get<int>();
      continue;
    }
    if (!value.is_array()) return refuse("\"" + name + "\" must list its answers");
    Function function{name, {}, 0};
    for (const auto& answer : value) {
      if (!answer.is_array() || answer.size() != 2 || !answer[0].is_string() ||
          !answer[1].is_string()) {
        return refuse("an answer of \"" + name + "\" is not a pair of receiver and text");
      }
      function.answers.emplace_back(answer[0].get<std::string>(), answer[1].get<std::string>());
    }
    page->functions_.push_back(std::move(function));
  }
  return page;
}

bool HostPageFile::Call(const std::string& name, const Receiver& receiver) {
  for (Function& function : functions_) {
    if (function.name != name) continue;
    ++function.calls;
    // The count is kept per function, the threshold per page. With a threshold of 3, calls 1 and 2
    // succeed without an answer, and call 3 and later ones deliver the whole list.
    if (function.calls < answerAfterCalls_) return true;
    for (const auto& [to, text] : function.answers) {
      // An empty std::function throws when invoked, so it is tested first. An answer nobody takes
      // does not hold back those after it.
      if (!receiver || !receiver(to, text)) {
        Debug::LogWarning("HostPage: no receiver took \"" + to + "\" from \"" + name + "\"");
      }
    }
    return true;
  }
  return false;
}

}  // namespace engine
