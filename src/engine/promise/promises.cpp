/*
 * Holds the process-wide list of unhandled-rejection listeners and delivers each rejection to
 * them, falling back to the error log when there are none. It also turns exception pointers into
 * text by rethrowing them, and hands out promise ids. The list has no lock, so its calls must stay
 * on one thread.
 */
#include "engine/promise/promises.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/debug.h"

namespace engine {
namespace {

struct Listeners {
  int nextId = 1;
  std::vector<std::pair<int, Promises::UnhandledRejectionListener>> list;
};

// Built on first use, so a listener can be added even during the static initialisation of another
// source file.
Listeners& Registry() {
  static Listeners listeners;
  return listeners;
}

}  // namespace

int Promises::AddUnhandledRejectionListener(UnhandledRejectionListener listener) {
  // Ids start at 1, so 0 tells the caller that nothing was added, and removing id 0 matches no
  // entry.
  if (!listener) return 0;
  Listeners& r = Registry();
  int id = r.nextId++;
  r.list.emplace_back(id, std::move(listener));
  return id;
}

void Promises::RemoveUnhandledRejectionListener(int id) {
  auto& list = Registry().list;
  std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
}

void Promises::ClearUnhandledRejectionListeners() { Registry().list.clear(); }

void Promises::RaiseUnhandledRejection(std::exception_ptr exception,
                                       std::optional<PromiseInfo> sender) {
  UnhandledRejection event{std::move(exception), std::move(sender)};
  // A copy, so listeners may unsubscribe while being called.
  auto listeners = Registry().list;
  if (listeners.empty()) {
    std::string where = event.sender && !event.sender->name.empty()
                            ? " in promise '" + event.sender->name + "'"
                            : std::string(" in an unnamed promise");
    Debug::LogError("Unhandled promise rejection" + where + ": " + Message(event.exception));
    return;
  }
  // Each call is guarded separately, so a listener that throws is logged and neither stops the
  // ones after it nor throws into the code that raised the rejection.
  for (const auto& [id, listener] : listeners) {
    try {
      listener(event);
    } catch (...) {
      Debug::LogCurrentException("unhandled-rejection listener");
    }
  }
}

std::string Promises::Message(const std::exception_ptr& exception) {
  if (!exception) return "no exception";
  try {
    // An exception_ptr cannot be inspected directly; rethrowing it and catching by type is the way
    // to reach the object.
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "non-standard exception";
  }
}

std::string Promises::TypeName(const std::exception_ptr& exception) {
  if (!exception) return {};
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    // The catch is by reference to a polymorphic base, so typeid gives the type actually thrown,
    // not std::exception.
    const char* mangled = typeid(e).name();
    int status = 0;
    // The demangler returns memory from malloc, hence std::free as the deleter. If it fails, the
    // raw name is returned instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
  } catch (...) {
    return {};
  }
}

const char* Promises::StateName(PromiseState state) {
  switch (state) {
    case PromiseState::Pending:
      return "Pending";
    case PromiseState::Resolved:
      return "Resolved";
    case PromiseState::Rejected:
      return "Rejected";
  }
  // Reached only by a value outside the enumerators, such as a bad cast.
  return "Unknown";
}

uint64_t Promises::NextId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

}  // namespace engine
