// The image writers: one converter per output entry walks the placed sections in address
// order (whole image, section list or address range), hands the bytes to its format chunk
// by chunk and fills the gaps. Each file is built in memory and written under a temporary
// name that is renamed when every byte is out.
#pragma once

#include "CD/CDOutputCommand.h"
#include "CV/CVUnfilledArea.h"
#include "IO/IOOutputStage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CMMainFrame;
class IOFileWithErrorHandler;
class OBSection;
class OBSectionSub;

// What every converter of one run shares: the options as the manager read them.
struct CVRunOptions {
  uint8_t form = 0;    // 4 hexadecimal, 5 stype, 6 binary
  int recordKind = -1; // -1, 0-2 S1-S3, 3-5 H16-H32
  int endRecord = -1;  // -1, 0 S7, 1 S8, 2 S9
  bool s9 = false;
  bool unfilledAreas = false;
  // The space option in effect: none, a value (text of 2, 4 or 8 digits) or random.
  int spaceMode = 0; // 0 none, 1 value, 2 random
  std::string spaceText;
  bool spaceGiven = false;
  uint8_t byteOrder = 1; // 1 little-endian, 2 big-endian
  uint32_t entryAddress = 0;
  uint32_t topAddress = 0xFFFFFFFF; // of a load-translated address
  // The alignment of fix_record_length_and_align, 0 without the option.
  uint32_t fixedAlignment = 0;
  bool crcGiven = false;
  // The CRCs of the run: whether values were made, and each result's address and size.
  bool crcGenerated = false;
  std::vector<std::pair<uint32_t, uint32_t>> crcResults;
};

// The checksum of a record over its bytes (count, address, type and data): HEX the two's
// complement of their sum, S-records its one's complement.
enum class CVChecksum { Hex, Stype };

class CVConvert {
public:
  CVConvert(CMMainFrame &frame, const CVRunOptions &options, const CDOutput &entry,
            std::string fileName);
  virtual ~CVConvert();

  // Writes the file; 1, or 0 after a message.
  virtual int start() = 0;
  const std::string &fileName() const { return cv_fileName; }
  const std::string &bytes() const { return cv_out; }

protected:
  // The largest data length of one record at an address.
  virtual uint32_t getMaxCnvsSize(uint64_t address);
  virtual int writeDataRecord(uint64_t address, const uint8_t *data, uint32_t count) = 0;
  virtual int writeEmptyRecord(uint64_t address, const uint8_t *fill, uint32_t count) = 0;
  // Fills [first, last]: 0x00 inside a section, else the space value (HEX, S-records).
  virtual void fillEmptyArea(uint64_t first, uint64_t last, bool inside, bool edge);
  // An extra cut of records beyond the boundary mask (HEX segment addressing).
  virtual uint64_t extraBoundary(uint64_t) const { return 0; }

  // The walk of the entry's kind.
  int dataRecord();
  // The output address of an image address; false after E2101 (the record is skipped).
  bool translateLoadAddress(uint64_t address, uint64_t *out);
  // A record starting at the address: the length limit of getMaxCnvsSize and the mask.
  uint32_t chunkLength(uint64_t address, uint64_t remaining);
  // count pattern bytes of the space value starting at the rotation (in bytes), or random.
  void makeFill(std::vector<uint8_t> &out, uint32_t count, uint32_t rotation) const;
  uint32_t fillValueLength() const;
  void appendLine(const std::string &line);
  void appendBytes(const uint8_t *bytes, uint32_t count);
  // A record (see cvAppendRecord) at the end of the output.
  void appendRecord(const char *start, const uint8_t *head, uint32_t headLength,
                    const uint8_t *data, uint32_t count, CVChecksum kind);
  // Writes the built bytes under the file's name; 0 after a message.
  int commit();

  CMMainFrame &cv_frame;
  const CVRunOptions &cv_options;
  CDOutput cv_entry;
  std::string cv_fileName;
  std::string cv_out;
  // No record runs across 2^i for each i of the mask.
  std::vector<int> cv_mask;
  bool cv_baseFixed = false;
  uint64_t cv_outputBase = 0;

private:
  // A large image goes on into its staged output file (IOOutputStage) as it is built.
  void spill();
  IOStagedFile *cv_stream = nullptr;
  int convertAllAddr();
  int convertSpecAddr();
  int convertSpecSection();
  // Records of one fixed length in aligned windows (fix_record_length_and_align).
  int convertFixedFormatAndAlignAllAddr();
  int convertFixedFormatAndAlignSpecAddr();
  int convertFixedFormatAndAlignSpecSection();
  // The walk of the three: the pieces of the sections inside [low, high], windows of
  // `length` bytes from firstWindow on; rangeFill fills up to high with a space value.
  // The number of piece bytes met; W1181 after it when a CRC result was not written.
  uint64_t fixedWalk(const std::vector<OBSection *> &sections, uint64_t low, uint64_t high,
                     uint64_t firstWindow, uint32_t length, bool rangeFill, bool crcCheck);
  friend class CVFixedRecordQueue;
  // Writes the bytes from offset from to offset to (exclusive) of a piece.
  void writePieceData(OBSectionSub &piece, uint32_t from, uint32_t to);
  void checkOverlap(const OBSection &section, uint64_t lastEnd);
  CVUnfilledAreaList cv_areas;
};

class CVConvertHex : public CVConvert {
public:
  using CVConvert::CVConvert;
  int start() override;

protected:
  int writeDataRecord(uint64_t address, const uint8_t *data, uint32_t count) override;
  int writeEmptyRecord(uint64_t address, const uint8_t *fill, uint32_t count) override;
  uint64_t extraBoundary(uint64_t address) const override;

private:
  int writeRecord(uint64_t address, const uint8_t *data, uint32_t count, bool isData);
  void checkRecordType(uint64_t address);
  void writeAddressRecord(uint64_t address);
  void appendHexRecord(uint8_t type, uint32_t address, const uint8_t *data, uint32_t count);
  void writeStartRecord();
  int hx_mode = 3;
  uint64_t hx_base = 0;
  bool hx_firstData = false;
  bool hx_recordGiven = false;
};

class CVConvertStype : public CVConvert {
public:
  using CVConvert::CVConvert;
  int start() override;

protected:
  uint32_t getMaxCnvsSize(uint64_t address) override;
  int writeDataRecord(uint64_t address, const uint8_t *data, uint32_t count) override;
  int writeEmptyRecord(uint64_t address, const uint8_t *fill, uint32_t count) override;

private:
  void writeHeaderRecord();
  void checkRecordType(uint64_t address);
  void endRecord();
  int st_type = 0; // 0 S1, 1 S2, 2 S3
  bool st_recordGiven = false;
};

class CVConvertBin : public CVConvert {
public:
  using CVConvert::CVConvert;
  int start() override;

protected:
  uint32_t getMaxCnvsSize(uint64_t) override { return 65536; }
  int writeDataRecord(uint64_t address, const uint8_t *data, uint32_t count) override;
  int writeEmptyRecord(uint64_t address, const uint8_t *fill, uint32_t count) override;
  void fillEmptyArea(uint64_t first, uint64_t last, bool inside, bool edge) override;
};

// One record line appended to the text: the start ("S1", ":"), then the head bytes, the
// data and the checksum as upper-case hexadecimal pairs, and a line feed.
void cvAppendRecord(std::string &text, const char *start, const uint8_t *head,
                    uint32_t headLength, const uint8_t *data, uint32_t count, CVChecksum kind);
// The value's bytes, most significant first, into out; the number of bytes.
uint32_t cvBigEndianBytes(uint8_t *out, uint32_t value, uint32_t bytes);
