#include "IO/IOOutputStage.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "IO/IOBuffer.h"
#include "IO/IOFile.h"
#include "platform/AtomicOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

// Zero runs at least this long become holes.
constexpr uint64_t holeThreshold = 64 * 1024;

bool isSpecialFile(const std::string &name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

std::string fullName(const std::string &name) {
  return IOFile::ioGetFullPath(name.c_str()).str();
}

int writeZeroBytes(IOStagedFile &file, uint64_t count) {
  static const uint8_t zeros[64 * 1024] = {};
  while (count) {
    uint64_t n = std::min<uint64_t>(count, sizeof zeros);
    if (!file.write(zeros, n))
      return 0;
    count -= n;
  }
  return 1;
}

// A device or pipe: written in place as the bytes come.
class DeviceOutput : public IOStagedFile {
public:
  explicit DeviceOutput(std::string name) : do_name(std::move(name)) {}
  ~DeviceOutput() override {
    if (do_fd >= 0)
      ::close(do_fd);
  }
  bool open() {
    do_fd = ::open(do_name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    return do_fd >= 0;
  }
  int write(const void *data, uint64_t length) override {
    if (platform::writeAll(do_fd, std::string_view(static_cast<const char *>(data), length)))
      return 1;
    CMMessage::putMessage(3302, fullName(do_name).c_str());
    return 0;
  }
  int skipZeros(uint64_t count) override { return writeZeroBytes(*this, count); }
  int finish() override {
    int fd = do_fd;
    do_fd = -1;
    if (::close(fd) == 0)
      return 1;
    CMMessage::putMessage(3301, fullName(do_name).c_str());
    return 0;
  }

private:
  std::string do_name;
  int do_fd = -1;
};

// A regular file: a temporary file beside the destination, renamed by the commit.
class StagedOutput : public IOStagedFile {
public:
  StagedOutput(std::string name, const char *backup)
      : so_name(std::move(name)), so_backup(backup ? backup : "") {}
  ~StagedOutput() override { discard(); }
  bool open() {
    if (!so_file.open(so_name))
      return false;
    so_cleanup = cmAddCleanupPath(so_file.temporaryPath());
    struct stat st;
    // Only a regular file is kept; it moves when the outputs are put in place. A symbolic
    // link is written through, never moved aside.
    if (!so_backup.empty() && ::lstat(so_name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      CMString backup(so_name.c_str());
      changeExtension(backup, so_backup.c_str());
      so_backup = backup.str();
      CMMessage::putMessage(1200, so_name.c_str(), so_backup.c_str());
    } else {
      so_backup.clear();
    }
    return true;
  }
  int write(const void *data, uint64_t length) override {
    if (so_holeEnd > so_written + so_pending.size()) {
      // Data after a hole: the file position moves past it.
      if (!flush())
        return 0;
      if (::lseek(so_file.fd(), static_cast<off_t>(so_holeEnd), SEEK_SET) < 0)
        return failed();
      so_written = so_holeEnd;
    }
    if (length >= bufferSize) {
      if (!flush() || !so_file.write(std::string_view(static_cast<const char *>(data), length)))
        return failed();
      so_written += length;
    } else {
      if (so_pending.size() + length > bufferSize && !flush())
        return 0;
      // The room is taken once: a string growing to the size would double it past that.
      if (so_pending.capacity() < bufferSize)
        so_pending.reserve(bufferSize);
      so_pending.append(static_cast<const char *>(data), length);
    }
    so_holeEnd = so_written + so_pending.size();
    return 1;
  }
  int skipZeros(uint64_t count) override {
    if (count < holeThreshold)
      return writeZeroBytes(*this, count);
    so_holeEnd += count;
    return 1;
  }
  int finish() override {
    if (!flush())
      return 0;
    std::string().swap(so_pending);
    // A file that ends in a hole gets its length from the truncation.
    if (so_holeEnd > so_written && ::ftruncate(so_file.fd(), static_cast<off_t>(so_holeEnd)) != 0)
      return failed();
    so_written = so_holeEnd;
    return 1;
  }
  // 0 after message 3302.
  int moveToBackup() {
    if (so_backup.empty())
      return 1;
    IOFile mover;
    int moved = mover.ioBackup(so_name.c_str(), so_backup.c_str());
    if (moved == 0 || moved == 1) // 0: the file went meanwhile
      return 1;
    CMMessage::putMessage(3302, so_backup.c_str());
    return 0;
  }
  int commit() {
    bool renamed = so_file.commit();
    forget();
    if (renamed)
      return 1;
    CMMessage::putMessage(3302, fullName(so_name).c_str());
    return 0;
  }
  void discard() {
    so_file.discard();
    forget();
  }

private:
  static constexpr size_t bufferSize = 256 * 1024;

  int flush() {
    if (!so_pending.empty()) {
      if (!so_file.write(so_pending))
        return failed();
      so_written += so_pending.size();
      so_pending.clear();
    }
    return 1;
  }
  int failed() {
    discard();
    CMMessage::putMessage(3302, fullName(so_name).c_str());
    return 0;
  }
  void forget() {
    cmForgetCleanupPath(so_cleanup);
    so_cleanup = -1;
  }

  std::string so_name;
  std::string so_backup; // the extension, then the name of the backup (none: empty)
  platform::AtomicOutputFile so_file;
  int so_cleanup = -1;
  std::string so_pending;   // written bytes not yet in the file
  uint64_t so_written = 0; // the file position
  uint64_t so_holeEnd = 0; // the logical end: written, pending and skipped bytes
};

// Never destroyed: the run's end discards what is left (removeTemporaryFiles).
std::vector<std::unique_ptr<IOStagedFile>> &stagedFiles() {
  static auto *files = new std::vector<std::unique_ptr<IOStagedFile>>;
  return *files;
}

} // namespace

IOStagedFile *ioStageOpen(const std::string &name, const char *backupExtension) {
  // A Ctrl-C while the output was built ends the run before its file is begun.
  checkInterrupt();
  struct stat st;
  // A folder of that name could not be replaced when the outputs are put in place.
  if (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    CMMessage::putMessage(3302, fullName(name).c_str());
    return nullptr;
  }
  std::unique_ptr<IOStagedFile> file;
  if (isSpecialFile(name)) {
    auto device = std::make_unique<DeviceOutput>(name);
    if (device->open())
      file = std::move(device);
  } else {
    auto staged = std::make_unique<StagedOutput>(name, backupExtension);
    if (staged->open())
      file = std::move(staged);
  }
  if (!file) {
    checkInterrupt(); // an open of a pipe that the signal ended
    CMMessage::putMessage(3300, name.c_str());
    return nullptr;
  }
  stagedFiles().push_back(std::move(file));
  return stagedFiles().back().get();
}

int ioStageOutputFile(const std::string &name, std::string_view bytes,
                      const char *backupExtension) {
  IOStagedFile *file = ioStageOpen(name, backupExtension);
  return file && (bytes.empty() || file->write(bytes.data(), bytes.size())) && file->finish();
}

std::vector<std::function<void()>> &afterCommit() {
  static auto *steps = new std::vector<std::function<void()>>;
  return *steps;
}

void ioAfterCommit(std::function<void()> step) {
  afterCommit().push_back(std::move(step));
}

int ioStageOutputFile(const std::string &name, const IOBuffer &bytes,
                      const char *backupExtension) {
  return ioStageOutputFile(
      name, std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.getUsed()),
      backupExtension);
}

int ioCommitStagedOutputs() {
  // A Ctrl-C that came after the last poll still stops the run before the files appear.
  checkInterrupt();
  // Nothing is left half in place: the renames run whole, a signal waits for them. A
  // failure is fatal, and the run's end removes what was not renamed.
  std::vector<std::unique_ptr<IOStagedFile>> &files = stagedFiles();
  {
    CMSignalHold hold;
    for (auto &f : files)
      if (auto *s = dynamic_cast<StagedOutput *>(f.get()); s && !s->moveToBackup())
        return 0;
    for (auto &f : files)
      if (auto *s = dynamic_cast<StagedOutput *>(f.get()); s && !s->commit())
        return 0;
    files.clear();
  }
  std::vector<std::function<void()>> steps;
  steps.swap(afterCommit());
  for (auto &step : steps)
    step();
  // One that came while the files were renamed ends the run after them.
  checkInterrupt();
  return 1;
}

void ioDiscardStagedOutputs() {
  CMSignalHold hold;
  stagedFiles().clear();
  afterCommit().clear();
}

size_t ioStagedOutputCount() {
  return stagedFiles().size();
}
