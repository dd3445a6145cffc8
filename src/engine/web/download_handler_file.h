#pragma once

#include <string>

#include "engine/web/download_handler.h"

namespace engine {

// Streams the body into a file next to the target and moves it into place only when the whole
// reply arrived with a 2xx status (temp file, fsync, rename), so a failed or partial download
// never replaces or tears an existing file.
class DownloadHandlerFile : public DownloadHandler {
 public:
  explicit DownloadHandlerFile(std::string path);
  ~DownloadHandlerFile() override;

  bool ReceiveData(const std::uint8_t* data, std::size_t length) override;
  void CompleteContent() override;
  void AbortContent() override;

  const std::string& Path() const { return path_; }
  std::size_t WrittenBytes() const { return written_; }

 private:
  bool OpenTemp();
  void CloseAndRemoveTemp();

  std::string path_;
  std::string tempPath_;
  int fd_ = -1;
  std::size_t written_ = 0;
};

}  // namespace engine
