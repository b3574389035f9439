// The ELF header of the link: set by the first input, compared with and merged from every
// later one; it gives the family and the largest address of the family.
#pragma once

#include <cstdint>

// ELF32 file header fields in host order.
struct OBElf32Header {
  uint8_t e_ident[16] = {};
  uint16_t e_type = 0;
  uint16_t e_machine = 0;
  uint32_t e_version = 0;
  uint32_t e_entry = 0;
  uint32_t e_phoff = 0;
  uint32_t e_shoff = 0;
  uint32_t e_flags = 0;
  uint16_t e_ehsize = 0;
  uint16_t e_phentsize = 0;
  uint16_t e_phnum = 0;
  uint16_t e_shentsize = 0;
  uint16_t e_shnum = 0;
  uint16_t e_shstrndx = 0;

  // Reads the 52 bytes in the byte order of their own EI_DATA (little endian unless 2).
  void decode(const uint8_t *bytes);
  uint8_t fileClass() const { return e_ident[4]; }
  uint8_t dataEncoding() const { return e_ident[5]; }
};

enum : uint16_t { EM_QK500 = 36, EM_VT = 173, EM_ZM16 = 197 };

// Results of the comparison with the link's header.
enum : int {
  OB_ELF_SAME = 0,
  OB_ELF_MODE_DIFFERS = 300,
  OB_ELF_INVALID = 2200,
  OB_ELF_TYPE_DIFFERS = 2210,
  OB_ELF_CPU_DIFFERS = 3110,
  OB_ELF_ENCODING_DIFFERS = 3111,
};

class OBElfHeader {
public:
  OBElfHeader() { reset(); }
  virtual ~OBElfHeader() = default;

  virtual uint32_t getEFlags() const { return eh_header.e_flags; }

  void reset();
  static int isSupportedMachine(uint32_t machine);
  static int isValidVTFlags(uint32_t flags);
  static bool isQK500Core(uint32_t flags);
  // The e_flags bits the header checks look at: the core bits of QK500, the mode bits of
  // VT, none of ZM16.
  static uint32_t maskFlags(uint32_t machine, uint32_t flags);
  int checkElfHeader(const OBElf32Header *input) const;
  int isValidElfHeader(const OBElf32Header *input) const { return checkElfHeader(input) == 0; }
  int compareElfHeader(const OBElf32Header *input, const char *fileName, int flag) const;
  int setHeader(const OBElf32Header *input);
  // The library's CPU kind from bits 16-23 of its attribute word.
  int libCpuCheck(uint32_t libraryAttribute, const char *libraryName) const;
  int getFieldSize(uint32_t *largest) const;
  int checkAddressLimit(uint64_t address) const;
  void dump() const;

  const OBElf32Header &header() const { return eh_header; }
  void setEntry(uint32_t address) { eh_header.e_entry = address; }
  bool isSet() const { return eh_set != 0; }
  uint32_t mergedFlags() const { return eh_mergedFlags; }

  // CPU text of a message: "QK500", "QK500(%08x)", the VT mode name, "ZM16" or "%02x".
  static void cpuText(const OBElf32Header &h, char *out, unsigned size);
  // "ISAV1" ... "ISAV3", else "VT(%02x)".
  static void vtModeName(uint32_t flags, char *out, unsigned size);
  static const char *cpuName(uint32_t machine);

protected:
  OBElf32Header eh_header;
  uint16_t eh_set = 0;
  uint32_t eh_mergedFlags = 0;
};

// ZM16 links take their e_flags from the merged target attributes.
class OBElfHeaderZM16 : public OBElfHeader {
public:
  uint32_t getEFlags() const override;
};

// The header of the running link, made for the family on first use.
OBElfHeader &obElfHeader();
void obResetElfHeader(uint16_t machine);
