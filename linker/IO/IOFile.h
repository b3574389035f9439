// The file layer: stdio streams with a large private buffer and the parsed parts of the
// name, numbered messages on failure, and the registry of files opened for writing so
// that a run that stops leaves no half-written output behind.
#pragma once

#include "CM/CMList.h"
#include "CM/CMString.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <string>
#include <unordered_set>
#include <vector>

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
  // Reads a whole input file, found as named or in a TLNK_DIR folder, with one read: 1, or
  // 0 after message 3300 (not found), 3303 (empty, unreadable, larger than the limit) or
  // 3320. io_full_name becomes the path that was read; no stream stays open.
  int ioReadWholeFile(const char *name, std::vector<uint8_t> &out,
                      uint64_t limit = 0xFFFFFFFFu);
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

private:
  // Open without the message of a derived class.
  int openPlain(const char *name, const char *mode) { return IOFile::ioOpen(name, mode); }

  std::unique_ptr<char[]> io_buffer;
  // The full paths of the files read, in order, and the same as a set for the lookup.
  std::vector<std::string> io_readFiles;
  std::unordered_set<std::string> io_readFileSet;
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
