/*
 * Looks up named values in a deep link or, when there is none, in the launch arguments. Both are
 * read as name=value pairs joined by '&', and values are returned as written, without
 * percent-decoding. A link set by hand takes precedence over the one the application reports.
 * Waiting for a link is done by repeated delayed checks, not by an event.
 */
#include "app/command_line_utility.h"

#include <cctype>
#include <memory>

#include "engine/core/application.h"
#include "foundation/execute.h"

namespace Core {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter because tolower is undefined for negative values other than EOF, which a
    // plain char may hold.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// A deep link or page address carries its pairs in the query.
std::string_view PairsOf(std::string_view arguments) {
  const std::size_t question = arguments.find('?');
  if (question != std::string_view::npos && question < arguments.find('='))
    return arguments.substr(question + 1);
  return arguments;
}

struct DeeplinkWait {
  engine::Promise<void> promise;
  int count = 0;
};

void CheckDeeplink(const std::shared_ptr<DeeplinkWait>& wait) {
  auto deeplink = CommandLineUtility::GetCurrentDeeplink();
  // One first check plus at most kDeeplinkExtraChecks more. The promise then resolves even without
  // a link, so callers must look for one themselves.
  if ((!deeplink || deeplink->empty()) && wait->count < CommandLineUtility::kDeeplinkExtraChecks) {
    ++wait->count;
    Utilities::Execute::Delayed(CommandLineUtility::kDeeplinkCheckSeconds,
                                [wait] { CheckDeeplink(wait); });
    return;
  }
  wait->promise.Resolve();
}

}  // namespace

std::optional<std::string> CommandLineUtility::GetArgumentValue(std::string_view arguments,
                                                                std::string_view argumentName) {
  if (argumentName.empty()) return std::nullopt;
  std::string_view rest = PairsOf(arguments);
  while (true) {
    const std::size_t amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    const std::size_t equals = pair.find('=');
    // Splits at the first '=', so "a=b=c" gives "b=c". Pieces without '=' are skipped, and the
    // first match wins.
    if (equals != std::string_view::npos &&
        EqualsIgnoringCase(pair.substr(0, equals), argumentName))
      return std::string(pair.substr(equals + 1));
    if (amp == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(amp + 1);
  }
}

bool CommandLineUtility::TryGetArg(std::string_view argName, std::string& argValue) {
  argValue.clear();
  if (auto deeplink = GetCurrentDeeplink(); deeplink && !deeplink->empty()) {
    auto value = GetArgumentValue(*deeplink, argName);
    // A link that lacks the name ends the search; launch arguments are not tried.
    if (!value) return false;
    argValue = std::move(*value);
    return true;
  }
  for (const std::string& argument : engine::Application::launchArguments()) {
    if (auto value = GetArgumentValue(argument, argName)) {
      argValue = std::move(*value);
      return true;
    }
  }
  return false;
}

std::optional<std::string> CommandLineUtility::GetCurrentDeeplink() {
  // Even an empty string set here hides the application's address.
  if (currentDeeplink_) return currentDeeplink_;
  const std::string& delivered = engine::Application::absoluteURL();
  if (!delivered.empty()) return delivered;
  return std::nullopt;
}

void CommandLineUtility::UpdateCurrentDeeplink(std::optional<std::string> deeplink) {
  currentDeeplink_ = std::move(deeplink);
}

engine::Promise<void> CommandLineUtility::WaitForDeeplink() {
  auto wait = std::make_shared<DeeplinkWait>();
  Utilities::Execute::Delayed(kDeeplinkCheckSeconds, [wait] { CheckDeeplink(wait); });
  return wait->promise;
}

std::string CommandLineUtility::GetAndroidExtra(std::string_view /*argName*/) { return {}; }

}  // namespace Core
