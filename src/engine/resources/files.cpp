#include "engine/resources/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>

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

Status WriteAtomic(const std::filesystem::path& path, const char* data, std::size_t size) {
  if (path.empty() || !path.has_filename()) return Failure{"cannot write to an empty file name"};
  std::filesystem::path dir = path.parent_path();
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return Failure{"cannot create folder '" + dir.string() + "': " + ec.message()};
  }
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temp = path;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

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
  SyncDirectory(dir);
  return Status::Ok();
}

template <class Container>
Result<Container> ReadWhole(const std::filesystem::path& path) {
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
