/*
 * Keeps a bounded request history behind one mutex: adding past kCapacity drops the oldest
 * entries, and readers get a copy to walk without the lock.
 */
#include "devplatform/request_log.h"

namespace devplatform {

void RequestLog::Add(RequestLogEntry entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back(std::move(entry));
  while (entries_.size() > kCapacity) entries_.pop_front();
}

std::vector<RequestLogEntry> RequestLog::Entries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {entries_.begin(), entries_.end()};
}

void RequestLog::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.clear();
}

}  // namespace devplatform
