#include "platform/AtomicOutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {

bool AtomicOutputFile::open(const std::string &destination) {
  discard();
  if (destination.empty()) {
    errno = ENOENT;
    return false;
  }
  destination_ = destination;
  // The temporary name sits in the destination's folder so that rename() stays on one file
  // system; O_EXCL makes a planted name fail instead of being written through.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".tmp%ld_%u", static_cast<long>(getpid()), attempt);
    std::string candidate = destination + suffix;
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = FileDescriptor(fd);
      temporary_ = candidate;
      return true;
    }
    if (errno != EEXIST)
      return false;
  }
  errno = EEXIST;
  return false;
}

bool AtomicOutputFile::write(std::string_view bytes) {
  if (!fd_) {
    errno = EBADF;
    return false;
  }
  return writeAll(fd_.get(), bytes);
}

bool AtomicOutputFile::commit() {
  if (!fd_) {
    errno = EBADF;
    return false;
  }
  if (!fd_.reset() || std::rename(temporary_.c_str(), destination_.c_str()) != 0) {
    int saved = errno;
    discard();
    errno = saved;
    return false;
  }
  temporary_.clear();
  return true;
}

void AtomicOutputFile::discard() {
  fd_.reset();
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

bool writeFileAtomically(const std::string &destination, std::string_view bytes) {
  AtomicOutputFile file;
  return file.open(destination) && file.write(bytes) && file.commit();
}

} // namespace platform
