// The output step of the address forms: absolute ELF files (whole, split by sdebug into
// a program file and a debug-information file, or several files by section list or
// address range). Each file is built in memory and written under a temporary name that is
// renamed when every byte is out, so a failed output leaves no file under the final name.
#pragma once

#include "IO/IOProgramHeader.h"
#include "IO/IOSectionHeader.h"

#include "CM/CMString.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CMMainFrame;
class IOBuffer;
class IOOutputTarget;
class OBSection;
struct CDOutput;

// What one absolute file holds.
enum class IOImageKind {
  Whole,       // program sections, special sections, symbols, debug sections
  NoDebug,     // the same without debug sections (one of several outputs)
  SdebugAbs,   // the program half of an sdebug split: debug records without data
  SdebugDbg,   // the debug half: no program headers, program records without data
  Parts,       // the listed sections or the bytes of an address range
};

// A part of the image that a section-list or range file holds.
struct IOImagePart {
  OBSection *section = nullptr;
  std::string name;
  uint64_t start = 0;
  uint32_t size = 0;
};

class IOOutputManager {
public:
  explicit IOOutputManager(CMMainFrame &frame) : om_frame(frame) {}

  // The outputs of forms absolute and abs_update; 1 when every file was written.
  int writeAbsoluteOutput();

  // Absolute update: the update file is the first output's name with the extension
  // "absu"; it holds the sections of the new link (built here into the buffer).
  std::string updateFileName() const;
  int buildUpdateImage(IOBuffer &image);
  // The names of the sections the new link's pieces make (not the original file's), once
  // each, in ascending byte order.
  void collectUpdateSections(CDOutput &entry) const;
  // An existing regular file moves to the backup name with that extension (W0561200); 0
  // after message 3302. moveToBackup does it without messages: 1 moved, 0 nothing to
  // keep, -1 failed.
  static int backupFile(const std::string &name, const char *extension);
  static int moveToBackup(const std::string &name, const char *extension, CMString &backup);

  // The output file of an entry: its name, or for an entry without one the first input's
  // name with the extension "abs".
  std::string getOutputFileName(const CDOutput &entry) const;

  // Builds one absolute file into the buffer; 0 after a message.
  int buildAbsoluteImage(IOImageKind kind, IOBuffer &image,
                         const std::vector<IOImagePart> *parts = nullptr,
                         bool rangeParts = false);

private:
  int writeAbsoluteFile(const std::string &name, IOImageKind kind,
                        const std::vector<IOImagePart> *parts = nullptr,
                        bool rangeParts = false);
  int writeSdebugFiles(const CDOutput &entry);
  int writeSeparateFile();
  int writeRangeFile(const CDOutput &entry, bool withDebug);
  // The parts of a section list (1100 for a name that matches nothing) or of an address
  // range (1103 when nothing lies in it).
  std::vector<IOImagePart> collectParts(const CDOutput &entry) const;
  int writePartContents(IOOutputTarget &target, const IOImagePart &part) const;

  CMMainFrame &om_frame;
};

// Writes the bytes under the name through a temporary file in the same folder and renames
// it; a device or pipe is written in place. 0 after message 3300, 3301 or 3302.
int ioCommitOutputFile(const char *name, const IOBuffer &bytes);
int ioCommitOutputFile(const char *name, std::string_view bytes);

// Files written together: every one under a temporary name first; once all bytes are out,
// the existing files move to their backups (extension, or none when null) and the new
// ones take their names. 0 after message 3300 or 3302, with no temporary file left.
struct IOStagedOutput {
  std::string name;
  const IOBuffer *bytes;
  const char *backupExtension;
};
int ioCommitOutputFiles(const std::vector<IOStagedOutput> &files);
