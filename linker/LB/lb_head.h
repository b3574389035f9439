// The library file: a 20-byte header ("TLIB", attribute, CPU kind, byte order), one
// 20-byte directory entry per member, the string table of name blocks (member name, then
// the member's external symbol names, each NUL-terminated) and the member images.
// Also the library symbol index the link searches for undefined names.
#pragma once

#include "CM/CMString.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum : uint8_t {
  LB_CPU_VT = 13,
  LB_CPU_QK500 = 14,
  LB_CPU_ZM16 = 15,
  LB_ATTRIBUTE_SYSTEM = 1,
  LB_ATTRIBUTE_USER = 2,
};

constexpr uint32_t LB_HEADER_SIZE = 20;
constexpr uint32_t LB_ENTRY_SIZE = 20;

struct LBDirectoryEntry {
  uint32_t nameOffset = 0, nameLength = 0, imageOffset = 0, imageSize = 0, updateTime = 0;
  std::string name;                 // the first string of the name block
  std::vector<std::string> symbols; // the rest of the name block
};

struct LBDirectory {
  uint8_t attribute = 0, cpuKind = 0, byteOrder = 1;
  uint32_t stringOffset = 0, stringSize = 0;
  std::vector<LBDirectoryEntry> entries;
};

// Why a library image was refused by lbReadDirectory.
enum LBReadResult {
  LB_READ_OK = 0,
  LB_READ_NOT_LIBRARY,    // no "TLIB" header
  LB_READ_SHORT_DIRECTORY, // the directory does not fit the file
  LB_READ_BAD_STRINGS,    // the string table does not lie inside the file
  LB_READ_BAD_NAME_BLOCK, // a name block outside the string table
  LB_READ_BAD_IMAGE,      // a member image outside the file (or at offset 0)
};

// Reads header, directory and name blocks; every offset is checked against the image.
LBReadResult lbReadDirectory(const uint8_t *data, size_t size, LBDirectory &out);

// 32-bit words of the library in its byte order (1 little, anything else big).
uint32_t lbGet4(const uint8_t *p, uint8_t order);
void lbPut4(std::string &out, uint32_t value, uint8_t order);

// The bucket of a name in the 293-bucket symbol hashes.
uint32_t lbHashSymbolName(const char *name);

// "VT", "QK500", "ZM16", else "".
const char *lbCpuName(uint8_t cpuKind);
// The CPU kind of an ELF machine (36, 173, 197), 0 for others.
uint8_t lbCpuKindOfMachine(uint16_t machine);

// A member as the library writer takes it.
struct LBMemberImage {
  std::string nameBlock; // member name (with its duplicate number), NUL, symbols each NUL
  const std::vector<uint8_t> *image = nullptr;
  uint32_t updateTime = 0;
  uint64_t size = 0; // the image's size when `image` is null (an image not in memory)
};

// Header, directory and string table; the images follow in member order. Empty when the
// file would pass the 4 GB its offsets can address.
std::string lbMakeLibraryHead(uint8_t attribute, uint8_t cpuKind, uint8_t byteOrder,
                              const std::vector<LBMemberImage> &members);
// The whole library file: the head, then the images.
std::string lbMakeLibraryImage(uint8_t attribute, uint8_t cpuKind, uint8_t byteOrder,
                               const std::vector<LBMemberImage> &members);

// One library of a link, read for symbol search.
struct LBModuleInfo {
  LBDirectoryEntry entry;
  uint32_t moduleNumber = 0;
  uint8_t language = 0; // name-mangling kind of the member
  uint8_t state = 0;    // 0 not wanted, 1 selected, 2 loaded
};

struct LBHeader {
  CMString fileName;
  uint16_t rank = 1;       // 1 library option, 2-4 TLNK_LIBRARY1-3
  uint32_t headerWord = 0; // header bytes 4-7 as one big-endian word
  uint8_t byteOrder = 1;
  std::vector<uint8_t> image; // the whole file
  std::vector<LBModuleInfo> members;
};

// The index of every external symbol of the link's libraries.
class LBLibrarySymbolIndex {
public:
  struct Hit {
    LBHeader *library = nullptr;
    LBModuleInfo *member = nullptr;
  };
  // Orders the libraries (rank, then user libraries before system ones among the
  // library option's) and indexes their symbols; duplicates give warning 1320.
  // rename, when given, answers the new name of a member's symbol (null: the name stays).
  using Rename = const char *(*)(const LBHeader &library, const LBModuleInfo &member,
                                 const std::string &symbol);
  void build(std::vector<LBHeader *> &libraries, Rename rename = nullptr);
  bool lookup(const std::string &name, Hit &hit) const;

private:
  struct Entry {
    Hit hit;
    bool reported = false;
  };
  std::map<std::string, std::vector<Entry>> li_entries;
};
