// Writes device description files for tests and fuzz seeds: the 80-byte header, the
// directory of 2-character tags and the records, little-endian; or a file of the old
// layout (versions below 530) with 8-character section names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DeviceFileBuilder {
public:
  uint8_t series = 12;
  uint16_t version = 768;
  uint16_t commonMagic = 0x9A51;
  uint8_t instructionSet = 3;

  // Appends a record of the tag to the tag's last directory entry (a new entry when the
  // tag has none, or always with newEntry).
  void addRecord(const char *tag, const std::vector<uint8_t> &record, bool newEntry = false);
  // "MI": start, inclusive end, area type, access.
  void addMemory(uint32_t start, uint32_t end, uint16_t type, uint16_t access = 0);
  // "VN" (16-bit value) or "V2"/"V3" (32-bit value).
  void addVector(const char *tag, const char *name, uint32_t value, uint8_t kind);
  // "SN"/"ES" (short) or "S3"/"E3" (long) SFR record.
  void addSfr(const char *tag, const char *name, uint32_t address, bool newEntry = false);
  // A record of the size of the tag's records, zero but for the given bytes {offset, value}.
  static std::vector<uint8_t> record(size_t size, const std::vector<std::pair<size_t, uint8_t>> &bytes);

  std::string bytes() const;
  // A file of the old layout holding one "MAP" section with the memory areas given.
  std::string oldLayoutBytes() const;

private:
  struct Entry {
    std::string tag;
    std::vector<std::vector<uint8_t>> records;
  };
  std::vector<Entry> db_entries;
};
