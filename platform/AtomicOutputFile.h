#pragma once
#include "platform/UniqueFile.h"

#include <string>
#include <string_view>

namespace platform {

// An output file written under a temporary name in the destination's folder and renamed
// over the destination by commit(), so a failed run never leaves a half-written file.
// Without commit() the temporary file is removed on destruction.
class AtomicOutputFile {
public:
  AtomicOutputFile() = default;
  AtomicOutputFile(const AtomicOutputFile &) = delete;
  AtomicOutputFile &operator=(const AtomicOutputFile &) = delete;
  ~AtomicOutputFile() { discard(); }

  // Creates the temporary file; false with errno set on failure.
  bool open(const std::string &destination);
  bool write(std::string_view bytes);
  // Flushes, closes and renames onto the destination; false with errno set on failure
  // (the temporary file is then removed).
  bool commit();
  void discard();

  int fd() const { return fd_.get(); }
  const std::string &temporaryPath() const { return temporary_; }

private:
  FileDescriptor fd_;
  std::string destination_;
  std::string temporary_;
};

// Writes a whole file through AtomicOutputFile; false with errno set on failure.
bool writeFileAtomically(const std::string &destination, std::string_view bytes);

} // namespace platform
