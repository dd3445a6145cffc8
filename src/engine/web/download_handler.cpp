/*
 * Gathers the body piece by piece and ends with exactly one of the two completion callbacks.
 */
#include "engine/web/download_handler.h"

namespace engine {

bool DownloadHandler::ReceiveData(const std::uint8_t* data, std::size_t length) {
  data_.insert(data_.end(), data, data + length);
  return true;
}

std::string DownloadHandler::Text() const {
  return std::string(reinterpret_cast<const char*>(data_.data()), data_.size());
}

std::string DownloadHandler::TextWithoutBom() const {
  // The length is checked first, so a body under three bytes is not indexed past its end.
  std::size_t skip =
      (data_.size() >= 3 && data_[0] == 0xEF && data_[1] == 0xBB && data_[2] == 0xBF) ? 3 : 0;
  return std::string(reinterpret_cast<const char*>(data_.data()) + skip, data_.size() - skip);
}

void DownloadHandler::Finish(bool success) {
  if (done_) return;
  done_ = true;
  if (success) {
    CompleteContent();
  } else {
    AbortContent();
  }
}

void DownloadHandler::ReleaseData() {
  // Clearing alone keeps the capacity; the second call asks for the memory back.
  data_.clear();
  data_.shrink_to_fit();
}

}  // namespace engine
