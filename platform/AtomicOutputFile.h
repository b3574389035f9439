#pragma once
#include "platform/UniqueFile.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// An output file written under a temporary name beside the destination and put in place by
// commit(), so a failed run never leaves a half-written file. Without commit() the
// temporary file is removed on destruction.
// - A symbolic link is followed: its final target is the file written.
// - An existing device, FIFO or other non-regular file is written directly (there is
//   nothing to replace, and replacing it would turn it into a regular file).
// - An existing regular file keeps its permission bits; one with several hard links is
//   overwritten in place at commit, so every link sees the new contents.
// The temporary file is registered with the exit handlers of Signals.h until it is gone.
class AtomicOutputFile {
public:
  AtomicOutputFile() = default;
  AtomicOutputFile(const AtomicOutputFile &) = delete;
  AtomicOutputFile &operator=(const AtomicOutputFile &) = delete;
  ~AtomicOutputFile() { discard(); }

  // The temporary name to try at `attempt` (0, 1, ...) beside `target`; empty: no more.
  using TemporaryNamer = std::function<std::string(const std::string &target, unsigned attempt)>;

  // Creates the temporary file (or opens a device); false with errno set on failure.
  // Without a namer the names are the target followed by ".tmp<pid>_<attempt>".
  bool open(const std::string &destination, const TemporaryNamer &namer = {});
  bool write(std::string_view bytes);
  // Flushes, closes and puts the file in place; false with errno set on failure (the
  // temporary file is then removed).
  bool commit();
  // Closes and removes the temporary file; false (errno set) when it could not be removed.
  bool discard();

  int fd() const { return fd_.get(); }
  // Empty when the destination is written directly.
  const std::string &temporaryPath() const { return temporary_; }
  // The file that commit() writes: the destination with its links followed.
  const std::string &target() const { return target_; }

private:
  bool copyOverTarget();

  FileDescriptor fd_;
  std::string target_;
  std::string temporary_;
  bool overwrite_ = false; // several hard links: copied into the existing file
  int cleanupSlot_ = -1;
};

// Writes a whole file through AtomicOutputFile; false with errno set on failure.
bool writeFileAtomically(const std::string &destination, std::string_view bytes);

// The file a path finally names once its symbolic links are followed (it may not exist);
// false with errno set (ELOOP, or readlink's error).
bool followLinks(const std::string &path, std::string &target);

} // namespace platform
