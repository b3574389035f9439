// CRCs of the crc option over address ranges of the image, placed into an existing
// section or into a section "$CRC_%02d" that lives only while the image is written.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CMMainFrame;
class CDCrcCommand;
class OBSection;
class OBSectionSub;
struct CDCrc;
struct CMListNode;

// The program sections ordered by address (ties keep list order).
std::vector<OBSection *> obSectionsByAddress();

class OBCrc {
public:
  OBCrc(CMMainFrame &frame, CDCrcCommand &command, CDCrc &record);
  ~OBCrc();

  // Computes and places the CRC of the record; true when it was placed.
  bool start();
  // The final value: the kind's final XOR and width applied to the register.
  uint32_t getCRC() const;
  // Feeds bytes, or count copies of one byte, to the algorithm of the kind.
  void clacCRC(const uint8_t *data, uint32_t length);
  void clacCRC_const(uint8_t byte, uint32_t count);
  // Removes the section made for the result.
  void deleteCRCSection();

  const CDCrc &record() const { return crc_record; }
  bool generated() const { return crc_generated; }
  // The ranges overlapped those of the record or of an earlier one.
  bool overlapped() const { return crc_overlapped; }
  uint32_t crc_register = 0;

  // The register of a kind over bytes from its initial value (tests, reference values).
  static uint32_t compute(int kind, const uint8_t *data, uint32_t length);

private:
  int solveSectionAddressCalculate();
  // The sections that a -cpu=STRIDE division cut into parts.
  void createStrideSectionList(std::vector<const OBSection *> &list) const;
  bool calcControl();
  bool outControl();
  void feedSection(OBSection &section, uint32_t start, uint32_t end, uint64_t &last,
                   bool &stoppedInside, bool &done);
  void resultBytes(uint8_t *out) const;
  OBSection *checkCrcOut(bool &refused);
  bool checkOutputCmd(OBSection *existing, const char *newName);
  bool writeIntoSection(OBSection &section, const uint8_t *bytes, uint32_t size);
  bool createCRCSection(const char *name, const uint8_t *bytes, uint32_t size);
  void step(uint8_t byte);
  void stepCCITT(uint8_t byte);
  bool trace() const;

  CMMainFrame &crc_frame;
  CDCrcCommand &crc_command;
  CDCrc &crc_record;
  bool crc_generated = false;
  bool crc_overlapped = false;
  uint8_t crc_fill = 0xFF;
  // Word buffer of the LITTLE kinds.
  uint8_t crc_word[4] = {};
  uint8_t crc_wordCount = 0;
  uint32_t crc_traceCount = 0;
  // The section made for the result and its piece.
  CMListNode *crc_sectionPos = nullptr;
  CMListNode *crc_piecePos = nullptr;
};

class OBCrcList {
public:
  explicit OBCrcList(CMMainFrame &frame) : cl_frame(frame) {}
  ~OBCrcList();
  // Every record of the crc option in order; does nothing without the option.
  void start();
  // Removes the sections the CRCs made.
  void deleteCRCSections();
  bool crcGenerated() const { return cl_generated; }
  const std::vector<std::unique_ptr<OBCrc>> &list() const { return cl_list; }

private:
  CMMainFrame &cl_frame;
  std::vector<std::unique_ptr<OBCrc>> cl_list;
  bool cl_generated = false;
};
