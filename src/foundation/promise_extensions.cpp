/*
 * Reports promise rejections that nobody handled and joins promises into one. At most one listener
 * is registered at a time; it passes each rejection to PromiseOnUnhandledException, which logs a
 * warning and then the exception itself.
 */
#include "foundation/promise_extensions.h"

#include "engine/core/debug.h"
#include "foundation/reflection_utility.h"

namespace Core::Utilities {

namespace {
int g_listenerId = 0;  // 0: not listening
}  // namespace

void PromiseExtensions::AutoListenToUnhandledExceptions() {
  if (g_listenerId != 0) return;
  // The id is kept because removal needs it, and a non-zero id is what blocks a second
  // registration.
  g_listenerId = engine::Promises::AddUnhandledRejectionListener(
      [](const engine::UnhandledRejection& rejection) { PromiseOnUnhandledException(rejection); });
}

void PromiseExtensions::StopListeningToUnhandledExceptions() {
  if (g_listenerId == 0) return;
  engine::Promises::RemoveUnhandledRejectionListener(g_listenerId);
  // Back to 0, so that listening can be started again later.
  g_listenerId = 0;
}

void PromiseExtensions::PromiseOnUnhandledException(const engine::UnhandledRejection& rejection) {
  std::string message = "Uncaught exception of type " +
                        Reflection::ReflectionUtility::GetShortTypeName(rejection.exception);
  if (rejection.sender && !rejection.sender->name.empty()) {
    message += " within promise '" + rejection.sender->name + "', exception log follows.";
  } else {
    message += " within an unnamed promise.";
  }
  engine::Debug::LogWarning(message);
  if (!rejection.exception) return;
  // Rethrowing makes the stored exception the current one, which LogCurrentException needs; the
  // catch-all keeps it from leaving the listener.
  try {
    std::rethrow_exception(rejection.exception);
  } catch (...) {
    engine::Debug::LogCurrentException("promise");
  }
}

engine::Promise<void> PromiseExtensions::And(const engine::Promise<void>& promise,
                                             const engine::Promise<void>& other) {
  return engine::Promise<void>::All({promise, other});
}

engine::Promise<void> PromiseExtensions::And(const engine::Promise<void>& head,
                                             const std::vector<engine::Promise<void>>& others) {
  // The sequence is lazy, so ToVector walks it once to get the list All takes.
  return engine::Promise<void>::All(Prepend(head, others).ToVector());
}

}  // namespace Core::Utilities
