// The outputs of one link. Each file is written under a temporary name beside its
// destination; the link's end puts them all in place (ioCommitStagedOutputs) or removes
// them (ioDiscardStagedOutputs), so a link that fails or is interrupted leaves every
// earlier file as it was. A device or pipe is written where it is, at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class IOBuffer;

// One output being written in order. Runs of zero bytes may be skipped: they become a
// hole of the file (or are written out where the file cannot seek).
class IOStagedFile {
public:
  virtual ~IOStagedFile() = default;
  // 0 after message 3302.
  virtual int write(const void *data, uint64_t length) = 0;
  virtual int skipZeros(uint64_t count) = 0;
  // The bytes are complete; 0 after message 3302 or 3301.
  virtual int finish() = 0;
};

// Opens an output for `name`; null after message 3300 (3302 for a folder). With a backup extension an
// existing regular file of that name moves to the backup name when the outputs are put
// in place (W0561200). The stage owns the file.
IOStagedFile *ioStageOpen(const std::string &name, const char *backupExtension = nullptr);
// A whole output at once; 0 after message 3300, 3301 or 3302.
int ioStageOutputFile(const std::string &name, std::string_view bytes,
                      const char *backupExtension = nullptr);
int ioStageOutputFile(const std::string &name, const IOBuffer &bytes,
                      const char *backupExtension = nullptr);

// A step that needs the outputs in place (the stamp of the stack-information file): run
// by the commit after the renames, dropped when the outputs are discarded.
void ioAfterCommit(std::function<void()> step);

// Puts every staged file in place, backups first (the interrupt signals are held
// meanwhile). 0 after message 3302; whatever was not renamed is removed.
int ioCommitStagedOutputs();
// Removes every staged temporary file.
void ioDiscardStagedOutputs();
// Number of files waiting (tests).
size_t ioStagedOutputCount();
