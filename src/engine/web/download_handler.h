#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Receives a reply body. The base keeps the bytes in memory (the plain buffer kind); the other
// kinds derive from it, and so can project code with a handler of its own.
class DownloadHandler {
 public:
  DownloadHandler() = default;
  DownloadHandler(const DownloadHandler&) = delete;
  DownloadHandler& operator=(const DownloadHandler&) = delete;
  virtual ~DownloadHandler() = default;

  // Called with each piece of the body as it arrives; returning false stops the transfer.
  virtual bool ReceiveData(const std::uint8_t* data, std::size_t length);
  // Called once the whole body of a successful (2xx) reply has arrived. A handler that cannot
  // use it calls Fail(); the request then ends with a data-processing error.
  virtual void CompleteContent() {}
  // Called instead of CompleteContent when the transfer failed, was aborted, or the reply was
  // an HTTP error: a handler with side effects undoes them here.
  virtual void AbortContent() {}

  const std::vector<std::uint8_t>& Data() const { return data_; }
  // The body as text, exactly as received.
  std::string Text() const;
  // The body as text without a leading UTF-8 byte-order mark.
  std::string TextWithoutBom() const;
  bool IsDone() const { return done_; }
  const std::string& Error() const { return error_; }

  // Used by the request; not for callers.
  void Finish(bool success);
  void ReleaseData();

 protected:
  void Fail(std::string error) { error_ = std::move(error); }
  std::vector<std::uint8_t> data_;

 private:
  std::string error_;
  bool done_ = false;
};

}  // namespace engine
