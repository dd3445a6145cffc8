#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace devplatform {

// The test switches: fail the next requests with a status, drop their connections (before the
// request is handled, or after it was handled so that only the answer is lost), or answer every
// request late. Each switch may be limited to paths that begin with a prefix. Called from
// the server's worker threads and from tests at the same time.
class FaultInjector {
 public:
  enum class Action { None, Fail, Drop, DropAfterHandling };
  struct Decision {
    Action action = Action::None;
    int status = 0;
    std::chrono::milliseconds delay{0};
  };

  // Longest delay a request is held, so a forgotten switch cannot hang a test run for long.
  static constexpr std::chrono::milliseconds kMaxDelay{60000};

  void FailNext(int count, int status, const std::string& pathPrefix = {});
  void DropNext(int count, const std::string& pathPrefix = {}, bool afterHandling = false);
  void SetDelay(std::chrono::milliseconds delay, const std::string& pathPrefix = {});
  void Clear();

  // What to do with one request for `path`; consumes one count of the switch that applies.
  // Dropping wins over failing.
  Decision Next(const std::string& path);

  // Waits `delay`, or less when Interrupt() is called; false when interrupted.
  bool Sleep(std::chrono::milliseconds delay);
  // Wakes every sleeping request and keeps later ones from sleeping (used while stopping).
  void Interrupt();
  void Resume();

 private:
  struct Counter {
    int remaining = 0;
    int status = 0;
    std::string prefix;
    bool afterHandling = false;
  };
  static bool Applies(const std::string& prefix, const std::string& path);

  std::mutex mutex_;
  std::condition_variable wake_;
  Counter fail_;
  Counter drop_;
  std::chrono::milliseconds delay_{0};
  std::string delayPrefix_;
  bool interrupted_ = false;
};

}  // namespace devplatform
