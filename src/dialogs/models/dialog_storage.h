#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace Core::Dialogs::Models {

// The memory of one loaded library (or one dialog read on its own): the texts of its model, the
// dialogs, the nodes and their lists, carved out of a few large blocks.
// Nothing is freed piece by piece; everything goes at once when the last reference, node or list
// made in it is gone, so neither loading nor dropping a library costs an allocation per line.
// Counted by hand, once per object made in it, and a reader or a library let go of takes and
// gives back those counts in batches (Credit, Debit); the count is atomic so that whoever holds
// a node last may let it go on any thread. Objects are made in it on the main thread only, like
// everything of the library.
class DialogStorage {
 public:
  // A counted reference to a storage.
  class Ref {
   public:
    Ref() noexcept = default;
    explicit Ref(DialogStorage* storage) noexcept : storage_(storage) {
      if (storage_) storage_->Hold();
    }
    Ref(const Ref& other) noexcept : Ref(other.storage_) {}
    Ref(Ref&& other) noexcept : storage_(std::exchange(other.storage_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
      std::swap(storage_, other.storage_);
      return *this;
    }
    ~Ref() {
      if (storage_) storage_->Drop();
    }
    DialogStorage& operator*() const noexcept { return *storage_; }
    DialogStorage* operator->() const noexcept { return storage_; }

   private:
    DialogStorage* storage_ = nullptr;
  };

  static Ref Create() { return Ref(new DialogStorage()); }
  DialogStorage(const DialogStorage&) = delete;
  DialogStorage& operator=(const DialogStorage&) = delete;

  void Hold(std::size_t count = 1) noexcept {
    references_.fetch_add(count, std::memory_order_relaxed);
  }
  void Drop(std::size_t count = 1) noexcept {
    if (references_.fetch_sub(count, std::memory_order_acq_rel) == count) delete this;
  }

  // While one lives, the objects of `storage` that go on this thread are counted and let go of
  // in one step when it ends, instead of one atomic step each: for dropping a whole library.
  // The count never falls below what is alive meanwhile, so the storage outlasts the scope.
  class Debit {
   public:
    explicit Debit(DialogStorage& storage) noexcept;
    ~Debit();
    Debit(const Debit&) = delete;
    Debit& operator=(const Debit&) = delete;

   private:
    friend class DialogStorage;
    DialogStorage* storage_;
    Debit* outer_;
    std::size_t count_ = 0;
  };
  // An object made in `storage` is gone (its last step: the storage may go with it).
  static void Release(DialogStorage* storage) noexcept;

  // References taken ahead, a batch at a time, for the objects a reader is about to make: one
  // atomic step per batch instead of one per object. The count never falls below what is alive
  // (an object is counted before it is made), so a read that stops half-way, even by an
  // exception, frees nothing early; what was not used is given back at the end.
  class Credit {
   public:
    explicit Credit(DialogStorage& storage) noexcept : storage_(&storage) {}
    Credit(const Credit&) = delete;
    Credit& operator=(const Credit&) = delete;
    ~Credit() {
      if (left_) storage_->Drop(left_);
    }
    DialogStorage& Storage() const noexcept { return *storage_; }
    // Counts one object made in the storage.
    void Take() noexcept {
      if (left_ == 0) {
        storage_->Hold(kBatch);
        left_ = kBatch;
      }
      --left_;
    }

   private:
    static constexpr std::size_t kBatch = 256;
    DialogStorage* storage_;
    std::size_t left_ = 0;
  };

  // A copy of `text` that lives as long as the storage. Most texts of a library are names of a
  // few bytes: those are moved in two overlapping words instead of a call.
  [[gnu::always_inline]] std::string_view Copy(std::string_view text) {
    const std::size_t n = text.size();
    if (n == 0) return {};
    char* copy = static_cast<char*>(Allocate(n, 1));
    const char* from = text.data();
    if (n >= 8 && n <= 16) {
      std::uint64_t head;
      std::uint64_t tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + n - 8, 8);
      std::memcpy(copy, &head, 8);
      std::memcpy(copy + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
      std::uint32_t head;
      std::uint32_t tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + n - 4, 4);
      std::memcpy(copy, &head, 4);
      std::memcpy(copy + n - 4, &tail, 4);
    } else if (n < 4) {
      for (std::size_t i = 0; i < n; ++i) copy[i] = from[i];
    } else {
      std::memcpy(copy, from, n);
    }
    return {copy, n};
  }
  // Makes the first block hold `bytes`: the room a library is expected to need.
  void Reserve(std::size_t bytes);
  // Bytes of '\0' after a copied document: as many as XmlStream reads at once.
  static constexpr std::size_t kDocumentPadding = 32;
  // A copy of a whole document, padded, for the texts read from it to view (Holds) rather than
  // copy.
  const char* CopyDocument(std::string_view text);
  // Whether `text` lies in the document copied here last, the one being read.
  bool Holds(std::string_view text) const noexcept {
    return text.data() >= document_.data() &&
           text.data() + text.size() <= document_.data() + document_.size();
  }

