#include "engine/resources/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>

namespace engine {
namespace {

std::string ErrnoText(const std::string& what, const std::filesystem::path& path, int error) {
  return what + " '" + path.string() + "': " + std::strerror(error);
}

Status WriteFully(int fd, const char* data, std::size_t size, const std::filesystem::path& path) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Failure{ErrnoText("cannot write", path, errno)};
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return Status::Ok();
}

// The rename is only durable once the folder entry is on disk too.
void SyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The numbers of this process's temporary files that are being written now. A temporary file
// named with our process id but another number was left by an earlier process that had the same
// id (ids are reused, and a container may give every run the same one).
class TemporaryFiles {
 public:
  unsigned Begin() {
    std::lock_guard lock(mutex_);
    unsigned number = next_++;
    inFlight_.insert(number);
    return number;
  }
  void End(unsigned number) {
    std::lock_guard lock(mutex_);
    inFlight_.erase(number);
  }
  bool InFlight(unsigned number) {
    std::lock_guard lock(mutex_);
    return inFlight_.count(number) > 0;
  }

 private:
  std::mutex mutex_;
  unsigned next_ = 0;
  std::set<unsigned> inFlight_;
};

TemporaryFiles& Temporaries() {
  static TemporaryFiles temporaries;
  return temporaries;
}

constexpr std::string_view kTemporaryMark = ".tmp-";

std::optional<unsigned long> NumberOf(std::string_view text) {
  unsigned long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Whether `name` is a temporary file of `target` ("<target>.tmp-<pid>-<n>") whose writer is gone:
// its process no longer runs, or it is ours but none of our writes is using it. A process that
// runs, even another user's, may still rename its file, so its files stay.
bool IsStaleTemporary(std::string_view name, std::string_view target) {
  if (!name.starts_with(target)) return false;
  name.remove_prefix(target.size());
  if (!name.starts_with(kTemporaryMark)) return false;
  name.remove_prefix(kTemporaryMark.size());
  auto dash = name.find('-');
  if (dash == std::string_view::npos) return false;
  auto pid = NumberOf(name.substr(0, dash));
  auto number = NumberOf(name.substr(dash + 1));
  if (!pid || !number || *pid == 0 || *pid > static_cast<unsigned long>(INT32_MAX)) return false;
  if (static_cast<pid_t>(*pid) == ::getpid()) {
    return *number > UINT32_MAX || !Temporaries().InFlight(static_cast<unsigned>(*number));
  }
  return ::kill(static_cast<pid_t>(*pid), 0) != 0 && errno == ESRCH;
}

// A writer killed between creating its temporary file and the rename leaves the file behind;
// nothing else would ever remove it. Best effort: a folder that cannot be listed is left alone.
void RemoveStaleTemporaries(const std::filesystem::path& path) {
  const std::string target = path.filename().string();
  if (target.empty()) return;
  const std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
  std::error_code ec;
  std::filesystem::directory_iterator entries(dir, ec);
  if (ec) return;
  for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) return;
    const std::string name = it->path().filename().string();
    if (!IsStaleTemporary(name, target)) continue;
    std::error_code ignored;
    if (it->is_regular_file(ignored)) std::filesystem::remove(it->path(), ignored);
  }
}

Status WriteThroughTemporary(const std::filesystem::path& path, unsigned number, const char* data,
                             std::size_t size) {
  std::filesystem::path temp = path;
  temp += std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" + std::to_string(number);

  // App data can hold tokens and scores: new files are private to the user; a
  // replaced file keeps the mode it had.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return Failure{ErrnoText("cannot create", temp, errno)};
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    ::fchmod(fd, existing.st_mode & 07777);
  }
  Status status = WriteFully(fd, data, size, temp);
  if (status && ::fsync(fd) != 0) status = Failure{ErrnoText("cannot flush", temp, errno)};
  if (::close(fd) != 0 && status) status = Failure{ErrnoText("cannot close", temp, errno)};
  if (status && std::rename(temp.c_str(), path.c_str()) != 0) {
    status = Failure{ErrnoText("cannot replace", path, errno)};
  }
  if (!status) {
    ::unlink(temp.c_str());
    return status;
  }
  SyncDirectory(path.parent_path());
  return Status::Ok();
}

Status WriteAtomic(const std::filesystem::path& path, const char* data, std::size_t size) {
  if (path.empty() || !path.has_filename()) return Failure{"cannot write to an empty file name"};
  std::filesystem::path dir = path.parent_path();
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return Failure{"cannot create folder '" + dir.string() + "': " + ec.message()};
  }
  RemoveStaleTemporaries(path);
  const unsigned number = Temporaries().Begin();
  Status status = WriteThroughTemporary(path, number, data, size);
  Temporaries().End(number);
  return status;
}

template <class Container>
Result<Container> ReadWhole(const std::filesystem::path& path) {
  RemoveStaleTemporaries(path);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    return Failure{"cannot read '" + path.string() + "': it is a folder"};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failure{ErrnoText("cannot open", path, errno)};
  Container data;
  in.seekg(0, std::ios::end);
  auto size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) data.resize(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (in.bad() || in.gcount() != static_cast<std::streamsize>(data.size())) {
    return Failure{"cannot read '" + path.string() + "'"};
  }
  return data;
}

}  // namespace

bool Files::Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool Files::DirectoryExists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

Result<std::string> Files::ReadAllText(const std::filesystem::path& path) {
  return ReadWhole<std::string>(path);
}

Result<Bytes> Files::ReadAllBytes(const std::filesystem::path& path) {
  return ReadWhole<Bytes>(path);
}

Status Files::WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text) {
  return WriteAtomic(path, text.data(), text.size());
}

Status Files::WriteAllBytesAtomic(const std::filesystem::path& path,
                                  std::span<const std::uint8_t> bytes) {
  return WriteAtomic(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Status Files::Delete(const std::filesystem::path& path) {
  RemoveStaleTemporaries(path);
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (ec) return Failure{"cannot delete '" + path.string() + "': " + ec.message()};
  return Status::Ok();
}

Status Files::CreateDirectories(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) return Failure{"cannot create folder '" + path.string() + "': " + ec.message()};
  return Status::Ok();
}

}  // namespace engine
