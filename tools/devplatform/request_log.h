#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace devplatform {

struct RequestLogEntry {
  std::string method;
  std::string path;  // without the query, which may carry credentials
  int status = 0;
};

// The most recent requests the server answered, for tests that count calls.
class RequestLog {
 public:
  static constexpr std::size_t kCapacity = 10000;

  void Add(RequestLogEntry entry);
  std::vector<RequestLogEntry> Entries() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<RequestLogEntry> entries_;
};

}  // namespace devplatform
