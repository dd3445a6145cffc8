#include "dialogs/models/dialog_storage.h"

#include <algorithm>
#include <cstring>

namespace Core::Dialogs::Models {
namespace {

constexpr std::size_t kFirstBlock = 16 * 1024;
constexpr std::size_t kLargestBlock = 4 * 1024 * 1024;

// The innermost debit of this thread. Initial-exec: read on every object let go, it must cost a
// load, not a call.
[[gnu::tls_model("initial-exec")]] thread_local DialogStorage::Debit* t_debit = nullptr;

}  // namespace

DialogStorage::Debit::Debit(DialogStorage& storage) noexcept
    : storage_(&storage), outer_(std::exchange(t_debit, this)) {}

DialogStorage::Debit::~Debit() {
  t_debit = outer_;
  if (count_) storage_->Drop(count_);
}

void DialogStorage::Release(DialogStorage* storage) noexcept {
  // Only the innermost debit counts; objects of other storages go one by one.
  if (Debit* debit = t_debit; debit && debit->storage_ == storage) {
    ++debit->count_;
  } else {
    storage->Drop();
  }
}

void DialogStorage::Reserve(std::size_t bytes) {
  if (block_ || bytes <= kFirstBlock) return;
  blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
  block_ = blocks_.back().get();
  capacity_ = bytes;
  used_ = 0;
}

const char* DialogStorage::CopyDocument(std::string_view text) {
  // The nodes read from a document take about as much room as it: the same block serves them.
  const std::size_t textRoom = (text.size() + kDocumentPadding + 15) & ~std::size_t{15};
  const std::size_t nodeRoom = std::max(kFirstBlock, text.size());
  auto block = std::make_unique_for_overwrite<std::byte[]>(textRoom + nodeRoom);
  char* copy = reinterpret_cast<char*>(block.get());
  std::memcpy(copy, text.data(), text.size());
  std::memset(copy + text.size(), 0, kDocumentPadding);
  if (capacity_ - used_ < nodeRoom) {
    block_ = block.get() + textRoom;
    capacity_ = nodeRoom;
    used_ = 0;
  }
  blocks_.push_back(std::move(block));
  document_ = std::string_view(copy, text.size());
  return copy;
}

// A new block is aligned for every fundamental type, which is all the model holds.
void* DialogStorage::AllocateInNewBlock(std::size_t bytes) {
  // Each block doubles the last, so a large library needs few of them.
  const std::size_t grown = std::min(std::max(capacity_ * 2, kFirstBlock), kLargestBlock);
  const std::size_t size = std::max(grown, bytes);
  blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
  block_ = blocks_.back().get();
  capacity_ = size;
  used_ = bytes;
  return block_;
}

}  // namespace Core::Dialogs::Models
