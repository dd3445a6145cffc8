/*
 * Answers GET and POST requests with replies the test has set by path, through one shared handler.
 * Server threads reply while the test sets answers and reads counts, so each method locks mutex_
 * before touching the maps.
 */
#include "tests/support/scripted_service.h"

namespace testsupport {

ScriptedService::ScriptedService() {
  const auto answer = [this](const httplib::Request& req, httplib::Response& res) {
    Answer_(req, res);
  };
  server_.Server().Get(R"(/(.*))", answer);
  server_.Server().Post(R"(/(.*))", answer);
}

void ScriptedService::Answer_(const httplib::Request& req, httplib::Response& res) {
  std::lock_guard lock(mutex_);
  std::string key = req.path;
  if (req.has_param("language")) {
    // With language=de, "/a" becomes "/a@de" if that answer is set; otherwise the plain path is
    // used.
    const std::string byLanguage = key + "@" + req.get_param_value("language");
    if (answers_.count(byLanguage) > 0) key = byLanguage;
  }
  // Counted before the lookup, so 404 and 503 replies are hits too, under the key chosen above.
  ++hits_[key];
  versions_[req.path] = req.has_param("version") ? req.get_param_value("version") : "";
  auto it = answers_.find(key);
  if (it == answers_.end()) {
    res.status = 404;
    res.set_content("BlobNotFound", "text/plain");
    return;
  }
  if (it->second.failuresFirst > 0) {
    // Starting at 2, two requests get 503 and the third gets the set answer.
    --it->second.failuresFirst;
    res.status = 503;
    res.set_content("<html>busy</html>", "text/html");
    return;
  }
  res.status = it->second.status;
  res.set_content(it->second.body, "application/octet-stream");
}

void ScriptedService::Set(const std::string& key, Answer answer) {
  std::lock_guard lock(mutex_);
  answers_[key] = std::move(answer);
}

void ScriptedService::Remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  answers_.erase(key);
}

int ScriptedService::Hits(const std::string& key) {
  std::lock_guard lock(mutex_);
  return hits_[key];
}

std::string ScriptedService::LastVersion(const std::string& path) {
  std::lock_guard lock(mutex_);
  return versions_[path];
}

}  // namespace testsupport
