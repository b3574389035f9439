// The output step of the address forms: absolute ELF files (whole, split by sdebug into
// a program file and a debug-information file, or several files by section list or
// address range). Each file is written under a temporary name that the link's end renames
// (IOOutputStage), so a failed link leaves no file under the final name.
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
  // The output file of an entry: its name, or for an entry without one the first input's
  // name with the extension "abs".
  std::string getOutputFileName(const CDOutput &entry) const;

  // Builds one absolute file into the buffer or target; 0 after a message.
  int buildAbsoluteImage(IOImageKind kind, IOBuffer &image,
                         const std::vector<IOImagePart> *parts = nullptr,
                         bool rangeParts = false);
  int buildAbsoluteImage(IOImageKind kind, IOOutputTarget &target,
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
