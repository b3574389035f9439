#include "platform/AtomicOutputFile.h"

#include "platform/Signals.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace platform {

bool followLinks(const std::string &path, std::string &target) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = current;
      return true;
    }
    std::vector<char> buffer(PATH_MAX + 1);
    ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (n < 0)
      return false;
    if (static_cast<size_t>(n) >= buffer.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::string link(buffer.data(), static_cast<size_t>(n));
    size_t slash = current.rfind('/');
    if (!link.empty() && link[0] != '/' && slash != std::string::npos)
      link = current.substr(0, slash + 1) + link;
    current = link;
  }
  errno = ELOOP;
  return false;
}

bool AtomicOutputFile::open(const std::string &destination, const TemporaryNamer &namer) {
  discard();
  if (destination.empty()) {
    errno = ENOENT;
    return false;
  }
  if (!followLinks(destination, target_))
    return false;
  struct stat st;
  bool exists = ::stat(target_.c_str(), &st) == 0;
  // A folder is not replaced either: commit() fails with EISDIR, as rename() does.
  if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    int fd = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
      return false;
    fd_ = FileDescriptor(fd);
    return true;
  }
  // The temporary name sits in the target's folder so that rename() stays on one file
  // system; O_EXCL|O_NOFOLLOW makes a planted name or link fail instead of being written
  // through. The descriptor is the only way to the file until commit.
  int lastError = EEXIST;
  for (unsigned attempt = 0; namer || attempt < 100; ++attempt) {
    std::string candidate;
    if (namer) {
      candidate = namer(target_, attempt);
      if (candidate.empty())
        break;
    } else {
      char suffix[40];
      std::snprintf(suffix, sizeof suffix, ".tmp%ld_%u", static_cast<long>(getpid()), attempt);
      candidate = target_ + suffix;
    }
    int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = FileDescriptor(fd);
      temporary_ = candidate;
      cleanupSlot_ = addCleanupPath(temporary_);
      if (exists && S_ISREG(st.st_mode)) {
        ::fchmod(fd, st.st_mode & 0777);
        overwrite_ = st.st_nlink > 1;
      }
      return true;
    }
    // A name of the caller's may fail for its length alone; its next one may not.
    if (errno != EEXIST && !namer)
      return false;
    lastError = errno;
  }
  errno = lastError;
  return false;
}

bool AtomicOutputFile::write(std::string_view bytes) {
  if (!fd_) {
    errno = EBADF;
    return false;
  }
  return writeAll(fd_.get(), bytes);
}

// Copies the finished temporary file into the existing target, which keeps its inode.
bool AtomicOutputFile::copyOverTarget() {
  FileDescriptor out(::open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
  if (!out || ::lseek(fd_.get(), 0, SEEK_SET) != 0)
    return false;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return false;
    if (n == 0)
      break;
    if (!writeAll(out.get(), std::string_view(buffer, static_cast<size_t>(n))))
      return false;
  }
  return out.reset();
}

bool AtomicOutputFile::commit() {
  if (!fd_) {
    errno = EBADF;
    return false;
  }
  if (temporary_.empty()) // written directly
    return fd_.reset();
  // A target moved aside meanwhile (to a backup) is replaced by the new file.
  struct stat now;
  if (overwrite_ && ::lstat(target_.c_str(), &now) != 0 && errno == ENOENT)
    overwrite_ = false;
  bool ok = overwrite_ ? copyOverTarget() && fd_.reset()
                       : fd_.reset() && std::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (!ok) {
    int saved = errno;
    discard();
    errno = saved;
    return false;
  }
  if (overwrite_)
    ::unlink(temporary_.c_str());
  removeCleanupPath(cleanupSlot_);
  cleanupSlot_ = -1;
  temporary_.clear();
  overwrite_ = false;
  return true;
}

bool AtomicOutputFile::discard() {
  fd_.reset();
  overwrite_ = false;
  if (temporary_.empty())
    return true;
  bool removed = ::unlink(temporary_.c_str()) == 0;
  removeCleanupPath(cleanupSlot_);
  cleanupSlot_ = -1;
  temporary_.clear();
  return removed;
}

bool writeFileAtomically(const std::string &destination, std::string_view bytes) {
  AtomicOutputFile file;
  return file.open(destination) && file.write(bytes) && file.commit();
}

} // namespace platform