  // `alignment` at most that of std::max_align_t.
  [[gnu::always_inline]] void* Allocate(std::size_t bytes, std::size_t alignment) {
    std::size_t at = (used_ + alignment - 1) & ~(alignment - 1);
    if (at + bytes > capacity_) return AllocateInNewBlock(bytes);
    used_ = at + bytes;
    return block_ + at;
  }

 private:
  DialogStorage() = default;
  ~DialogStorage() = default;
  void* AllocateInNewBlock(std::size_t bytes);

  std::atomic<std::size_t> references_{0};
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* block_ = nullptr;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
  std::string_view document_;
};

// The allocator of the model's lists: a storage's memory, or the heap when made without one
// (lists built by hand). A copy of a list always goes to the heap, so it outlives the storage.
template <class T>
class StorageAllocator {
 public:
  using value_type = T;
  using propagate_on_container_copy_assignment = std::false_type;
  using propagate_on_container_move_assignment = std::false_type;
  using propagate_on_container_swap = std::false_type;
  using is_always_equal = std::false_type;

  StorageAllocator() noexcept = default;
  explicit StorageAllocator(DialogStorage* storage) noexcept : storage_(storage) {}
  template <class U>
  StorageAllocator(const StorageAllocator<U>& other) noexcept : storage_(other.Storage()) {}

  T* allocate(std::size_t n) {
    if (!storage_) return std::allocator<T>().allocate(n);
    return static_cast<T*>(storage_->Allocate(n * sizeof(T), alignof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (!storage_) std::allocator<T>().deallocate(p, n);
  }
  StorageAllocator select_on_container_copy_construction() const noexcept { return {}; }

  DialogStorage* Storage() const noexcept { return storage_; }
  template <class U>
  bool operator==(const StorageAllocator<U>& other) const noexcept {
    return storage_ == other.Storage();
  }

 private:
  DialogStorage* storage_ = nullptr;
};

// For std::allocate_shared of nodes and language lists: each object holds its storage while it
// lives, so a node handed out stays valid after its library was replaced. Copies of the
// allocator itself hold nothing.
// With a Credit, the reference is taken from it.
template <class T>
class StorageOwner {
 public:
  using value_type = T;

  explicit StorageOwner(DialogStorage& storage) noexcept : storage_(&storage) {}
  explicit StorageOwner(DialogStorage::Credit& credit) noexcept
      : storage_(&credit.Storage()), credit_(&credit) {}
  template <class U>
  StorageOwner(const StorageOwner<U>& other) noexcept
      : storage_(other.Storage()), credit_(other.CreditOf()) {}

  T* allocate(std::size_t n) {
    void* memory = storage_->Allocate(n * sizeof(T), alignof(T));
    if (credit_) {
      credit_->Take();
    } else {
      storage_->Hold();
    }
    return static_cast<T*>(memory);
  }
  // Last, since it may free the storage this memory is in.
  void deallocate(T*, std::size_t) noexcept { DialogStorage::Release(storage_); }

  DialogStorage* Storage() const noexcept { return storage_; }
  DialogStorage::Credit* CreditOf() const noexcept { return credit_; }
  template <class U>
  bool operator==(const StorageOwner<U>& other) const noexcept {
    return storage_ == other.Storage();
  }

 private:
  DialogStorage* storage_;
  // Only while the allocator is in use by a reader: allocate_shared keeps a copy of the
  // allocator with the object, but uses it then only to deallocate.
  DialogStorage::Credit* credit_ = nullptr;
};

// A list of the model: a std::vector in a storage (made by the loader) or on the heap (made by
// hand). Assigns from and compares with a plain std::vector of the same elements. Moving a list
// out of a storage copies its elements to the heap, like copying does.
template <class T>
class List : public std::vector<T, StorageAllocator<T>> {
  using Base = std::vector<T, StorageAllocator<T>>;

 public:
  List() noexcept = default;
  explicit List(DialogStorage* storage) noexcept : Base(StorageAllocator<T>(storage)) {}
  List(std::initializer_list<T> items) : Base(items) {}
  List(const std::vector<T>& items) : Base(items.begin(), items.end()) {}
  List(const List& other) = default;
  List(List&& other) {
    if (other.get_allocator() == this->get_allocator()) {
      Base::swap(other);
    } else {
      // Copied, not moved: moved texts would still point into the storage.
      Base::assign(other.begin(), other.end());
    }
  }

  List& operator=(const List& other) = default;
  List& operator=(List&& other) {
    if (other.get_allocator() == this->get_allocator()) {
      Base::operator=(std::move(other));
    } else {
      Base::assign(other.begin(), other.end());
    }
    return *this;
  }
  List& operator=(std::initializer_list<T> items) {
    Base::assign(items.begin(), items.end());
    return *this;
  }
  List& operator=(const std::vector<T>& items) {
    Base::assign(items.begin(), items.end());
    return *this;
  }
  List& operator=(std::vector<T>&& items) {
    Base::assign(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    return *this;
  }

  // A plain copy, for code that works on std::vector.
  operator std::vector<T>() const { return std::vector<T>(this->begin(), this->end()); }

  friend bool operator==(const List& a, const List& b) {
    return static_cast<const Base&>(a) == static_cast<const Base&>(b);
  }
  friend bool operator==(const List& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
};

}  // namespace Core::Dialogs::Models
