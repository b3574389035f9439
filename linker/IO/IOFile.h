// The file layer: stdio streams with a large private buffer and the parsed parts of the
// name, numbered messages on failure, and the registry of files opened for writing so
// that a run that stops leaves no half-written output behind.
#pragma once

#include "CM/CMList.h"
#include "CM/CMString.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// Storage of whole input files: large blocks come straight from the system as zero pages
// and growing does not fill them, so the holes of a sparse file cost no memory until
// they are touched.
template <class T> struct IOImageAllocator {
  using value_type = T;
  IOImageAllocator() = default;
  template <class U> IOImageAllocator(const IOImageAllocator<U> &) {}
  T *allocate(size_t n);
  void deallocate(T *p, size_t n);
  template <class U> void construct(U *p) { ::new (static_cast<void *>(p)) U; }
  template <class U, class... A> void construct(U *p, A &&...args) {
    ::new (static_cast<void *>(p)) U(std::forward<A>(args)...);
  }
  template <class U> bool operator==(const IOImageAllocator<U> &) const { return true; }
  template <class U> bool operator!=(const IOImageAllocator<U> &) const { return false; }
};
using IOImageBytes = std::vector<uint8_t, IOImageAllocator<uint8_t>>;

// A stretch of a file that ioReadWholeFile did not read: a hole of the file system, or
// contents its caller leaves in the file.
struct IOFileHole {
  uint64_t offset, length;
};
// Reads count bytes at an offset of an open descriptor: 1, or 0 when the file ended first or
// could not be read.
int ioReadAt(int fd, void *out, uint64_t offset, size_t count);
// Given the open file and its size, the stretches to leave unread (in any order).
using IOLeaveInFile = std::function<std::vector<IOFileHole>(int fd, uint64_t size)>;

class IOFile {
public:
  static constexpr size_t bufferSize = 32768;

  IOFile();
  explicit IOFile(const char *name);
  IOFile(const char *name, const char *mode);
  virtual ~IOFile();
  IOFile(const IOFile &) = delete;
  IOFile &operator=(const IOFile &) = delete;

  void ioInitialize();
  int ioSplitName();
  int ioMakeFullPath();
  void ioDump() const;

  virtual int ioOpen(const char *name, const char *mode);
  int ioOpenWithMode(const char *mode);
  int ioOpenWithSearch(const char *name, const char *mode);
  int ioClose();
  // Reads a whole input file, found as named or in a TLNK_DIR folder: 1, or 0 after
  // message 3300 (not found), 3303 (empty, unreadable, larger than the limit) or 3320.
  // io_full_name becomes the path that was read; no stream stays open. Holes of at least
  // ioHoleSize bytes are not read (their bytes are zero) and are listed in io_holes, with
  // the stretches that `leave` names in a file of ioHoleSize bytes or more.
  template <class Bytes>
  int ioReadWholeFile(const char *name, Bytes &out, uint64_t limit = 0xFFFFFFFFu,
                      const IOLeaveInFile &leave = nullptr);
  // Whether the bytes offset..offset+length-1 of the file read last hold a stretch that was
  // not read.
  bool ioHasHole(uint64_t offset, uint64_t length) const;
  static constexpr uint64_t ioHoleSize = uint64_t(1) << 20;
  virtual int ioWrite(const void *data, uint32_t length);
  int ioWriteString(const char *text);
  int ioRead(void *buffer, uint32_t length);
  uint32_t ioRead2(void *buffer, uint32_t length);
  char *ioReadString(char *buffer, uint32_t maxLength);
  virtual long ioSeek(long offset, int origin);
  long ioSeekEnd() { return ioSeek(0, SEEK_END); }
  long ioRewind() { return ioSeek(0, SEEK_SET); }
  long ioGetPosition();
  long ioGetFileSize();
  int ioFlush();
  int ioRemove(const char *name);
  int ioRename(const char *oldName, const char *newName);
  int ioBackup(const char *name, const char *backupName);
  int ioGetStatus(struct stat *record);
  static CMString ioGetFullPath(const char *name);
  static CMString ioMakeFileName(const char *name, const char *extension);
  static CMString ioGetTempFileName(const char *directory, const char *prefix);
  int ioAddReadFile();
  // Room in the list of files read for that many more.
  void ioReserveReadFiles(size_t count) {
    io_readFileSet.reserve(io_readFileSet.size() + count);
    io_readFiles.reserve(io_readFiles.size() + count);
  }
  // Empties the list of files read (a new link).
  void ioForgetReadFiles() {
    io_readFiles.clear();
    io_readFileSet.clear();
  }

  bool isOpen() const { return io_File != nullptr; }

  int io_error = 0;
  std::FILE *io_File = nullptr;
  CMString io_full_name;
  CMString io_path_name;
  CMString io_file_name;
  CMString io_ext_name;
  CMString io_module_name;
  CMString io_full_path;
  std::vector<IOFileHole> io_holes;

private:
  // Open without the message of a derived class.
  int openPlain(const char *name, const char *mode) { return IOFile::ioOpen(name, mode); }

  std::unique_ptr<char[]> io_buffer;
  // The full paths of the files read, as a set for the lookup, and in order.
  std::unordered_set<std::string> io_readFileSet;
  std::vector<const std::string *> io_readFiles;
};

class IOFileWithErrorHandler : public IOFile {
public:
  using IOFile::IOFile;
  ~IOFileWithErrorHandler() override = default;
  int ioOpen(const char *name, const char *mode) override;
  int ioWrite(const void *data, uint32_t length) override;
  int ioClose();
  int ioSaveImage(const class IOBuffer &image, const char *name);

  uint8_t io_file_type = 0;
  CMString io_str_command;
};

// Closes every file still registered for writing and deletes it; empties the registry.
void removeTemporaryFiles();
// Number of files registered for writing (tests, dumps).
uint32_t registeredOutputCount();

int makeFullPath(const char *name, CMString &out);
int fileExists(const char *name);
void normalizeSeparators(CMString &path);
void stripQuotes(CMString &text, char quote);
int splitPath(const char *path, CMString &directory, CMString &baseName, CMString &extension);
void addDefaultExtension(CMString &name, const char *extension);
void addExtensionIfMissing(CMString &name, const char *extension);
void changeExtension(CMString &name, const char *extension);
int findMatchingFiles(const char *pattern, CMString &out, char separator);

struct IOTableText {
  int32_t number;
  const char *text;
};
const char *findTableText(const IOTableText *table, int32_t number);
