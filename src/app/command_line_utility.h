#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/promise/promise.h"

namespace Core {

// Named launch arguments: pairs of a name, "=" and a value, joined by "&", in a deep link the app
// was opened with or in a process argument. A name matches the whole text before a pair's first
// "=" (without regard to case) and the value is everything after that "=", so base64 values with
// their "=" padding come through whole. A deep link's address part (up to a "?" that comes before
// any "=") is not part of its pairs.
class CommandLineUtility {
 public:
  // With a current (non-empty) deep link, looks the name up in it only; otherwise in each process
  // argument in turn, the first match winning. Found: true and the value (which may be empty). Not
  // found: false and an empty value.
  static bool TryGetArg(std::string_view argName, std::string& argValue);
  // The value of one name in an argument text; nothing when the name is not there.
  static std::optional<std::string> GetArgumentValue(std::string_view arguments,
                                                     std::string_view argumentName);

  // The deep link set here, else the one the platform delivered at launch, else nothing.
  static std::optional<std::string> GetCurrentDeeplink();
  // Where a platform bridge hands over a deep link delivered while the app runs; nothing clears
  // the platform's launch link, which applies again once this is reset to nothing.
  static void UpdateCurrentDeeplink(std::optional<std::string> deeplink);

  // Resolves at the first check that sees a deep link, checking every 0.3 s of scaled time, and at
  // the latest at the fifth check. Each call waits on its own; an earlier wait is not cut short.
  static engine::Promise<void> WaitForDeeplink();

  // The text extra of the intent that started the app on Android. This platform has no intents:
  // always an empty text.
  static std::string GetAndroidExtra(std::string_view argName);

  static void Initialize() {}

  static constexpr float kDeeplinkCheckSeconds = 0.3f;
  static constexpr int kDeeplinkExtraChecks = 4;

 private:
  static inline std::optional<std::string> currentDeeplink_;
};

}  // namespace Core
