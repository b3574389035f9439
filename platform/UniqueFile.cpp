/*
 * Gives file descriptors a single owner and creates files and folders that must be new. Failures
 * are reported through errno, which is set by hand where an empty path returns before any system
 * call.
 */
#include "platform/UniqueFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept {
  // Without this test, self-assignment would close the descriptor and keep -1.
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

int FileDescriptor::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

bool FileDescriptor::reset() {
  if (fd_ < 0)
    return true;
  int rc = ::close(fd_);
  // Cleared even when close fails: the number may already belong to another file, which a second
  // close would hit.
  fd_ = -1;
  return rc == 0;
}

FileDescriptor createNewFile(const std::string &path) {
  if (path.empty()) {
    errno = ENOENT;
    return FileDescriptor();
  }
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  return FileDescriptor(fd);
}

bool createNewFolder(const std::string &path) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  return ::mkdir(path.c_str(), 0700) == 0;
}

bool writeAll(int fd, std::string_view bytes) {
  const char *p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    // Advances past a short write: if 4 of 10 bytes went out, the next call gets the last 6.
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

} // namespace platform
