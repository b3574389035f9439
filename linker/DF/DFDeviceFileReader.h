// Reader of device description files: the memory map, the special function registers,
// the vectors, the option bytes and the security IDs of one microcontroller. The file is
// binary and little-endian; versions from 530 (except 531) have a directory of 2-character
// tags, older ones a directory of 8-character section names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class DFDeviceFileReader {
public:
  // The record kinds the reader keeps, in the order it loads them.
  enum Kind {
    SN, VN, VI, MI, S6, S3, E3, ES, V2, V3, CG, SD, DM, GD, EV, OD, // layout 530 and above
    HTI, SNI, SNIHT, IRN, IRNHT, MAP, OBI, CORE, FPU,                 // the old layout
    KindCount
  };

  // One reader at a time exists in the process; a second is an internal error.
  DFDeviceFileReader();
  ~DFDeviceFileReader();
  DFDeviceFileReader(const DFDeviceFileReader &) = delete;
  DFDeviceFileReader &operator=(const DFDeviceFileReader &) = delete;
  static bool exists();

  // Reads a file: false when it cannot be opened or its content is refused.
  bool readFile(const char *name);
  // Reads the bytes of a file; false when the content is refused (short header, first
  // byte not 0x1A, version 531, records outside the file).
  bool parse(const uint8_t *data, size_t size);

  uint8_t series() const { return df_series; }
  uint16_t version() const { return df_version; }
  uint16_t commonMagic() const { return df_commonMagic; }
  // The instruction-set code (0 for the old layout).
  uint8_t instructionSet() const { return df_oldLayout ? 0 : df_instructionSet; }
  bool oldLayout() const { return df_oldLayout; }

  size_t count(Kind kind) const { return df_records[kind].size(); }
  // The bytes of the n-th record of a kind (its size is the kind's record size).
  const uint8_t *record(Kind kind, size_t n) const { return df_bytes.data() + df_records[kind][n]; }

  // The vectors of "VN", "V2" and "V3" in that order (the vector index).
  struct Vector {
    std::string name;
    uint32_t value;
    uint8_t kind;
  };
  size_t vectorCount() const { return count(VN) + count(V2) + count(V3); }
  Vector vector(size_t index) const;
  // The first vector of that name; false when there is none.
  bool findVector(const char *name, uint32_t &value) const;
  // The SFR index of a name (in "SN", "S3", every "E3", every "ES"), or -1.
  long findSfr(const char *name) const;

private:
  bool parseNew();
  bool parseOld();
  bool loadRecords(Kind kind, uint32_t offset, uint32_t number);
  std::string nameAt(const uint8_t *p, size_t maxLength) const;

  std::vector<uint8_t> df_bytes;
  std::vector<uint32_t> df_records[KindCount];
  uint8_t df_series = 0;
  uint16_t df_version = 0;
  uint16_t df_commonMagic = 0;
  uint8_t df_instructionSet = 0;
  bool df_oldLayout = false;
};

// Little-endian fields of device files.
inline uint16_t dfGet2(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t dfGet4(const uint8_t *p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
