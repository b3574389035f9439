#pragma once
#include <string>
#include <string_view>

namespace platform {

// An owned file descriptor, closed on destruction.
class FileDescriptor {
public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor &&other) noexcept : fd_(other.release()) {}
  FileDescriptor &operator=(FileDescriptor &&other) noexcept;
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  ~FileDescriptor() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  explicit operator bool() const { return valid(); }
  int release();
  // Closes the descriptor; false (errno set) when close reports an error.
  bool reset();

private:
  int fd_ = -1;
};

// Creates a new file that did not exist: O_CREAT|O_EXCL|O_NOFOLLOW, mode 0600, opened for
// reading and writing (temporary files are read back). Never follows or reuses an existing name (a planted link makes it fail with
// EEXIST). Returns an invalid descriptor with errno set on failure.
FileDescriptor createNewFile(const std::string &path);

// Creates a new folder with mode 0700; false (errno set) when it exists or cannot be made.
bool createNewFolder(const std::string &path);

// Writes all bytes, retrying short writes and EINTR; false with errno set on failure.
bool writeAll(int fd, std::string_view bytes);

} // namespace platform
