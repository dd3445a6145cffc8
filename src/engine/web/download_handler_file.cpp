/*
 * Streams a reply body to a temporary file, opened at the first chunk, and publishes it under the
 * target path on completion by flush, close and rename. fd_ is negative while nothing is open, and
 * a non-empty tempPath_ names a file still to be removed. Failed completions, aborts and
 * destruction end in CloseAndRemoveTemp, which does nothing once both are cleared.
 */
#include "engine/web/download_handler_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/debug.h"

namespace engine {
namespace {

std::string ErrnoText(const std::string& what, const std::string& path) {
  return what + " '" + path + "': " + std::strerror(errno);
}

}  // namespace

DownloadHandlerFile::DownloadHandlerFile(std::string path) : path_(std::move(path)) {}

DownloadHandlerFile::~DownloadHandlerFile() { CloseAndRemoveTemp(); }

bool DownloadHandlerFile::OpenTemp() {
  if (fd_ >= 0) return true;
  std::error_code ec;
  std::filesystem::path target(path_);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  if (ec) {
    Fail("Cannot create the folder of '" + path_ + "': " + ec.message());
    return false;
  }
  // Same folder as the target, because rename cannot cross file systems.
  std::string pattern = path_ + ".part-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = ::mkstemp(name.data());
  if (fd_ < 0) {
    Fail(ErrnoText("Cannot create a temporary file for", path_));
    return false;
  }
  tempPath_ = name.data();
  return true;
}

bool DownloadHandlerFile::ReceiveData(const std::uint8_t* data, std::size_t length) {
  if (!OpenTemp()) return false;
  // write may take fewer bytes than asked: 10 of 16 leaves 6 for the next round.
  while (length > 0) {
    ssize_t n = ::write(fd_, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(ErrnoText("Cannot write", tempPath_));
      return false;
    }
    data += n;
    length -= static_cast<std::size_t>(n);
    written_ += static_cast<std::size_t>(n);
  }
  return true;
}

void DownloadHandlerFile::CompleteContent() {
  // An empty body still produces an (empty) file.
  if (!Error().empty() || !OpenTemp()) {
    CloseAndRemoveTemp();
    return;
  }
  // The bytes must reach the disk before the new name does, or a crash could leave a torn target.
  if (::fsync(fd_) != 0) {
    Fail(ErrnoText("Cannot flush", tempPath_));
    CloseAndRemoveTemp();
    return;
  }
  ::close(fd_);
  // Cleared so that cleanup after a failed rename does not close the number a second time.
  fd_ = -1;
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    Fail(ErrnoText("Cannot move the download into place at", path_));
    CloseAndRemoveTemp();
    return;
  }
  tempPath_.clear();
  // Make the rename itself durable.
  std::filesystem::path parent = std::filesystem::path(path_).parent_path();
  int dir = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void DownloadHandlerFile::AbortContent() { CloseAndRemoveTemp(); }

void DownloadHandlerFile::CloseAndRemoveTemp() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    if (::unlink(tempPath_.c_str()) != 0 && errno != ENOENT) {
      Debug::LogWarning(ErrnoText("Could not remove the partial download", tempPath_));
    }
    tempPath_.clear();
  }
}

}  // namespace engine
