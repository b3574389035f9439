// Reader of device description files: the memory map, the special function registers,
// the vectors, the option bytes and the security IDs of one microcontroller. The file is
// binary and little-endian; versions from 530 (except 531) have a directory of 2-character
// tags, older ones a directory of 8-character section names. One library for qklink and
// qkasm: the assembler's build reads fewer sections (Build::Assembler).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A memory area of the device ("MI"; "MAP" in the old layout).
struct DFMemoryInfo {
  uint32_t start = 0;
  uint32_t end = 0; // inclusive
  uint16_t area = 0;
  uint16_t access = 0;
};

class DFDeviceFileReader {
public:
  // The record kinds the reader keeps, in the order it loads them.
  enum Kind {
    SN, VN, VI, MI, S6, S3, E3, ES, V2, V3, CG, SD, DM, GD, EV, OD, // layout 530 and above
    HTI, SNI, SNIHT, IRN, IRNHT, MAP, OBI, CORE, FPU,                 // the old layout
    KindCount
  };

  // The linker's build reads every kind above; the assembler's does not know "SD", "DM",
  // "GD", "EV" and "OD".
  enum class Build { Linker, Assembler };

  // Outcome of the last read.
  enum LoadStatus {
    Loaded = 0,
    NotDeviceFile = 1, // the first byte is not 0x1A
    CannotOpen = 2,
    Truncated = 3,     // a header, directory entry, record or table lies past the end
    BadVersion = 4     // format version 531
  };

  // One reader at a time exists in the process (exists() tells; the linker refuses a
  // second one).
  explicit DFDeviceFileReader(Build build = Build::Linker);
  ~DFDeviceFileReader();
  DFDeviceFileReader(const DFDeviceFileReader &) = delete;
  DFDeviceFileReader &operator=(const DFDeviceFileReader &) = delete;
  static bool exists();

  // Reads a file: false when it cannot be opened or its content is refused. After a
  // failure the reader keeps what it read.
  bool readFile(const char *name);
  // Reads the bytes of a file; false when the content is refused (short header, first
  // byte not 0x1A, version 531, records outside the file).
  bool parse(const uint8_t *data, size_t size);
  LoadStatus loadStatus() const { return df_status; }

  uint8_t series() const { return df_series; }
  uint16_t version() const { return df_version; }
  uint16_t commonMagic() const { return df_commonMagic; }
  // The instruction-set code, header byte 50 (0 for the old layout).
  uint8_t instructionSet() const { return df_oldLayout ? 0 : df_instructionSet; }
  bool oldLayout() const { return df_oldLayout; }
  // Further header fields: the device version (16 bits at 40), its suffix (byte 42), the
  // word at 46 and the device name (text at 68).
  uint16_t deviceVersion() const { return headerWord(40); }
  uint8_t versionSuffix() const { return df_bytes.size() > 42 ? df_bytes[42] : 0; }
  uint16_t headerWord46() const { return headerWord(46); }
  std::string deviceName() const;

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

  // Register symbols: the records of "SN", "S3", every "E3" and every "ES" numbered in
  // that order (of "SNI" in the old layout).
  struct RegisterSymbol {
    const uint8_t *record; // starts with the name
    uint8_t attribute;
    uint8_t flags;         // bit 4: hidden
    uint16_t type;         // 4: addressable register
    uint8_t addressKind;   // 0 "SN", 1 "S3", 2 "E3", 4 "ES", 3 "SNI"
    uint32_t rawAddress;   // "SN": the register offset's low 12 bits
  };
  size_t registerSymbolCount() const;
  RegisterSymbol registerSymbol(size_t number) const;
  // The number of a register name, compared in upper case; -1 for a null or empty name,
  // an unknown one, or a hidden register.
  long findSymbol(const char *name) const;

  // Memory areas ("MI"; "MAP" in the old layout).
  size_t areaCount() const { return count(df_oldLayout ? MAP : MI); }
  DFMemoryInfo area(size_t n) const;
  // Start or end of the first area of that kind; 0 when there is none.
  uint32_t areaStartOfKind(uint16_t kind) const;
  uint32_t areaEndOfKind(uint16_t kind) const;

  // Values derived for layout 530 and above (0 for the old layout): the register base
  // (start of the first area of kind 16), the mirror base and mask (from the first "S6"
  // record) and the mirror range (the first area of kind 0x8021).
  uint32_t registerBase() const;
  uint32_t mirrorBase() const;
  uint32_t mirrorMask() const;
  uint32_t mirrorRangeStart() const;
  uint32_t mirrorRangeEnd() const;

private:
  uint16_t headerWord(size_t at) const;
  bool fail(LoadStatus status) {
    df_status = status;
    return false;
  }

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
  Build df_build;
  LoadStatus df_status = CannotOpen;
};

// Little-endian fields of device files.
inline uint16_t dfGet2(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t dfGet4(const uint8_t *p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
