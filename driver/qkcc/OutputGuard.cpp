#include "qkcc/OutputGuard.h"

#include "platform/AtomicOutputFile.h"
#include "platform/UniqueFile.h"
#include "qkcc/FileSystem.h"
#include "qkcc/WorkFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

long long nanoseconds(const struct timespec &t) {
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Copies everything readable from `from` to `to`; false on a read or write error.
template <typename Write> bool copyBytes(int from, Write write) {
  char buffer[65536];
  while (true) {
    ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return false;
    if (got == 0)
      return true;
    if (!write(std::string_view(buffer, static_cast<size_t>(got))))
      return false;
  }
}

} // namespace

void OutputGuard::protect(const std::wstring &path, const std::wstring &baseFolder) {
  std::string name = toFsPath(path);
  if (name.empty())
    return;
  for (const Output &known : outputs_)
    if (known.path == name)
      return;
  Output output;
  output.path = name;
  if (!platform::followLinks(name, output.target))
    return;
  struct stat st;
  if (::stat(output.target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode))
      return;
    output.existed = true;
    output.device = st.st_dev;
    output.inode = st.st_ino;
    output.size = st.st_size;
    output.modified = nanoseconds(st.st_mtim);
    if (!keepCopy(output, baseFolder))
      output.copy.clear();
  } else if (errno != ENOENT) {
    return;
  }
  outputs_.push_back(std::move(output));
}

bool OutputGuard::keepCopy(Output &output, const std::wstring &baseFolder) {
  if (folder_.empty()) {
    std::wstring folder = createWorkFolder(baseFolder);
    if (folder.empty())
      return false;
    folder_ = toFsPath(folder);
  }
  platform::FileDescriptor from(::open(output.target.c_str(), O_RDONLY | O_CLOEXEC));
  if (!from.valid())
    return false;
  output.copy = folder_ + "/" + std::to_string(outputs_.size());
  platform::FileDescriptor to = platform::createNewFile(output.copy);
  if (!to.valid())
    return false;
  bool copied = copyBytes(from.get(), [&](std::string_view bytes) {
    return platform::writeAll(to.get(), bytes);
  });
  if (!to.reset() || !copied) {
    ::unlink(output.copy.c_str());
    return false;
  }
  return true;
}

void OutputGuard::restore() {
  for (const Output &output : outputs_) {
    struct stat st;
    bool present = ::stat(output.target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (!output.existed) {
      if (present)
        ::unlink(output.target.c_str());
      continue;
    }
    if (output.copy.empty())
      continue; // the earlier bytes could not be kept: the output stays as the run left it
    if (present && st.st_dev == output.device && st.st_ino == output.inode &&
        st.st_size == output.size && nanoseconds(st.st_mtim) == output.modified)
      continue; // untouched
    platform::FileDescriptor from(::open(output.copy.c_str(), O_RDONLY | O_CLOEXEC));
    platform::AtomicOutputFile to;
    if (!from.valid() || !to.open(output.target))
      continue;
    if (copyBytes(from.get(), [&](std::string_view bytes) { return to.write(bytes); }))
      to.commit();
  }
  commit();
}

void OutputGuard::commit() {
  for (const Output &output : outputs_)
    if (!output.copy.empty())
      ::unlink(output.copy.c_str());
  outputs_.clear();
  if (!folder_.empty())
    ::rmdir(folder_.c_str());
  folder_.clear();
}
