#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/engine.h"

namespace testsupport {

// Captures engine log lines while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    std::string text;
    engine::CallStack stackTrace;
    engine::LogLevel level;
  };
  const std::vector<Line>& Lines() const { return lines_; }
  // Lines at or above a level that contain `fragment`.
  int Count(engine::LogLevel atLeast, const std::string& fragment = {}) const;
  bool Contains(const std::string& fragment) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  bool consoleWasOn_;
  std::vector<Line> lines_;
};

// A fresh engine for every test: no scenes, time at zero, a private data folder.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Steps `frames` frames of `dt` seconds each.
  static void Frames(int frames, float dt = 1.0f / 60.0f);
  // Steps frames of `dt` until `done` holds after a frame, or `seconds` of real time pass. Between
  // frames it waits on the web requests in flight, so loopback servers get their turn.
  static bool RunFrames(const std::function<bool()>& done, double seconds = 15, float dt = 0.1f);

  LogCapture log;
  std::filesystem::path dataDir;
};

// A temporary folder removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
