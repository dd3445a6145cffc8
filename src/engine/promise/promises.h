#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class PromiseState { Pending, Resolved, Rejected };

// Identity of a promise, as reported with an unhandled rejection.
struct PromiseInfo {
  uint64_t id = 0;
  std::string name;
};

struct UnhandledRejection {
  std::exception_ptr exception;
  // The promise the chain ended on, when the rejection came from one.
  std::optional<PromiseInfo> sender;
};

// Library-wide parts of the promises: ids and the unhandled-rejection event.
// Main thread only, like the promises themselves.
class Promises {
 public:
  using UnhandledRejectionListener = std::function<void(const UnhandledRejection&)>;

  // The event raised by a terminating Done() whose chain was rejected. With
  // no listener the rejection is logged as an error, so it is never silent.
  static int AddUnhandledRejectionListener(UnhandledRejectionListener listener);
  static void RemoveUnhandledRejectionListener(int id);
  static void ClearUnhandledRejectionListeners();
  static void RaiseUnhandledRejection(std::exception_ptr exception,
                                      std::optional<PromiseInfo> sender);

  // what() of the exception, or a fixed text for non-standard ones.
  static std::string Message(const std::exception_ptr& exception);
  // The dynamic type of the exception, demangled ("std::runtime_error");
  // empty for a null pointer or a non-standard exception.
  static std::string TypeName(const std::exception_ptr& exception);
  static const char* StateName(PromiseState state);
  static uint64_t NextId();
};

}  // namespace engine
