#pragma once

#include <httplib.h>

#include <map>
#include <mutex>
#include <string>

#include "tests/support/loopback_server.h"

namespace testsupport {

// A loopback service whose answers a test sets per path: a status and a body, optionally after
// some 503 error pages first. A path with no answer gets 404 "BlobNotFound", as the content host
// answers a missing file. Requests are counted per path; a request with a "language" query value
// counts (and is answered) under "<path>@<language>" when an answer is set under that key.
class ScriptedService {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    int failuresFirst = 0;
  };

  ScriptedService();
  // Starts serving; false when no port could be bound.
  bool Start() { return server_.Start() > 0; }
  std::string Url(const std::string& path = "/") const { return server_.Url(path); }

  void Set(const std::string& key, Answer answer);
  void Remove(const std::string& key);
  int Hits(const std::string& key);
  // The "version" query value of the last request for the path (empty without one).
  std::string LastVersion(const std::string& path);

 private:
  void Answer_(const httplib::Request& req, httplib::Response& res);

  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::map<std::string, int> hits_;
  std::map<std::string, std::string> versions_;
  // Last, so that it is destroyed first: its workers stop and join before the maps they answer
  // from go. A request still in flight when a test ends (a login screen's ping, say) would
  // otherwise be answered from freed maps.
  LoopbackServer server_;
};

}  // namespace testsupport
